#include "chem/layout/ring_systems_layout.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "chem/layout/layout2d_constants.h"
#include "chem/layout/layout2d_rings.h"
#include "chem/layout/macrocycle_layout.h"
#include "chem/layout/macrocycle_rings.h"
#include "chem/layout/open_ring_system.h"
#include "chem/layout/ring_cis_trans.h"
#include "chem/layout/ring_angles.h"
#include "chem/layout/ring_dictionary.h"
#include "chem/layout/ring_template.h"
#include "chem/layout/ring_template_lookup.h"
#include "chem/model/mol_handles.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/components.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kMacrocycleSize = 9;
// A large ring's outline weighs its substituents by size, and beyond a few dozen atoms any
// branch is large.
constexpr unsigned kBranchAtoms = 50;
constexpr double kPi = 3.141592653589793;

// Every atom's map index becomes its atom index for the call, so a copy names its sources.
class MapIndexScope {
 public:
  explicit MapIndexScope(const KxMolBase& mol) {
    for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
      m_saved.emplace_back(*a, a->GetMapIdx());
      a->SetMapIdx(a->GetIdx());
    }
  }
  ~MapIndexScope() {
    for (auto& [atom, map] : m_saved) atom->SetMapIdx(map);
  }
  MapIndexScope(const MapIndexScope&) = delete;
  MapIndexScope& operator=(const MapIndexScope&) = delete;

 private:
  std::vector<std::pair<KxAtomBase*, unsigned>> m_saved;
};

struct SystemRank {
  bool hetero = false, nitrogen = false;
  long rings = 0;
  unsigned atoms = 0;
};

// Whether a beats b, tested in order until one differs.
bool Beats(const SystemRank& a, const SystemRank& b) {
  if (a.hetero != b.hetero) return a.hetero;
  if (a.nitrogen != b.nitrogen) return a.nitrogen;
  if (a.rings != b.rings) return a.rings > b.rings;
  return a.atoms > b.atoms;
}

struct Xy {
  double x, y;
};

Xy CoordsOf(const KxMolBase& mol, const KxAtomBase* atom) {
  double c[3] = {0, 0, 0};
  mol.GetAtomCoords(atom, c);
  return {c[0], c[1]};
}

KxAtomBase* PartOf(const KxAtomBase& copyAtom, const std::vector<KxAtomBase*>& partAtoms) {
  const unsigned idx = copyAtom.GetMapIdx();
  return idx < partAtoms.size() ? partAtoms[idx] : nullptr;
}

// Slots, lengths and substituent directions of the part atoms from the copy's coordinates;
// returns the first atom with a ring neighbour and the unit vector to that neighbour.
bool TransferSlots(const KxMolBase& copy, KxLayout2DTables& t, const std::vector<KxAtomBase*>& partAtoms,
                   unsigned& firstAtom, double& firstDx, double& firstDy) {
  bool haveFirst = false;
  for (KxIter<KxAtomBase> d(copy.GetAtoms()); d; ++d) {
    const KxAtomBase* h = PartOf(**d, partAtoms);
    if (!h) continue;
    const unsigned hi = h->GetIdx();
    KxLayout2DAtom& rec = t.atoms[hi];
    rec.placed = 1;
    const Xy pd = CoordsOf(copy, *d);
    double ux = 0, uy = 0;
    bool first = true;
    for (KxIter<KxAtomBase> m(d->GetAtoms()); m; ++m) {
      const KxAtomBase* n = PartOf(**m, partAtoms);
      if (!n) continue;
      const int slot = KxLayout2DNeighbourSlot(t, hi, n->GetIdx());
      if (slot < 0) continue;
      const Xy pm = CoordsOf(copy, *m);
      const double vx = pm.x - pd.x, vy = pm.y - pd.y, len = std::hypot(vx, vy);
      t.bonds[rec.links[slot].bond].length = static_cast<float>(len);
      const double nx = len > 0 ? vx / len : 1.0, ny = len > 0 ? vy / len : 0.0;
      if (first) {
        rec.angles[slot] = 0;
        ux = nx, uy = ny;
        first = false;
        if (!haveFirst) firstAtom = hi, firstDx = nx, firstDy = ny, haveFirst = true;
        continue;
      }
      const double dot = ux * nx + uy * ny;
      double angle = dot <= -1 ? kPi : std::acos(dot >= 1 ? 1.0 : dot);
      // Slots turn clockwise; a neighbour counter-clockwise of the first lies beyond pi.
      if (ux * ny - uy * nx > 0) angle = KxLayout2DTwoPiD - angle;
      if (angle >= KxLayout2DTwoPiD) angle -= KxLayout2DTwoPiD;
      rec.angles[slot] = static_cast<float>(angle);
      if (d->GetIntType() != 0)
        rec.substituentAngle = static_cast<float>(angle / 2 + (angle > kPi ? kPi : 0.0));
    }
  }
  return haveFirst;
}

void MarkFusionAtoms(const KxMolBase& copy, KxLayout2DTables& t, const std::vector<KxAtomBase*>& partAtoms) {
  for (KxIter<KxBondBase> b(copy.GetBonds()); b; ++b) {
    const KxAtomBase *x = b->GetBgn(), *y = b->GetEnd();
    if (x->GetDegree() != 3 || y->GetDegree() != 3) continue;
    const KxAtomBase *px = PartOf(*x, partAtoms), *py = PartOf(*y, partAtoms);
    if (!px || !py || (px->GetDegree() < 4 && py->GetDegree() < 4)) continue;
    if (!KxLayout2DIsFusionBond(copy, **b)) continue;
    KxLayout2DSetFusionDirection(t, px->GetIdx(), py->GetIdx());
    KxLayout2DSetFusionDirection(t, py->GetIdx(), px->GetIdx());
  }
}

void MarkSteroid(const KxMolBase& copy, KxLayout2DTables& t, const std::vector<KxAtomBase*>& partAtoms,
                 const std::string& key) {
  static const int kPairs[][2] = {{13, 11}, {11, 13}, {16, 10}, {15, 9}, {12, 14}, {14, 12}};
  static const int kBridgedPairs[][2] = {{15, 6}, {16, 17}};
  const int(*pairs)[2] = nullptr;
  size_t count = 0;
  if (key == KxSteroidKey) pairs = kPairs, count = 6;
  if (key == KxSteroidBridgedKey) pairs = kBridgedPairs, count = 2;
  if (!pairs) return;
  std::vector<unsigned> a;
  for (KxIter<KxAtomBase> d(copy.GetAtoms()); d; ++d) {
    const KxAtomBase* h = PartOf(**d, partAtoms);
    a.push_back(h ? h->GetIdx() : ~0u);
  }
  for (size_t i = 0; i < count; ++i) {
    const size_t p = static_cast<size_t>(pairs[i][0]), q = static_cast<size_t>(pairs[i][1]);
    if (p < a.size() && q < a.size() && a[p] != ~0u && a[q] != ~0u) KxLayout2DSetFusionDirection(t, a[p], a[q]);
  }
}

}  // namespace

void KxLayout2DRingSystems(KxMolBase& mol, KxLayout2DTables& t, unsigned& rootAtom, double& rootDx, double& rootDy,
                           const std::uint8_t* mask, bool allowMacrocycles, std::uint8_t& macrocycleFailed,
                           const KxRingTemplateTable& table) {
  KxPerceiveRings(mol);
  std::vector<unsigned> labels(mol.GetMaxAtomIdx(), 0);
  const unsigned systems = KxLabelRingSystems(mol, labels.data());
  if (systems == 0) return;
  MapIndexScope maps(mol);
  std::vector<KxAtomBase*> partAtoms(mol.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) partAtoms[a->GetIdx()] = *a;
  const unsigned largestTemplate = KxRingTemplateLargestSkeleton(table);

  // The atoms of each system, gathered once: copying a system then takes time by its own size.
  std::vector<std::vector<KxAtomBase*>> members(systems + 1);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a)
    if (labels[a->GetIdx()] != 0 && labels[a->GetIdx()] <= systems) members[labels[a->GetIdx()]].push_back(*a);
  KxSubsetCopier copier(mol);
  // One molecule for every system's copy: each copy clears it and reuses its storage.
  KxGraphMol copy;
  bool havePreferred = false;
  SystemRank preferred;
  std::string key;
  for (unsigned s = 1; s <= systems; ++s) {
    if (mask) {
      bool all = true;
      for (const KxAtomBase* a : members[s])
        if (mask[a->GetIdx()] == 0) all = false;
      if (all) continue;
    }
    copier.Copy(*copy, members[s]);
    KxPerceiveRings(*copy);
    SystemRank rank;
    rank.atoms = copy->NumAtoms();
    rank.rings = static_cast<long>(copy->NumBonds()) - static_cast<long>(rank.atoms) + 1;
    for (KxIter<KxAtomBase> a(copy->GetAtoms()); a; ++a) {
      a->SetIntType(0);
      rank.hetero = rank.hetero || a->GetAtomicNum() != 6;
      rank.nitrogen = rank.nitrogen || a->GetAtomicNum() == 7;
    }

    // Sources that need the system as it came, not as the lookup simplifies it, get copies of
    // their own.
    auto freshCopy = [&]() {
      auto c = std::make_unique<KxGraphMol>();
      copier.Copy(**c, members[s]);
      KxPerceiveRings(**c);
      return c;
    };
    std::unique_ptr<KxGraphMol> other;
    KxMolBase* system = copy.Get();
    auto beyondOf = [&](const KxMolBase& c) {
      KxRingSystemBeyond out;
      out.heavy.assign(c.GetMaxAtomIdx(), 0);
      out.hydrogens.assign(c.GetMaxAtomIdx(), 0);
      out.branchAtoms.assign(c.GetMaxAtomIdx(), 0);
      for (KxIter<KxAtomBase> a(c.GetAtoms()); a; ++a) {
        const KxAtomBase* h = PartOf(**a, partAtoms);
        if (!h) continue;
        for (KxIter<KxAtomBase> n(h->GetAtoms()); n; ++n) {
          if (labels[n->GetIdx()] == s) continue;
          if (n->GetAtomicNum() == 1) {
            ++out.hydrogens[a->GetIdx()];
            continue;
          }
          ++out.heavy[a->GetIdx()];
          out.branchAtoms[a->GetIdx()] += KxBranchSize(**n, *h, kBranchAtoms);
        }
      }
      return out;
    };
    bool drawn = false, fromTemplate = false;
    if (allowMacrocycles && KxHasMacrocycle(*copy, kMacrocycleSize)) {
      const KxRingSystemBeyond beyond = beyondOf(*copy);
      drawn = KxLayoutMacrocycle(*copy, &beyond.branchAtoms);
      if (!drawn) macrocycleFailed = 1;
    }
    if (!drawn && KxGetRingDictionary().IsLoaded()) drawn = KxRingDictionaryAssignCoords(KxGetRingDictionary(), *copy);
    int index = -1;
    bool triedOpen = false;
    auto drawOpen = [&]() {
      triedOpen = true;
      if (rank.atoms > KxOpenRingSystemAtoms) return false;
      other = freshCopy();
      const KxRingSystemBeyond beyond = beyondOf(**other);
      if (!KxLayoutOpenRingSystem(**other, &beyond)) return false;
      system = other->Get();
      return true;
    };
    // A cis/trans bond in a large ring shows only where the ring turns through it as a zig-zag
    // does: a stored drawing with the bond, else the open drawing that shows most such bonds;
    // neither, and the ring is looked up without its double bonds as usual.
    if (!drawn && KxHasLargeRingCisTrans(*copy)) {
      if (rank.atoms <= largestTemplate) {
        other = freshCopy();
        index = KxFindStereoRingTemplate(**other, key, table);
        drawn = fromTemplate = index >= 0;
        if (drawn) {
          system = other->Get();
          KxApplyRingTemplate(*system, index, partAtoms, table);
        }
      }
      if (!drawn) drawn = drawOpen();
    }
    // No key of the table can name a larger skeleton, and the canonical writer is slow on very
    // large rings.
    if (!drawn && rank.atoms <= largestTemplate) {
      index = KxLookUpRingTemplate(*copy, key, partAtoms, table);
      drawn = fromTemplate = index >= 0;
    }
    // Where regular polygons would fold a system no source draws, a drawing of its graph does.
    if (!drawn && !triedOpen) drawn = drawOpen();
    if (!drawn) continue;

    const bool becomesPreferred = !havePreferred || Beats(rank, preferred);
    unsigned firstAtom = 0;
    double dx = 1.0, dy = 0.0;
    if (TransferSlots(*system, t, partAtoms, firstAtom, dx, dy) && becomesPreferred) {
      rootAtom = firstAtom, rootDx = dx, rootDy = dy;
      preferred = rank;
      havePreferred = true;
    }
    MarkFusionAtoms(*system, t, partAtoms);
    if (fromTemplate) MarkSteroid(*system, t, partAtoms, key);
  }
}

}  // namespace KxChem
