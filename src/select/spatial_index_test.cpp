// A cloud that reads a molecule's coordinates in place against one read atom by atom.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "chem/model/default_mol.h"
#include "select/kept_points.h"
#include "select/select_test_fixtures.h"
#include "select/spatial_index.h"
#include "system/iter_handle.h"

namespace spatial_index_test {

using KxChem::KxAtomBase;
using KxChem::KxDefaultMol;
using KxSel::MoleculePointCloud;

using Visited = std::vector<std::pair<uint32_t, std::array<float, 3>>>;

Visited Visit(const MoleculePointCloud& cloud) {
  Visited out;
  cloud.ForEachPoint([&](const float* p, uint32_t atom) { out.push_back({atom, {p[0], p[1], p[2]}}); });
  return out;
}

// Dense indices, an atom deleted but not swept, and an order that does not count the atoms
// (the cloud then reads the atoms after all).
TEST(SpatialIndex, InPlaceCloudAnswersAsOneReadAtomByAtom) {
  for (int variant = 0; variant < 3; ++variant) {
    KxDefaultMol mol;
    KxSelTest::Generate(mol, 300, 2, 11);
    std::vector<KxAtomBase*> atoms;
    for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
    if (variant == 1) mol.DeleteAtom(atoms[17]);
    auto order = std::make_shared<std::vector<uint32_t>>();
    for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) order->push_back(it->GetIdx());
    if (variant == 2) order->pop_back();
    const std::vector<float> coords = KxSel::KeptPoints::CurrentCoords(mol);
    const MoleculePointCloud inPlace(mol, coords, order);
    const std::unique_ptr<MoleculePointCloud> read = KxSel::BuildSpatialIndex(mol);

    const Visited visited = Visit(*read);
    EXPECT_EQ(Visit(inPlace), visited) << variant;
    ASSERT_EQ(inPlace.NumPoints(), read->NumPoints()) << variant;
    for (size_t i = 0; i < read->NumPoints(); ++i) {
      EXPECT_EQ(inPlace.AtomIndex(i), read->AtomIndex(i));
      for (int a = 0; a < 3; ++a) EXPECT_EQ(inPlace.Point(i)[a], read->Point(i)[a]);
    }
    for (size_t i = 0; i < visited.size(); i += 37)
      EXPECT_EQ(inPlace.Search(visited[i].second.data(), 2.5f), read->Search(visited[i].second.data(), 2.5f));
  }
}

}  // namespace spatial_index_test
