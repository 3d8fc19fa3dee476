// Fixed generic-data tag ids under which atoms, bonds and molecules keep their rarer properties.
#pragma once

namespace KxChem {

constexpr unsigned KxTagInRing = 2;          // bool: in-ring flag of the interface defaults
constexpr unsigned KxTagChiral = 8;          // bool
constexpr unsigned KxTagDeleted = 13;        // bool: lazy-deletion mark
constexpr unsigned KxTagHyb = 28;            // int: hybridisation, where a record has no field
constexpr unsigned KxTagResidue = 35;        // residue record of an atom
constexpr unsigned KxTagAtomType = 40;       // string
constexpr unsigned KxTagBondType = 41;       // string
constexpr unsigned KxTagIsotope = 42;        // int: mass number, where a record has no field
constexpr unsigned KxTagPartialCharge = 43;  // float
constexpr unsigned KxTagIntType = 44;        // int
constexpr unsigned KxTagAtomName = 45;       // string
constexpr unsigned KxTagRxn = 51;            // bool, on molecules
constexpr unsigned KxTagRxnRole = 52;        // int
constexpr unsigned KxTagBondMark = 55;       // unsigned: drawn stereo mark ("KxBondStereo")
constexpr unsigned KxTagAtomStereo = 57;     // int: tetrahedral stereo value
constexpr unsigned KxTagMapIdx = 62;         // int: map index, where a record has no field
constexpr unsigned KxTagSymmetryClass = 63;  // int: symmetry class, where a record has no field
constexpr unsigned KxTagBondStereo = 64;     // int: cis/trans stereo value
constexpr unsigned KxTagRadius = 66;         // double

// Stereo classes are the tags their values live under; 65 stands for "either" in queries.
constexpr unsigned KxStereoTetra = 57;
constexpr unsigned KxStereoCisTrans = 64;
constexpr unsigned KxStereoAny = 65;

constexpr unsigned KxStereoRight = 2;
constexpr unsigned KxStereoLeft = 3;
constexpr unsigned KxStereoCis = 3;
constexpr unsigned KxStereoTrans = 4;

// Drawn marks under KxTagBondMark. Hash and wedge belong to the bond's begin atom (the narrow
// end); wavy is "either" on a single bond, double-either on a double bond.
constexpr unsigned KxBondMarkHash = 1;
constexpr unsigned KxBondMarkWedge = 2;
constexpr unsigned KxBondMarkWavy = 5;
constexpr unsigned KxBondMarkDoubleEither = 6;

}  // namespace KxChem
