/*
 * Looks up a ring system's stored drawing by the SMILES text of a reduced skeleton and copies its
 * coordinates back. The reduction runs on a copy, while each copied atom carries a tag pointing to
 * its original, so coordinates find their way home after atoms are deleted and reordered. The
 * position of a key in the sorted list is also the index of its molecule in the database, so the
 * two must stay in step.
 */
#include "chem/layout/ring_dictionary.h"

#include <algorithm>

#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/canonical_order.h"
#include "chem/perception/hydrogen_suppression.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kDictionaryAtomStereo = 57;
constexpr unsigned kDictionaryCisTrans = 64;
constexpr unsigned kWedgeTag = 55;

unsigned AssignTag() {
  static const unsigned tag = KxSystem::KxGetTag("__assigne_ring_coords_atom_tag");
  return tag;
}

std::vector<KxAtomBase*> NeighboursOf(const KxAtomBase& atom) {
  std::vector<KxAtomBase*> out;
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) out.push_back(*n);
  return out;
}

KxAtomBase* OtherNeighbour(const KxAtomBase& atom, const KxAtomBase* except) {
  for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n)
    if (*n != except) return *n;
  return nullptr;
}

}  // namespace

KxRingDictionary::~KxRingDictionary() { m_stream.close(); }

int KxRingDictionary::FindKey(const std::string& text) const {
  // The search yields the first key not less than text, so equality must still be tested. It
  // relies on sorted keys, which SetKeys stores as given without sorting.
  auto it = std::lower_bound(m_keys.begin(), m_keys.end(), text);
  return it != m_keys.end() && *it == text ? static_cast<int>(it - m_keys.begin()) : -1;
}

void KxRingDictionary::SetKeys(std::vector<std::string> keys, bool loaded) {
  m_keys = std::move(keys);
  m_loaded = loaded;
}

KxRingDictionary& KxGetRingDictionary() {
  static KxRingDictionary& dictionary = *new KxRingDictionary;
  return dictionary;
}

void KxTagAtomsWithSelf(KxMolBase& mol, unsigned tag) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    // The pointer is taken from the molecule being tagged; a copy made afterwards keeps it and so
    // refers to the original's atoms.
    KxAtomBase* self = *a;
    a->DeleteData(tag);
    a->AddData<KxAtomBase*>(tag, self);
  }
}

void KxRingDictionarySkeleton(KxMolBase& mol, bool keepCisTrans) {
  KxSuppressHydrogens(mol, false, false, false);
  // Hydrogens that suppression left are gathered first and deleted in a second loop, so the atom
  // iteration does not run over a changing molecule.
  std::vector<KxAtomBase*> hydrogens;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (a->GetAtomicNum() == 1) hydrogens.push_back(*a);
  for (KxAtomBase* h : hydrogens) {
    for (KxAtomBase* n : NeighboursOf(*h)) n->SetImplicitHCount(n->GetImplicitHCount() + 1);
    mol.DeleteAtom(h);
  }
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    b->SetAromatic(false);
    // The aromatic flag is already cleared here; only the bond order survives for these bonds.
    if (keepCisTrans && b->IsInRing() && b->HasStereoSpecified(kDictionaryCisTrans)) continue;
    b->SetOrder(1);
  }
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    KxAtomBase& atom = **a;
    atom.SetFormalCharge(0);
    atom.SetAromatic(false);
    atom.SetIsotope(0);
    atom.SetMapIdx(0);
    // Counted after the bond orders were reduced, so c covers only the double bonds that were
    // kept. Degree 3 with one double bond makes 4: carbon without hydrogens. Degree 2 with none
    // gets two hydrogens, and degree 4 with one double bond makes 5 and becomes iron.
    unsigned d = atom.GetDegree(), c = 0;
    for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) c += b->GetOrder() == 2 ? 1 : 0;
    if (d + c <= 4) {
      atom.SetAtomicNum(6);
      atom.SetImplicitHCount(4 - d - c);
    } else {
      atom.SetAtomicNum(26);
      atom.SetImplicitHCount(0);
    }
    if (atom.HasStereoSpecified(kDictionaryAtomStereo)) atom.SetStereo(NeighboursOf(atom), kDictionaryAtomStereo, 0);
    atom.DeleteData("MDLAtomParity");
  }
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
    b->DeleteData(kWedgeTag);
    if (keepCisTrans && (b->IsInRing() || b->HasStereoSpecified(kDictionaryCisTrans))) continue;
    KxAtomBase *bgn = b->GetBgn(), *end = b->GetEnd();
    KxAtomBase *x = OtherNeighbour(*bgn, end), *y = OtherNeighbour(*end, bgn);
    // Stereo is addressed through one further neighbour at each end, so a bond lacking either is
    // left as it is.
    if (x && y && b->HasStereoSpecified(kDictionaryCisTrans)) b->SetStereo({x, bgn, end, y}, kDictionaryCisTrans, 0);
  }
  mol.DeleteData("MDLParity");
  mol.DeleteData("SDTagData");
}

bool KxRingDictionaryAssignCoords(KxRingDictionary& dictionary, KxMolBase& skeleton) {
  const unsigned tag = AssignTag();
  KxTagAtomsWithSelf(skeleton, tag);
  KxGraphMol copy(skeleton);
  KxMolBase& k = *copy;
  KxRingDictionarySkeleton(k, true);
  std::string text;
  KxCreateSmiString(text, k);
  int position = dictionary.FindKey(text);
  if (position < 0) {
    // Reduces the same copy further: the double bonds kept for the first key become single before
    // the second lookup.
    KxRingDictionarySkeleton(k, false);
    KxCreateSmiString(text, k);
    position = dictionary.FindKey(text);
  }
  if (position >= 0) {
    // Stored atoms are in canonical order, so the copy must be put into that order before the two
    // are walked in step.
    KxCanonicalOrderAtoms(k);
    KxGraphMol stored;
    KxMolDatabase& database = dictionary.GetDatabase();
    // The index, the read and the atom count are checked before copying, since pairing by position
    // means nothing between molecules of different size.
    if (static_cast<unsigned>(position) < database.NumMolecules() &&
        database.GetMolecule(*stored, static_cast<unsigned>(position)) &&
        stored->NumAtoms() == skeleton.NumAtoms()) {
      KxIter<KxAtomBase> s(stored->GetAtoms());
      for (KxIter<KxAtomBase> a(k.GetAtoms()); a && s; ++a, ++s) {
        KxAtomBase* const* target = a->GetDataPtr<KxAtomBase*>(tag);
        double xyz[3] = {0, 0, 0};
        stored->GetAtomCoords(*s, xyz);
        // Writes to the original atom behind the tag, and only if it belongs to skeleton.
        if (target && *target && (*target)->GetParent() == &skeleton) skeleton.SetAtomCoords(*target, xyz);
      }
    }
  }
  // The tags are removed on every outcome, so no self-pointers remain on the caller's molecule.
  for (KxIter<KxAtomBase> a(skeleton.GetAtoms()); a; ++a) a->DeleteData(tag);
  return position >= 0;
}

}  // namespace KxChem
