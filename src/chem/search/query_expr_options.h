// The option bits that choose which tests KxQMolBase::BuildQueryExprs draws from a molecule's
// atoms and bonds, and their names. The atom word and the bond word are separate; the bits from
// Aromaticity to StringType mean the same in both, EqNotAromatic differs between them.
#pragma once

namespace KxChem {

struct KxQueryExprOptions {
  // Atom word.
  static constexpr unsigned Mass = 0x00000001;                 // the isotope, when set
  static constexpr unsigned HCount = 0x00000002;               // the exact total hydrogen count
  static constexpr unsigned ImplicitHCount = 0x00000004;       // the implicit hydrogen count
  static constexpr unsigned FormalCharge = 0x00000008;         // the charge, when not 0
  static constexpr unsigned StrictFormalCharge = 0x00000010;   // the charge, always
  static constexpr unsigned Degree = 0x00000020;               // bonds plus implicit hydrogens
  static constexpr unsigned ExplicitDegree = 0x00000040;       // bonds
  static constexpr unsigned Valence = 0x00000080;              // bond orders plus implicit hydrogens
  static constexpr unsigned Hybridization = 0x00000100;        // the hybridisation, when set
  static constexpr unsigned AtomicNumber = 0x00000200;         // the element test
  static constexpr unsigned EqMetal = 0x00000400;              // a metal matches any metal
  static constexpr unsigned EqHalogen = 0x00000800;            // a halogen matches any halogen
  static constexpr unsigned EqON = 0x00001000;                 // O and N match each other
  static constexpr unsigned EqONS = 0x00002000;                // O, N and S match each other
  static constexpr unsigned EqPS = 0x00004000;                 // P and S match each other
  static constexpr unsigned EqAromatic = 0x00008000;           // aromatic atoms: no element test
  static constexpr unsigned EqCHalogen = 0x00010000;           // C also matches any halogen
  static constexpr unsigned EqCAliphaticONS = 0x00020000;      // aliphatic C also matches O, N, S
  static constexpr unsigned EqCPSAcidRoot = 0x00040000;        // oxo-acid centres C, P, S match
  static constexpr unsigned EqKetoneSulfoneRoot = 0x00080000;  // ketone C and sulfone S match
  // Bond word.
  static constexpr unsigned BondOrder = 0x00100000;       // the bond order test
  static constexpr unsigned EqSingleDouble = 0x00200000;  // single and double match either
  static constexpr unsigned EqDoubleTriple = 0x00400000;  // double and triple match either
  // Atoms: aliphatic atoms get no element test. Bonds: no exact order where no class applied.
  static constexpr unsigned EqNotAromatic = 0x00800000;
  // Both words.
  static constexpr unsigned Aromaticity = 0x01000000;  // the aromatic flag (bonds: no order test if set)
  static constexpr unsigned RingMember = 0x02000000;   // the ring flag
  static constexpr unsigned Chiral = 0x04000000;       // specified tetrahedral or cis/trans stereo
  static constexpr unsigned IntType = 0x08000000;      // the integer type
  static constexpr unsigned StringType = 0x10000000;   // the type text
  // Atom word.
  static constexpr unsigned HvyDegree = 0x20000000;      // neighbours that are not hydrogen
  static constexpr unsigned SymmetryClass = 0x40000000;  // the symmetry class

  static constexpr unsigned DefaultAtoms = Aromaticity | AtomicNumber | FormalCharge;
  static constexpr unsigned ExactAtoms =
      Chiral | RingMember | Aromaticity | AtomicNumber | Degree | StrictFormalCharge | HCount | Mass;
  static constexpr unsigned AutomorphAtoms = HvyDegree | RingMember | Aromaticity | AtomicNumber;
  static constexpr unsigned DefaultBonds = Aromaticity | BondOrder;
  static constexpr unsigned ExactBonds = Chiral | RingMember | Aromaticity | BondOrder;
  static constexpr unsigned AutomorphBonds = Aromaticity;
};

// One named option value; a table of them ends with an entry whose name is null.
struct KxQueryExprOptionName {
  const char* name;
  unsigned value;
};

// The atom options from Mass to AutomorphAtoms and the bond options from BondOrder to
// AutomorphBonds, in their fixed order.
extern const KxQueryExprOptionName KxQueryExprAtomOptionNames[];
extern const KxQueryExprOptionName KxQueryExprBondOptionNames[];

}  // namespace KxChem
