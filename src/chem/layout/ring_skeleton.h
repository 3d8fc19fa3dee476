// The simplifications that turn a ring-system copy into the generic skeleton its template is
// stored under; each works in place on the copy.
#pragma once

namespace KxChem {

class KxMolBase;

// Every bond non-aromatic and single, except, with keepStereoRings, a cis/trans-specified bond
// whose smallest ring has more than 7 atoms, which keeps its order. True when such a bond was
// kept.
bool KxRingSkeletonBonds(KxMolBase& mol, bool keepStereoRings);

// Every atom non-aromatic, uncharged, without isotope, and of one element class with the
// implicit hydrogens its degree d leaves: carbon (4 - d); nitrogen, phosphorus, arsenic as
// nitrogen (3 - d); oxygen, sulfur, selenium, tellurium as oxygen (2 - d); any other element
// as iron (none); one hydrogen less per double bond where there are enough. Without classes
// every atom becomes carbon. True when an atom other than carbon remains.
bool KxRingSkeletonAtomClasses(KxMolBase& mol, bool classes);

// The element class of an atomic number: 6 carbon, 7 for N, P and As, 8 for O, S, Se and Te, 26
// for every other element.
unsigned KxRingSkeletonElementClass(unsigned atomicNum);
// Nitrogens become carbon (4 - d hydrogens, less the double bonds); true when oxygen or iron
// remains.
bool KxRingSkeletonNitrogenToCarbon(KxMolBase& mol);

// Every atom that is not carbon becomes carbon with 4 - d hydrogens, less the double bonds.
void KxRingSkeletonAllCarbon(KxMolBase& mol);

// Every double bond becomes single, and each of its atoms gains one implicit hydrogen.
void KxRingSkeletonSingleBonds(KxMolBase& mol);

}  // namespace KxChem
