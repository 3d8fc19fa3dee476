// Test helpers of the ring-system layout: template tables made in the test, and ring-system
// copies as the layout makes them.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/layout/layout2d_test_util.h"
#include "chem/layout/ring_template_table.h"
#include "chem/model/mol_handles.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/components.h"
#include "system/part_predicate.h"

namespace KxLayoutTest {

// (key, weight bytes; empty for none); the coordinates, when given, one pair per key atom.
struct TemplateRow {
  std::string key;
  std::vector<std::uint8_t> weights;
  std::vector<float> coords;
};
using TemplateRows = std::vector<TemplateRow>;

// A table of the rows sorted by key; rows without coordinates get a regular polygon.
struct TestTable {
  std::vector<KxRingTemplateEntry> index;
  std::vector<float> coords;
  std::vector<std::uint8_t> weights;
  TemplateRows rows;

  explicit TestTable(TemplateRows given) : rows(std::move(given)) {
    std::sort(rows.begin(), rows.end(), [](const TemplateRow& a, const TemplateRow& b) { return a.key < b.key; });
    for (const TemplateRow& row : rows) {
      KxRingTemplateEntry e{static_cast<std::int32_t>(coords.size()), -1, row.key.c_str()};
      if (row.coords.empty()) {
        const unsigned n = KxRingTemplateKeyAtoms(row.key.c_str());
        for (unsigned k = 0; k < n; ++k) {
          coords.push_back(static_cast<float>(std::cos(2 * M_PI * k / n)));
          coords.push_back(static_cast<float>(std::sin(2 * M_PI * k / n)));
        }
      } else {
        coords.insert(coords.end(), row.coords.begin(), row.coords.end());
      }
      if (!row.weights.empty()) {
        e.weightStart = static_cast<std::int32_t>(weights.size());
        weights.insert(weights.end(), row.weights.begin(), row.weights.end());
      }
      index.push_back(e);
    }
  }
  KxRingTemplateTable View() const {
    return {index.data(), index.size(), coords.data(), coords.size(), weights.data(), weights.size()};
  }
};

// The first ring system of the molecule as a copy whose map indices name the source atoms.
inline std::unique_ptr<KxGraphMol> RingSystemOf(KxMolBase& mol) {
  KxPerceiveRings(mol);
  std::vector<unsigned> labels(mol.GetMaxAtomIdx(), 0);
  KxLabelRingSystems(mol, labels.data());
  for (KxAtomBase* a : Atoms(mol)) a->SetMapIdx(a->GetIdx());
  KxSystem::KxPartPredT<KxAtomBase> inFirst(labels.data(), static_cast<unsigned>(labels.size()), 1);
  auto copy = std::make_unique<KxGraphMol>();
  KxSubsetMol(**copy, mol, inFirst);
  KxPerceiveRings(**copy);
  return copy;
}

}  // namespace KxLayoutTest
