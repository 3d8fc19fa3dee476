// Secondary structure of proteins from backbone hydrogen bonds, packed into residue records.
#pragma once

#include <cstdint>

#include "system/unary_function.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Kinds of the secondary-structure word (bits 0-7).
constexpr unsigned KxSecStructHelix = 8;
constexpr unsigned KxSecStructTurn = 16;
constexpr unsigned KxSecStructStrand = 32;
constexpr unsigned KxSecStructAntiParallel = 64;
constexpr unsigned KxSecStructLeftHanded = 128;

// kind in bits 0-7, serial in bits 8-23, strand number in bits 24-31.
uint32_t KxPackSecondaryStructure(unsigned kind, unsigned serial, unsigned strand);

// A carbon with a residue record named as an alpha carbon (" CA ").
class KxIsCAlpha : public KxSystem::KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override;
  KxIsCAlpha* CreateCopy() const override { return new KxIsCAlpha; }
};

class KxIsOxygen : public KxSystem::KxUnaryPredicate<KxAtomBase> {
 public:
  bool operator()(const KxAtomBase& atom) const override;
  KxIsOxygen* CreateCopy() const override { return new KxIsOxygen; }
};

// Helices (3-10, alpha, pi, with handedness), turns, bridges, strands and sheets from the
// electrostatic backbone hydrogen-bond energies; residues are the alpha carbons in atom
// order. Works on a copy with polar hydrogens added, and writes the words into the residue
// records of every residue with an alpha carbon. False, writing nothing, when no residue
// gets a class. Cached under perception bit 512 unless force.
bool KxPerceiveSecondaryStructure(KxMolBase& mol, bool force);

}  // namespace KxChem
