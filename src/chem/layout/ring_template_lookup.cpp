#include "chem/layout/ring_template_lookup.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include "chem/layout/ring_skeleton.h"
#include "chem/layout/ring_template.h"
#include "chem/layout/skeleton_shape_store.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kCopyCisTrans = 64;
// Words of shapes and outcomes the store holds at most (16 MiB).
constexpr std::size_t kOutcomeWords = std::size_t(1) << 22;

// What the lookup did to a copy, by the copy's atom positions before it.
struct TemplateOutcome {
  int index = -1;
  std::string key;
  std::vector<std::uint32_t> order;  // the positions in the order the copy's atoms were left in
  std::vector<float> x, y;           // given positions, NaN where the atom got none
  std::vector<std::uint8_t> mark;    // integer types

  std::size_t Words() const { return key.size() / 4 + 1 + order.size() + x.size() + y.size() + mark.size() / 4 + 1; }
};

KxSkeletonShapeStore<TemplateOutcome>& Outcomes() {
  static KxSkeletonShapeStore<TemplateOutcome> store(kOutcomeWords);
  return store;
}

int FindAndApplyTemplate(KxMolBase& copy, std::string& key, const std::vector<KxAtomBase*>& partAtoms,
                 const KxRingTemplateTable& table) {
  const int index = KxFindRingTemplate(copy, key, table);
  if (index >= 0) KxApplyRingTemplate(copy, index, partAtoms, table);
  return index;
}

// The lookup done on copy, watched: which position each atom ends at and what it was given.
// outcome stays null when the copy's atoms were not only reordered. Returns the entry.
int RecordOutcome(KxMolBase& copy, std::string& key, const std::vector<KxAtomBase*>& partAtoms,
           const KxRingTemplateTable& table, const std::vector<std::uint32_t>& atomPos,
           const std::vector<KxAtomBase*>& atoms, std::shared_ptr<TemplateOutcome>& outcome) {
  const std::size_t n = atoms.size();
  // A position the template does not give stays the copy's own; NaN shows which those are.
  std::vector<float> own(3 * n);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float unset[3] = {nan, nan, 0.0f};
  for (std::size_t k = 0; k < n; ++k) {
    copy.GetAtomCoords(atoms[k], &own[3 * k]);
    copy.SetAtomCoords(atoms[k], unset);
  }
  auto out = std::make_shared<TemplateOutcome>();
  out->index = FindAndApplyTemplate(copy, key, partAtoms, table);
  out->key = key;
  out->x.assign(n, nan), out->y.assign(n, nan), out->mark.assign(n, 0);
  for (std::size_t k = 0; k < n; ++k) {
    float c[3];
    copy.GetAtomCoords(atoms[k], c);
    if (std::isnan(c[0]))
      copy.SetAtomCoords(atoms[k], &own[3 * k]);
    else
      out->x[k] = c[0], out->y[k] = c[1];
    out->mark[k] = static_cast<std::uint8_t>(atoms[k]->GetIntType());
  }
  for (KxIter<KxAtomBase> a(copy.GetAtoms()); a; ++a) {
    const std::uint32_t k = a->GetIdx() < atomPos.size() ? atomPos[a->GetIdx()] : ~0u;
    if (k >= n || atoms[k] != *a) return out->index;
    out->order.push_back(k);
  }
  if (out->order.size() == n) outcome = out;
  return out->index;
}

void ReplayOutcome(KxMolBase& copy, std::string& key, const TemplateOutcome& outcome, const std::vector<KxAtomBase*>& atoms) {
  key = outcome.key;
  if (outcome.index < 0) return;
  std::vector<KxAtomBase*> order;
  order.reserve(atoms.size());
  for (std::uint32_t k : outcome.order) order.push_back(atoms[k]);
  copy.OrderAtoms(order);
  for (std::size_t k = 0; k < atoms.size(); ++k) {
    if (!std::isnan(outcome.x[k])) {
      const float xyz[3] = {outcome.x[k], outcome.y[k], 0.0f};
      copy.SetAtomCoords(atoms[k], xyz);
    }
    atoms[k]->SetIntType(outcome.mark[k]);
  }
}

}  // namespace

int KxLookUpRingTemplate(KxMolBase& copy, std::string& key, const std::vector<KxAtomBase*>& partAtoms,
                         const KxRingTemplateTable& table) {
  bool plain = &table == &KxBuiltinRingTemplates();
  for (KxIter<KxBondBase> b(copy.GetBonds()); b && plain; ++b) plain = !b->HasStereoSpecified(kCopyCisTrans);
  if (!plain) return FindAndApplyTemplate(copy, key, partAtoms, table);
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(copy.NumAtoms());
  for (KxIter<KxAtomBase> a(copy.GetAtoms()); a; ++a) atoms.push_back(*a);
  std::vector<std::uint32_t> atomPos;
  KxSkeletonShape shape = KxSkeletonShapeOf(copy, atoms, atomPos, [&](const KxAtomBase& a) {
    return KxRingSkeletonElementClass(a.GetAtomicNum()) | KxRingSkeletonExtraBonds(a, partAtoms) << 8;
  });
  if (shape.empty()) return FindAndApplyTemplate(copy, key, partAtoms, table);
  if (std::shared_ptr<const TemplateOutcome> hit = Outcomes().Find(shape)) {
    ReplayOutcome(copy, key, *hit, atoms);
    return hit->index;
  }
  std::shared_ptr<TemplateOutcome> outcome;
  const int index = RecordOutcome(copy, key, partAtoms, table, atomPos, atoms, outcome);
  if (outcome) {
    const std::size_t words = outcome->Words();
    Outcomes().Keep(std::move(shape), std::move(outcome), words);
  }
  return index;
}

}  // namespace KxChem
