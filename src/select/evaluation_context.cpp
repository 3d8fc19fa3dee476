#include "select/evaluation_context.h"

#include "chem/model/mol_base.h"
#include "select/cache_key.h"
#include "select/predicate.h"
#include "select/spatial_index.h"
#include "system/iter_handle.h"

namespace KxSel {

EvaluationContext::EvaluationContext(KxChem::KxMolBase& mol) : m_mol(mol) {}

EvaluationContext::~EvaluationContext() = default;

const MoleculePointCloud& EvaluationContext::GetSpatialIndex() {
  if (!m_index) m_index = BuildSpatialIndex(m_mol);
  return *m_index;
}

std::string MakeAroundKey(float radius, const Predicate& child) {
  return "around_" + ExactFloatText(radius) + "_" + CacheKey(child);
}

const KxSystem::KxBitVector& EvaluationContext::GetNeighbourBits(float radius,
                                                                 const Predicate& child) {
  const std::string key = MakeAroundKey(radius, child);
  if (HasAroundSet(key)) return GetAroundSet(key);
  const unsigned n = m_mol.GetMaxAtomIdx();
  KxSystem::KxBitVector bits(n);
  const MoleculePointCloud& index = GetSpatialIndex();
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
    if (!child.Evaluate(*this, **it)) continue;
    for (uint32_t idx : RadiusSearch(index, **it, radius))
      if (idx < n) bits.SetBitOn(idx);
  }
  StoreAroundSet(key, std::move(bits));
  return GetAroundSet(key);
}

}  // namespace KxSel
