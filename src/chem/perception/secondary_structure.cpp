#include "chem/perception/secondary_structure.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/atom_bond_walk.h"
#include "chem/perception/backbone_hbonds.h"
#include "chem/perception/explicit_hydrogens.h"
#include "chem/perception/hydrogen_placement.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_iteration.h"
#include "chem/perception/secondary_structure_assign.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr unsigned kPdbN = 1;
constexpr unsigned kPdbC = 3;

unsigned TempPtrTag() {
  static const unsigned tag = KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__");
  return tag;
}

struct Backbone {
  const KxAtomBase* n = nullptr;
  const KxAtomBase* h = nullptr;
  const KxAtomBase* c = nullptr;
  const KxAtomBase* o = nullptr;
  bool hasH = false;
  float hXyz[3] = {0, 0, 0};
};

// The amide hydrogen of each residue: the last hydrogen bonded to its nitrogen, in bond order,
// in the molecule as it is (`Hydrogens::Present`) or as KxAddExplicitHydrogens(mol, true, true)
// would leave it (`Hydrogens::Added`).
enum class Hydrogens { Present, Added };

// The state of one run over the molecule or its protonated copy.
class Run {
 public:
  Run(const KxMolBase& copy, std::vector<KxAtomBase*> cas) : m_copy(copy), m_cas(std::move(cas)) {
    const size_t n = m_cas.size();
    m_bb.resize(n);
  }

  // False when the hydrogens that would be added cannot be told without adding them.
  bool Perceive(Hydrogens hydrogens, bool& perceived) {
    perceived = false;
    const unsigned maxIdx = m_copy.GetMaxAtomIdx();
    m_xyz.assign(3 * static_cast<size_t>(maxIdx), 0.0f);
    if (maxIdx == 0 || !m_copy.GetCoords(m_xyz.data())) return true;
    FindBackbone();
    if (hydrogens == Hydrogens::Added && !PlanHydrogens()) return false;
    for (Backbone& b : m_bb)
      if (hydrogens == Hydrogens::Present && b.h) {
        b.hasH = true;
        Put(b.h, b.hXyz);
      }
    if (!FindHydrogenBonds()) return true;
    const int n = static_cast<int>(m_cas.size());
    m_rec = KxAssignSecondaryStructure(m_donors, [this, n](int first) {
      if (first + 3 >= n) return 0.0;
      return KxGetTorsion(m_copy, m_cas[first], m_cas[first + 1], m_cas[first + 2], m_cas[first + 3]);
    });
    for (const KxSecStructRecord& r : m_rec)
      if (r.kind != 0) perceived = true;
    return true;
  }

  const std::vector<KxSecStructRecord>& Records() const { return m_rec; }

 private:
  void FindBackbone() {
    for (size_t i = 0; i < m_cas.size(); ++i) {
      Backbone& b = m_bb[i];
      const KxAtomBase* ca = m_cas[i];
      KxForEachAtomBond(*ca, [&](KxBondBase& bond) {
        const KxAtomBase* n = bond.GetNbr(ca);
        const unsigned idx = KxGetPDBAtomIndex(*n);
        if (idx == kPdbN) b.n = n;
        else if (idx == kPdbC) b.c = n;
      });
      if (b.n)
        KxForEachAtomBond(*b.n, [&](KxBondBase& bond) {
          const KxAtomBase* n = bond.GetNbr(b.n);
          if (n->IsHydrogen()) b.h = n;
        });
      if (b.c)
        KxForEachAtomBond(*b.c, [&](KxBondBase& bond) {
          const KxAtomBase* n = bond.GetNbr(b.c);
          if (n->IsOxygen()) b.o = n;
        });
    }
  }

  // The hydrogen KxAddExplicitHydrogens(mol, true, true) would leave last on each nitrogen:
  // its implicit ones are added after its bonds and, when anything is added anywhere on a 3D
  // molecule, placed. False for what only adding them tells: an explicit hydrogen not yet
  // placed anywhere (placing it depends on the atom order), a nitrogen with a neighbour that
  // gains hydrogens too, or a placement that does not place them all.
  bool PlanHydrogens() {
    bool placing = false;
    for (KxIter<KxAtomBase> it(m_copy.GetAtoms()); it; ++it) {
      if (it->IsHetero() && it->GetImplicitHCount() != 0) placing = true;
      if (!it->IsHydrogen()) continue;
      const float* p = &m_xyz[3 * static_cast<size_t>(it->GetIdx())];
      for (KxIter<KxAtomBase> n(it->GetAtoms()); n; ++n) {
        const float* q = &m_xyz[3 * static_cast<size_t>(n->GetIdx())];
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) return false;
      }
    }
    placing = placing && m_copy.GetDimension() == 3;
    std::vector<std::array<double, 3>> planned;
    for (Backbone& b : m_bb) {
      if (!b.n) continue;
      const unsigned added = b.n->GetImplicitHCount();
      if (added == 0) {
        if (b.h) {
          b.hasH = true;
          Put(b.h, b.hXyz);
        }
        continue;
      }
      b.hasH = true;
      if (!placing) {
        Put(b.n, b.hXyz);
        continue;
      }
      // A neighbour that gains hydrogens may be the reference the placement turns about.
      for (KxIter<KxAtomBase> n(b.n->GetAtoms()); n; ++n)
        if (n->IsHetero() && n->GetImplicitHCount() != 0) return false;
      if (!KxPlanHydrogenCoords(m_copy, *b.n, added, planned)) return false;
      for (int k = 0; k < 3; ++k) b.hXyz[k] = static_cast<float>(planned.back()[k]);
    }
    return true;
  }

  void Put(const KxAtomBase* atom, float* out) const {
    const float* p = &m_xyz[3 * static_cast<size_t>(atom->GetIdx())];
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
  }

  bool FindHydrogenBonds() {
    std::vector<KxBackboneSite> sites(m_bb.size());
    for (size_t i = 0; i < m_bb.size(); ++i) {
      const Backbone& b = m_bb[i];
      KxBackboneSite& s = sites[i];
      s.donor = b.n && b.hasH;
      s.acceptor = b.c && b.o;
      if (s.donor) {
        Put(b.n, s.n);
        std::copy(b.hXyz, b.hXyz + 3, s.h);
      }
      if (s.acceptor) {
        Put(b.c, s.c);
        Put(b.o, s.o);
      }
    }
    m_donors = KxBackboneHydrogenBonds(sites);
    for (const std::vector<int>& d : m_donors)
      if (!d.empty()) return true;
    return false;
  }

  const KxMolBase& m_copy;
  std::vector<KxAtomBase*> m_cas;
  std::vector<Backbone> m_bb;
  std::vector<float> m_xyz;
  std::vector<std::vector<int>> m_donors;
  std::vector<KxSecStructRecord> m_rec;
};

std::vector<KxAtomBase*> AlphaCarbons(const KxMolBase& mol) {
  std::vector<KxAtomBase*> out;
  for (KxIter<KxAtomBase> it(mol.GetAtoms(KxIsCAlpha())); it; ++it) out.push_back(*it);
  return out;
}

}  // namespace

uint32_t KxPackSecondaryStructure(unsigned kind, unsigned serial, unsigned strand) {
  return (kind & 0xFFu) | ((serial << 8) & 0xFFFF00u) | (strand << 24);
}

bool KxIsCAlpha::operator()(const KxAtomBase& atom) const {
  return atom.IsCarbon() && KxHasResidue(atom) && KxGetPDBAtomIndex(atom) == 2;
}

bool KxIsOxygen::operator()(const KxAtomBase& atom) const { return atom.IsOxygen(); }

namespace {

// The records from a copy protonated as KxAddExplicitHydrogens(copy, true, true) does, with
// each record's alpha carbon of `mol`; false when no residue gets a class.
bool RecordsFromCopy(KxMolBase& mol, const std::vector<KxAtomBase*>& inputCas, std::vector<KxAtomBase*>& targets,
                     std::vector<KxSecStructRecord>& rec) {
  const unsigned tag = TempPtrTag();
  for (KxAtomBase* ca : inputCas) ca->SetData<KxAtomBase*>(tag, ca);
  std::unique_ptr<KxMolBase> copy(KxCreateMol(mol, 1));
  for (KxAtomBase* ca : inputCas) ca->DeleteData(tag);
  if (!copy) return false;
  KxAddExplicitHydrogens(*copy, true, true);
  const std::vector<KxAtomBase*> cas = AlphaCarbons(*copy);
  Run run(*copy, cas);
  bool perceived = false;
  run.Perceive(Hydrogens::Present, perceived);
  if (!perceived) return false;
  rec = run.Records();
  targets.assign(cas.size(), nullptr);
  for (size_t i = 0; i < cas.size(); ++i)
    if (cas[i]->HasData(tag)) targets[i] = cas[i]->GetData<KxAtomBase*>(tag);
  return true;
}

}  // namespace

bool KxPerceiveSecondaryStructure(KxMolBase& mol, bool force) {
  if (!force && mol.IsPerceived(KxPerceivedSecondaryStructure)) return true;
  const std::vector<KxAtomBase*> inputCas = AlphaCarbons(mol);
  if (inputCas.empty()) return false;

  // The hydrogens are placed in thought where that tells the same as adding them to a copy;
  // data already under the back-pointer tag is met as the copy would meet it.
  bool tagged = false;
  for (const KxAtomBase* ca : inputCas) tagged = tagged || ca->HasData(TempPtrTag());
  std::vector<KxAtomBase*> targets;
  std::vector<KxSecStructRecord> rec;
  Run run(mol, inputCas);
  bool perceived = false;
  if (!tagged && run.Perceive(Hydrogens::Added, perceived)) {
    if (!perceived) return false;
    rec = run.Records();
    targets = inputCas;
  } else if (!RecordsFromCopy(mol, inputCas, targets, rec)) {
    return false;
  }

  // The atoms of each residue reached over bonds from its alpha carbon, without perceiving
  // residues first.
  KxResidueFlood flood(mol);
  std::vector<KxAtomBase*> members;
  for (size_t i = 0; i < targets.size() && i < rec.size(); ++i) {
    KxAtomBase* target = targets[i];
    if (!target || target->GetParent() != &mol || !KxHasResidue(*target)) continue;
    const uint32_t word = KxPackSecondaryStructure(rec[i].kind, rec[i].serial, rec[i].strand);
    flood.Fill(*target, members);
    for (KxAtomBase* atom : members) {
      if (KxResidue* stored = KxAtomEditResidue(*atom)) {
        stored->SetSecondaryStructure(word);
        continue;
      }
      KxResidue res = KxAtomGetResidue(*atom);
      res.SetSecondaryStructure(word);
      KxAtomSetResidue(*atom, res);
    }
  }
  mol.SetPerceived(KxPerceivedSecondaryStructure, true);
  return true;
}

}  // namespace KxChem
