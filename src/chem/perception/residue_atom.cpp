/*
 * Reads, writes and compares the residue record an atom carries as generic data. Reads of its
 * fields go through KxFindAtomResidue, which checks the entry's type, and comparisons fall back to
 * one default record for atoms without their own. Functions that may alter records note the change
 * on the molecule first.
 */
#include "chem/perception/residue_atom.h"

#include "chem/model/atom_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

// An atom's entry list keeps its name and this entry in its own storage (system/base_impl.h).
static_assert(sizeof(KxSystem::KxBaseDataT<KxResidue>) == 32, "a residue record's entry grew");

namespace {

const KxResidue& DefaultResidue() {
  static const KxResidue residue;
  return residue;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

const KxResidue* KxFindAtomResidue(const KxAtomBase& atom) {
  const KxSystem::KxBaseData* entry = atom.FindEntry(KxTagResidue);
  if (!entry) return nullptr;
  // The static_cast below checks nothing at run time, so the type id must match first.
  if (entry->GetType() == KxSystem::KxTypeId<KxResidue>())
    return &static_cast<const KxSystem::KxBaseDataT<KxResidue>*>(entry)->GetValue();
  KxSystem::KxWarnDataTypeMismatch();
  return &DefaultResidue();
}

const KxResidue& KxAtomGetResidue(const KxAtomBase& atom) {
  const KxResidue* residue = KxFindAtomResidue(atom);
  return residue ? *residue : DefaultResidue();
}

bool KxAtomSetResidue(KxAtomBase& atom, const KxResidue& residue) {
  // Noted before the store, so the change counts even when the store then fails; an atom without a
  // parent skips it.
  if (KxMolBase* mol = atom.GetParent()) mol->NoteChange();
  if (!atom.SetData<KxResidue>(KxTagResidue, residue)) return false;
  // Callers that build a record afresh for each atom then keep one shared part per residue.
  if (KxResidue* stored = atom.GetDataPtr<KxResidue>(KxTagResidue)) stored->ShareRecentFields();
  return true;
}

KxResidue* KxAtomEditResidue(KxAtomBase& atom) {
  if (KxMolBase* mol = atom.GetParent()) mol->NoteChange();
  return atom.GetDataPtr<KxResidue>(KxTagResidue);
}

bool KxHasResidue(const KxAtomBase& atom) { return atom.HasData(KxTagResidue); }

bool KxHasResidues(const KxMolBase& mol) {
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (KxHasResidue(**it)) return true;
  return false;
}

void KxClearResidueInfo(KxMolBase& mol) {
  mol.NoteChange();
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) (*it)->DeleteData(KxTagResidue);
}

// Two atoms without records both compare as the default record, so they count as the same residue.
bool KxAtomsInSameResidue(const KxAtomBase& a, const KxAtomBase& b) {
  return KxSameResidue(KxAtomGetResidue(a), KxAtomGetResidue(b));
}

bool KxSameAltLoc(const KxAtomBase& a, const KxAtomBase& b, bool lenient) {
  const char ca = KxAtomGetResidue(a).GetAlternateLocation();
  const char cb = KxAtomGetResidue(b).GetAlternateLocation();
  if (ca == cb) return true;
  // With lenient, ' ' and 'A' match, but 'A' and 'B' do not, nor do a space and a tab, both being
  // blank.
  return lenient && IsBlank(ca) != IsBlank(cb);
}

}  // namespace KxChem
