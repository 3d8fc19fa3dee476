#include "select/kept_points.h"

#include <cstring>

#include "chem/model/mol_base.h"
#include "select/neighbour_grid.h"
#include "select/selection_arrays.h"
#include "select/spatial_index.h"
#include "system/base_data.h"
#include "system/tag_registry.h"
#include "system/type_id.h"

namespace KxSel {
namespace {

// The kept points with the molecule stamp they were taken at: a copy of the molecule carries
// the entry along, and its own stamp never matches.
struct KeptAt {
  uint64_t stamp = 0;
  std::shared_ptr<const KeptPoints> points;
};

}  // namespace
}  // namespace KxSel

KX_DECLARE_TYPE_NAME(KxSel::KeptAt, "struct KxSel::KeptAt");

namespace KxSel {
namespace {

unsigned PointsTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Points");
  return tag;
}

// Coordinates compared as stored bits: as fast as a block compare, and a coordinate that is
// not a number still equals itself, so it does not make the points anew on every call.
bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

}  // namespace

std::vector<float> KeptPoints::CurrentCoords(const KxChem::KxMolBase& mol) {
  std::vector<float> coords(3 * static_cast<size_t>(mol.GetMaxAtomIdx()), 0.0f);
  if (!coords.empty() && !mol.GetCoords(coords.data())) std::fill(coords.begin(), coords.end(), 0.0f);
  return coords;
}

KeptPoints::KeptPoints(const KxChem::KxMolBase& mol, std::vector<float> coords,
                       std::shared_ptr<const KxChem::KxAtomOrder> order)
    : m_coords(std::move(coords)),
      m_cloud(std::make_unique<const MoleculePointCloud>(mol, m_coords, std::move(order))) {}

KeptPoints::~KeptPoints() = default;

std::shared_ptr<const KeptPoints> KeptPoints::Of(KxChem::KxMolBase& mol) {
  const uint64_t stamp = mol.GetChangeStamp();
  std::vector<float> coords = CurrentCoords(mol);
  if (const KxSystem::KxBaseData* entry = mol.FindEntry(PointsTag()))
    if (entry->GetType() == KxSystem::KxTypeId<KeptAt>()) {
      const KeptAt& kept = static_cast<const KxSystem::KxBaseDataT<KeptAt>*>(entry)->GetValue();
      if (kept.points && kept.stamp == stamp && SameBits(kept.points->Coords(), coords)) return kept.points;
    }
  // The atom order the selection arrays read for this state, so that the points need not.
  const std::shared_ptr<const SelectionArrays> arrays = SelectionArrays::Of(mol);
  const std::shared_ptr<const KxChem::KxAtomFieldColumns>& fields = (*arrays)->fields;
  auto points = std::make_shared<const KeptPoints>(
      mol, std::move(coords), std::shared_ptr<const KxChem::KxAtomOrder>(fields, &fields->order));
  mol.DeleteData(PointsTag());
  mol.AddData<KeptAt>(PointsTag(), KeptAt{stamp, points});
  return points;
}

void KeptPoints::CarryToCopy(KxChem::KxMolBase& dst, const KxChem::KxMolBase& src) {
  const KxSystem::KxBaseData* entry = src.FindEntry(PointsTag());
  if (!entry || entry->GetType() != KxSystem::KxTypeId<KeptAt>()) return;
  const KeptAt kept = static_cast<const KxSystem::KxBaseDataT<KeptAt>*>(entry)->GetValue();
  if (!kept.points || kept.stamp != src.GetChangeStamp()) return;
  dst.DeleteData(PointsTag());
  dst.AddData<KeptAt>(PointsTag(), KeptAt{dst.GetChangeStamp(), kept.points});
}

std::shared_ptr<const NeighbourGrid> KeptPoints::KeptGrid(float radius) const {
  std::lock_guard<std::mutex> hold(m_gridLock);
  if (m_grid && std::memcmp(&m_gridRadius, &radius, sizeof radius) == 0) return m_grid;
  return nullptr;
}

std::shared_ptr<const NeighbourGrid> KeptPoints::Grid(float radius) const {
  std::lock_guard<std::mutex> hold(m_gridLock);
  // Radii are compared as bits: the grid's own tests depend on the exact value.
  if (!m_grid || std::memcmp(&m_gridRadius, &radius, sizeof radius) != 0) {
    m_grid = std::make_shared<const NeighbourGrid>(*m_cloud, radius);
    m_gridRadius = radius;
  }
  return m_grid;
}

}  // namespace KxSel
