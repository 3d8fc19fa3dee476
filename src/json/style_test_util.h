// Helpers of the display-style tests: styles from integer settings, the style ids of atoms and
// conformers, and the JSON text of a colorer or style written alone.
#pragma once

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/perception/residue_atom.h"
#include "json/display_style.h"
#include "json/json_rapidjson.h"
#include "json/style_list.h"
#include "system/iter_handle.h"

namespace KxStyleTest {

// A style with these integer settings (id, value) set.
inline KxChem::Kx3DMolStyle Style(std::initializer_list<std::pair<unsigned, int>> ints) {
  KxChem::Kx3DMolStyle s;
  for (const auto& [id, value] : ints) s.SetInt(id, value);
  return s;
}

// Each atom's style id in atom order, -1 where it carries none.
inline std::vector<int> AtomIds(const KxChem::KxMolBase& mol) {
  std::vector<int> ids;
  for (KxSystem::KxIter<KxChem::KxAtomBase> a(mol.GetAtoms()); a; ++a)
    ids.push_back((*a)->HasData(KxChem::KxStyleIdTag()) ? static_cast<int>(KxChem::KxGetStyleID(**a)) : -1);
  return ids;
}

// Each conformer's style id in conformer order, -1 where it carries none.
inline std::vector<int> ConfIds(const KxChem::KxMCMolBase& mol) {
  std::vector<int> ids;
  for (KxSystem::KxIter<KxChem::KxConfBase> c(mol.GetConfs()); c; ++c)
    ids.push_back((*c)->HasData(KxChem::KxStyleIdTag()) ? static_cast<int>(KxChem::KxGetStyleID(**c)) : -1);
  return ids;
}

// A chain-coloured protein default, then one labelled style per chain set on the chain's atoms;
// the number of chains.
inline size_t StyleEachChain(KxChem::KxMolBase& mol) {
  using S = KxChem::KxStyleSetting;
  KxChem::Kx3DMolStyle defaults;
  defaults.SetColorer(S::ProteinColorer, KxChem::KxColorer(KxChem::KxColorScheme::Chain));
  defaults.SetInt(S::ProteinStyle, 1);
  KxChem::KxSetStyleList(mol, {defaults});
  std::map<std::string, unsigned> chainStyle;
  for (KxSystem::KxIter<KxChem::KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const std::string chain = KxChem::KxAtomGetResidue(**a).GetChainID();
    auto it = chainStyle.find(chain);
    if (it == chainStyle.end()) {
      KxChem::Kx3DMolStyle style = Style({{S::AtomStyle, 1 + static_cast<int>(chainStyle.size() % 6)}});
      style.SetText(S::LabelText, "chain " + chain);
      it = chainStyle.emplace(chain, KxChem::KxAddStyle(mol, style, -1)).first;
    }
    KxChem::KxSetStyleID(**a, it->second);
  }
  return chainStyle.size();
}

// The compact text of value.WriteJSON.
template <class T>
std::string WrittenJSON(const T& value) {
  rapidjson::StringBuffer buffer;
  KxSystem::KxJSONWriter writer(buffer);
  value.WriteJSON(writer);
  return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace KxStyleTest
