#include "chem/perception/secondary_structure.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "chem/model/chem_predicates.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/backbone_hbonds.h"
#include "chem/perception/explicit_hydrogens.h"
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
constexpr int kNone = -1;

unsigned TempPtrTag() {
  static const unsigned tag = KxSystem::KxGetTag("__TEMPORARY_PTR_TAG__");
  return tag;
}

struct Backbone {
  const KxAtomBase* n = nullptr;
  const KxAtomBase* h = nullptr;
  const KxAtomBase* c = nullptr;
  const KxAtomBase* o = nullptr;
};

// The state of one run over the working copy.
class Run {
 public:
  Run(const KxMolBase& copy, std::vector<KxAtomBase*> cas) : m_copy(copy), m_cas(std::move(cas)) {
    const size_t n = m_cas.size();
    m_bb.resize(n);
  }

  bool Perceive() {
    FindBackbone();
    if (!FindHydrogenBonds()) return false;
    const int n = static_cast<int>(m_cas.size());
    m_rec = KxAssignSecondaryStructure(m_donors, [this, n](int first) {
      if (first + 3 >= n) return 0.0;
      return KxGetTorsion(m_copy, m_cas[first], m_cas[first + 1], m_cas[first + 2], m_cas[first + 3]);
    });
    for (const KxSecStructRecord& r : m_rec)
      if (r.kind != 0) return true;
    return false;
  }

  const std::vector<KxSecStructRecord>& Records() const { return m_rec; }

 private:
  void FindBackbone() {
    for (size_t i = 0; i < m_cas.size(); ++i) {
      Backbone& b = m_bb[i];
      for (KxIter<KxAtomBase> n(m_cas[i]->GetAtoms()); n; ++n) {
        const unsigned idx = KxGetPDBAtomIndex(**n);
        if (idx == kPdbN) b.n = *n;
        else if (idx == kPdbC) b.c = *n;
      }
      if (b.n)
        for (KxIter<KxAtomBase> n(b.n->GetAtoms()); n; ++n)
          if (n->IsHydrogen()) b.h = *n;
      if (b.c)
        for (KxIter<KxAtomBase> n(b.c->GetAtoms()); n; ++n)
          if (n->IsOxygen()) b.o = *n;
    }
  }

  void Put(const KxAtomBase* atom, float* out) const {
    const float* p = &m_xyz[3 * static_cast<size_t>(atom->GetIdx())];
    out[0] = p[0];
    out[1] = p[1];
    out[2] = p[2];
  }

  bool FindHydrogenBonds() {
    const unsigned maxIdx = m_copy.GetMaxAtomIdx();
    m_xyz.assign(3 * static_cast<size_t>(maxIdx), 0.0f);
    if (maxIdx == 0 || !m_copy.GetCoords(m_xyz.data())) return false;
    std::vector<KxBackboneSite> sites(m_bb.size());
    for (size_t i = 0; i < m_bb.size(); ++i) {
      const Backbone& b = m_bb[i];
      KxBackboneSite& s = sites[i];
      s.donor = b.n && b.h;
      s.acceptor = b.c && b.o;
      if (s.donor) {
        Put(b.n, s.n);
        Put(b.h, s.h);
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

bool KxPerceiveSecondaryStructure(KxMolBase& mol, bool force) {
  if (!force && mol.IsPerceived(KxPerceivedSecondaryStructure)) return true;
  const unsigned tag = TempPtrTag();
  const std::vector<KxAtomBase*> inputCas = AlphaCarbons(mol);
  if (inputCas.empty()) return false;
  for (KxAtomBase* ca : inputCas) ca->SetData<KxAtomBase*>(tag, ca);
  std::unique_ptr<KxMolBase> copy(KxCreateMol(mol, 1));
  for (KxAtomBase* ca : inputCas) ca->DeleteData(tag);
  if (!copy) return false;

  KxAddExplicitHydrogens(*copy, true, true);
  const std::vector<KxAtomBase*> cas = AlphaCarbons(*copy);
  Run run(*copy, cas);
  if (!run.Perceive()) return false;

  const std::vector<KxSecStructRecord>& rec = run.Records();
  for (size_t i = 0; i < cas.size() && i < rec.size(); ++i) {
    if (!cas[i]->HasData(tag)) continue;
    KxAtomBase* target = cas[i]->GetData<KxAtomBase*>(tag);
    if (!target || target->GetParent() != &mol || !KxHasResidue(*target)) continue;
    const uint32_t word = KxPackSecondaryStructure(rec[i].kind, rec[i].serial, rec[i].strand);
    std::vector<KxAtomBase*> members;
    for (KxIter<KxAtomBase> it(KxGetResidueAtomsImpl(*target, KxResidueAtomsConnected | KxResidueAtomsPerceived));
         it; ++it)
      members.push_back(*it);
    for (KxAtomBase* atom : members) {
      KxResidue res = KxAtomGetResidue(*atom);
      res.SetSecondaryStructure(word);
      KxAtomSetResidue(*atom, res);
    }
  }
  mol.SetPerceived(KxPerceivedSecondaryStructure, true);
  return true;
}

}  // namespace KxChem
