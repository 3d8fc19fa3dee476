/*
 * Keeps a molecule's styles as generic data under two tags, a list on the molecule and an index
 * into it on atoms and conformers. Index 0 is the default style, and an object without an id
 * counts as using it. KxAddStyle reduces a style to its differences from the default and reuses an
 * equal entry. KxMergeStyleLists builds on it to bring in another molecule's styles, renumbers the
 * ids of the new atoms and ends with KxCompactStyleList.
 */
#include "json/style_list.h"

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_merge.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxBase;
using KxSystem::KxIter;

namespace {

using StyleList = std::vector<Kx3DMolStyle>;

void DeleteAtomIds(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) (*a)->DeleteData(KxStyleIdTag());
}

}  // namespace

unsigned KxStyleListTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxStyleList2");
  return tag;
}

unsigned KxStyleIdTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxStyleAtomID");
  return tag;
}

bool KxHasStyleList(const KxBase& mol) { return mol.HasData(KxStyleListTag()); }

const StyleList& KxGetStyleList(const KxBase& mol) { return mol.GetData<StyleList>(KxStyleListTag()); }

void KxSetStyleList(KxBase& mol, const StyleList& list) {
  // The ids go together with the list here. An empty list does not take this path and is stored as
  // it is.
  if (list.size() == 1 && !list[0].HasSettings()) {
    KxDeleteStyles(mol);
    return;
  }
  mol.SetData<StyleList>(KxStyleListTag(), list);
}

void KxDeleteStyleList(KxBase& mol) { mol.DeleteData(KxStyleListTag()); }

void KxDeleteStyles(KxBase& obj) {
  if (obj.IsA(KxConfBase::KxClassId)) {
    obj.DeleteData(KxStyleIdTag());
    return;
  }
  KxDeleteStyleList(obj);
  // A multi-conformer molecule is also a KxMolBase, so its conformers are cleared here and its
  // atoms by the test below.
  if (obj.IsA(KxMCMolBase::KxClassId)) {
    const auto& mcmol = static_cast<const KxMCMolBase&>(obj);
    for (KxIter<KxConfBase> c(mcmol.GetConfs()); c; ++c) (*c)->DeleteData(KxStyleIdTag());
  }
  if (obj.IsA(KxMolBase::KxClassId)) DeleteAtomIds(static_cast<const KxMolBase&>(obj));
}

unsigned KxGetStyleID(const KxBase& obj) { return obj.GetData<unsigned>(KxStyleIdTag()); }

void KxSetStyleID(KxBase& obj, unsigned id) { obj.SetData<unsigned>(KxStyleIdTag(), id); }

unsigned KxAddStyle(KxBase& mol, const Kx3DMolStyle& style, int base) {
  StyleList list = KxGetStyleList(mol);
  // An empty default is put in first, so that a new style lands at index 1 or higher and 0 keeps
  // its meaning.
  if (list.empty()) list.emplace_back();
  Kx3DMolStyle result;
  // An index beyond the list names no style: it is taken as no base at all.
  if (base >= 0 && static_cast<unsigned>(base) < list.size()) result = list[static_cast<unsigned>(base)];
  result.Overlay(style);
  // With default {AtomStyle 4}, adding {AtomStyle 4, HydrogenVis 1} leaves {HydrogenVis 1}; adding
  // {AtomStyle 4} leaves nothing and gives 0.
  result.ClearMatching(list[0], false);
  if (!result.HasSettings()) return 0;
  for (unsigned i = 1; i < list.size(); ++i)
    if (list[i] == result) return i;
  list.push_back(result);
  // The list has at least two entries by now, so this call cannot turn into a removal of all
  // styles.
  KxSetStyleList(mol, list);
  return static_cast<unsigned>(list.size() - 1);
}

void KxMergeStyleLists(KxBase& dst, const KxBase& src, KxAtomBase* const* atomMap, unsigned atomMapSize) {
  if (!KxHasStyleList(src)) return;
  // A copy: when a molecule is appended to itself, src's list changes below.
  StyleList srcList = KxGetStyleList(src);
  if (srcList.empty()) return;
  // Ids left on atoms without a list would otherwise start to point into the list built below.
  if (KxGetStyleList(dst).empty()) KxDeleteStyles(dst);

  const Kx3DMolStyle srcDefault = srcList[0];
  std::vector<unsigned> dstIds(srcList.size());
  for (std::size_t i = 0; i < srcList.size(); ++i) {
    // The destination's default may differ, so each source style is first completed from its own
    // default. With source default {HydrogenVis 1}, {AtomStyle 5} becomes {AtomStyle 5,
    // HydrogenVis 1}.
    srcList[i].FillFrom(srcDefault);
    dstIds[i] = KxAddStyle(dst, srcList[i], -1);
  }

  if (src.IsA(KxMolBase::KxClassId)) {
    const unsigned tag = KxStyleIdTag();
    for (KxIter<KxAtomBase> a(static_cast<const KxMolBase&>(src).GetAtoms()); a; ++a) {
      const unsigned idx = (*a)->GetIdx();
      KxAtomBase* d = idx < atomMapSize ? atomMap[idx] : nullptr;
      if (!d) continue;
      if ((*a)->HasData(tag)) {
        const unsigned s = KxGetStyleID(**a);
        KxSetStyleID(*d, s < dstIds.size() ? dstIds[s] : 0);
      } else if (dstIds[0] != 0) {
        // A source atom without an id used the source's default. Where that became a numbered
        // style here, the new atom must name it.
        KxSetStyleID(*d, dstIds[0]);
      }
    }
  }
  // Must come after the ids are set, since styles that no atom names are dropped.
  KxCompactStyleList(dst);
}

void KxCompactStyleList(KxBase& mol) {
  const StyleList list = KxGetStyleList(mol);
  if (list.empty()) return;
  const KxMolBase* atoms = mol.IsA(KxMolBase::KxClassId) ? &static_cast<const KxMolBase&>(mol) : nullptr;
  const unsigned tag = KxStyleIdTag();

  std::vector<bool> used(list.size(), false);
  if (atoms)
    for (KxIter<KxAtomBase> a(atoms->GetAtoms()); a; ++a)
      if ((*a)->HasData(tag)) {
        const unsigned id = KxGetStyleID(**a);
        if (id < used.size()) used[id] = true;
      }

  StyleList kept{list[0]};
  // Unused entries stay at 0. With four styles and only 3 in use, kept holds the old entries 0 and
  // 3, and newId is {0, 0, 0, 1}.
  std::vector<unsigned> newId(list.size(), 0);
  for (unsigned i = 1; i < list.size(); ++i)
    if (used[i]) {
      newId[i] = static_cast<unsigned>(kept.size());
      kept.push_back(list[i]);
    }
  // If just a default without settings is left, this removes the ids too, and the loop below finds
  // none to renumber.
  KxSetStyleList(mol, kept);

  if (atoms)
    for (KxIter<KxAtomBase> a(atoms->GetAtoms()); a; ++a)
      if ((*a)->HasData(tag)) {
        const unsigned id = KxGetStyleID(**a);
        KxSetStyleID(**a, id < newId.size() ? newId[id] : 0);
      }
}

namespace {
// Runs during static initialisation; the comma expression gives the constant a value to be
// initialised with.
const bool kRegistered = (KxRegisterStyleMerge(KxMergeStyleLists), true);
}

}  // namespace KxChem
