/*
 * Splits a molecule's atoms, in iteration order, into runs of one residue and names standard
 * residues. One walk decides where runs begin; the counter and the constructor only hand it
 * callbacks, so they agree on the number of runs. The name lookup needs no walk.
 */
#include "chem/formats/tripos/mol2_residue_runs.h"

#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Calls start(atom, serial) for the first atom of every run and each(atom, run count) for
// every atom.
template <class Start, class Each>
void WalkRuns(const KxMolBase& mol, Start start, Each each) {
  const KxResidue* current = nullptr;
  unsigned runs = 0, serial = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& residue = KxAtomGetResidue(**it);
    ++serial;
    // A residue that returns after another opens a new run: atoms of A, A, B, A give three runs,
    // with first serials 1, 3 and 4.
    if (!current || !KxSameResidue(residue, *current)) {
      current = &residue;
      ++runs;
      start(**it, serial);
    }
    each(**it, runs);
  }
}

}  // namespace

unsigned KxCountResidueRuns(const KxMolBase& mol) {
  unsigned n = 0;
  WalkRuns(mol, [&](const KxAtomBase&, unsigned) { ++n; }, [](const KxAtomBase&, unsigned) {});
  return n;
}

const char* KxStandardResidueName(const KxResidue& residue) {
  switch (KxGetResidueIndex(residue)) {
    case 1: return "ALA";
    case 2: return "ARG";
    case 3: return "ASN";
    case 4: return "ASP";
    case 5: case 25: case 26: return "CYS";
    case 6: return "GLN";
    case 7: return "GLU";
    case 8: return "GLY";
    case 9: case 29: case 30: case 31: return "HIS";
    case 10: return "ILE";
    case 11: return "LEU";
    case 12: return "LYS";
    case 13: return "MET";
    case 14: return "PHE";
    case 15: return "PRO";
    case 16: return "SER";
    case 17: return "THR";
    case 18: return "TRP";
    case 19: return "TYR";
    case 20: return "VAL";
    case 113: return "HOH";
    default: return nullptr;
  }
}

// Slots whose index the walk does not meet stay 0, which is no run id since ids start at 1.
KxMOL2ResidueRuns::KxMOL2ResidueRuns(const KxMolBase& mol) : runOfAtom(mol.GetMaxAtomIdx(), 0) {
  int unnamedRuns = 0;
  WalkRuns(
      mol,
      [&](const KxAtomBase& atom, unsigned serial) {
        // The counter moves only for runs without a record: unnamed, named, unnamed gives 0, -1,
        // 1.
        runs.push_back({&atom, serial, KxHasResidue(atom) ? -1 : unnamedRuns++});
      },
      [&](const KxAtomBase& atom, unsigned run) { runOfAtom[atom.GetIdx()] = run; });
}

}  // namespace KxChem
