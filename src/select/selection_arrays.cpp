#include "select/selection_arrays.h"

#include <unordered_map>

#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/components.h"
#include "select/text_helpers.h"
#include "select/text_predicates.h"
#include "system/base_data.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"
#include "system/type_id.h"

using KxSelArraysPtr = std::shared_ptr<const KxSel::SelectionArrays>;
KX_DECLARE_TYPE_NAME(KxSelArraysPtr, "class std::shared_ptr<KxSel::SelectionArrays const>");

namespace KxSel {
namespace {

unsigned ArraysTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Arrays");
  return tag;
}

// Texts to dictionary positions. Atoms of one residue follow one another, so a text equal to
// the previous atom's skips the hash lookup.
class Dictionary {
 public:
  explicit Dictionary(std::vector<std::string>& texts) : m_texts(texts) {}
  uint32_t Id(std::string_view text) {
    if (m_last != kNone && m_texts[m_last] == text) return m_last;
    m_key.assign(text.data(), text.size());
    auto found = m_ids.emplace(m_key, static_cast<uint32_t>(m_texts.size()));
    if (found.second) m_texts.push_back(m_key);
    return m_last = found.first->second;
  }

 private:
  static constexpr uint32_t kNone = ~uint32_t{0};
  std::vector<std::string>& m_texts;
  std::unordered_map<std::string, uint32_t> m_ids;
  std::string m_key;
  uint32_t m_last = kNone;
};

std::shared_ptr<SelectionArrays> Build(const KxChem::KxMolBase& mol, uint64_t stamp) {
  auto arrays = std::make_shared<SelectionArrays>();
  SelectionArrays& a = *arrays;
  const uint32_t n = mol.GetMaxAtomIdx();
  a.stamp = stamp;
  a.size = n;
  a.live = AtomMask(n);
  a.order.reserve(mol.NumAtoms());
  a.atomicNum.assign(n, 0);
  a.nameId.assign(n, 0);
  a.resnId.assign(n, 0);
  a.resi.assign(n, 0);
  a.serial.assign(n, 0);
  a.fragment.assign(n, 0);
  a.bFactor.assign(n, 0.0f);
  a.secondary.assign(n, 0);
  a.chain.assign(n, ' ');
  a.alt.assign(n, ' ');
  a.insertCode.assign(n, ' ');
  Dictionary names(a.names), resNames(a.resNames);
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxChem::KxAtomBase& atom = **it;
    const uint32_t i = atom.GetIdx();
    if (i >= n) continue;  // never the case for a sound molecule; an index is what arrays need
    a.order.push_back(i);
    a.live.Set(i);
    a.atomicNum[i] = atom.GetAtomicNum();
    a.nameId[i] = names.Id(TrimmedAtomName(atom));
    const KxChem::KxResidue& residue = KxChem::KxAtomGetResidue(atom);
    a.resnId[i] = resNames.Id(residue.GetName());
    a.resi[i] = residue.GetResidueNumber();
    a.serial[i] = residue.GetSerialNumber();
    a.fragment[i] = static_cast<uint32_t>(residue.GetFragmentNumber());
    a.bFactor[i] = residue.GetBFactor();
    a.secondary[i] = residue.GetSecondaryStructure();
    a.chain[i] = ChainCharacter(residue);
    a.alt[i] = residue.GetAlternateLocation();
    a.insertCode[i] = residue.GetInsertCode();
  }
  return arrays;
}

}  // namespace

std::shared_ptr<const SelectionArrays> SelectionArrays::Of(KxChem::KxMolBase& mol) {
  const uint64_t stamp = mol.GetChangeStamp();
  if (const KxSystem::KxBaseData* entry = mol.FindEntry(ArraysTag()))
    if (entry->GetType() == KxSystem::KxTypeId<KxSelArraysPtr>()) {
      const KxSelArraysPtr& kept = static_cast<const KxSystem::KxBaseDataT<KxSelArraysPtr>*>(entry)->GetValue();
      if (kept && kept->stamp == stamp) return kept;
    }
  KxSelArraysPtr arrays = Build(mol, stamp);
  mol.DeleteData(ArraysTag());
  mol.AddData<KxSelArraysPtr>(ArraysTag(), arrays);
  return arrays;
}

const std::vector<uint8_t>& SelectionArrays::Components(KxChem::KxMolBase& mol) const {
  if (IsLabelled(mol)) {
    if (!m_haveComponents) {
      m_components.assign(size, 0);
      for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it)
        if (it->GetIdx() < size) m_components[it->GetIdx()] = static_cast<uint8_t>(GetComponent(**it));
      m_haveComponents = true;
    }
    return m_components;
  }
  std::vector<uint8_t> byName(resNames.size());
  for (size_t r = 0; r < resNames.size(); ++r) byName[r] = static_cast<uint8_t>(GetResidueComponent(resNames[r]));
  m_components.assign(size, 0);
  live.ForEach([&](uint32_t i) { m_components[i] = byName[resnId[i]]; });
  StoreComponents(mol, m_components);
  m_haveComponents = true;
  return m_components;
}

}  // namespace KxSel
