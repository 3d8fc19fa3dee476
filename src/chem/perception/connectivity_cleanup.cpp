#include "chem/perception/connectivity_cleanup.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "chem/model/mol_base.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/residue_atom.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

using KxSystem::KxIter;

unsigned DegreeLimit(unsigned atomicNum) {
  switch (atomicNum) {
    case 1: case 9: case 35: return 1;
    case 8: return 2;
    case 5: case 53: return 3;
    default: return 4;
  }
}

bool IsBlankCode(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool AreAdjacent(const KxResidue& r, const KxResidue& g) {
  if (!r.SameChain(g)) return false;
  const char rc = r.GetInsertCode(), gc = g.GetInsertCode();
  const long rn = r.GetResidueNumber(), gn = g.GetResidueNumber();
  const bool rBlank = IsBlankCode(rc), gBlank = IsBlankCode(gc);
  if (rBlank && gBlank) return rn - gn == 1 || gn - rn == 1;
  if (!rBlank && !gBlank) {
    const int diff = int(static_cast<unsigned char>(rc)) - int(static_cast<unsigned char>(gc));
    return rn == gn && (diff == 1 || diff == -1);
  }
  if (!rBlank) return gn == rn + 1 || (rn == gn && rc == 'A');
  return rn == gn + 1 || (rn == gn && gc == 'A');
}

double BondLength2(const KxMolBase& mol, const KxBondBase& bond) {
  float a[3] = {0, 0, 0}, b[3] = {0, 0, 0};
  mol.GetAtomCoords(bond.GetBgn(), a);
  mol.GetAtomCoords(bond.GetEnd(), b);
  const double dx = double(a[0]) - b[0], dy = double(a[1]) - b[1], dz = double(a[2]) - b[2];
  return dx * dx + dy * dy + dz * dz;
}

std::vector<KxBondBase*> AtomBonds(const KxAtomBase& atom) {
  std::vector<KxBondBase*> out;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) out.push_back(*it);
  return out;
}

// Equal keys are necessary for KxSameResidue (fragments may differ when not both positive), so
// a bucket of one key holds every candidate and the exact test runs only inside it.
size_t ResidueKey(const KxResidue& r) {
  size_t h = std::hash<std::string>()(r.GetName());
  const auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
  mix(std::hash<std::string>()(r.GetChainID()));
  mix(std::hash<std::string>()(r.GetEntityID()));
  mix(size_t(unsigned(r.GetModelNumber())));
  mix(size_t(unsigned(r.GetResidueNumber())));
  mix(size_t(static_cast<unsigned char>(r.GetInsertCode())));
  return h;
}

// The atoms of each residue, found by key; residue records do not change while bonds go.
class ResidueAtomTable {
 public:
  explicit ResidueAtomTable(const KxMolBase& mol) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
      m_byKey[ResidueKey(KxAtomGetResidue(**it))].push_back(*it);
  }
  // Calls f for every atom whose residue record is the same as r.
  template <class F>
  void ForEach(const KxResidue& r, F f) const {
    const auto found = m_byKey.find(ResidueKey(r));
    if (found == m_byKey.end()) return;
    for (KxAtomBase* atom : found->second)
      if (KxSameResidue(KxAtomGetResidue(*atom), r)) f(*atom);
  }

 private:
  std::unordered_map<size_t, std::vector<KxAtomBase*>> m_byKey;
};

// The residues of a list that are already in it, found by key rather than by a scan.
class ResidueList {
 public:
  bool Contains(const KxResidue& r) const {
    const auto found = m_byKey.find(ResidueKey(r));
    if (found == m_byKey.end()) return false;
    for (size_t i : found->second)
      if (KxSameResidue(m_list[i], r)) return true;
    return false;
  }
  void Add(const KxResidue& r) {
    m_byKey[ResidueKey(r)].push_back(m_list.size());
    m_list.push_back(r);
  }
  const std::vector<KxResidue>& Items() const { return m_list; }

 private:
  std::vector<KxResidue> m_list;
  std::unordered_map<size_t, std::vector<size_t>> m_byKey;
};

// Deletes the bonds joining an atom of r to an atom of any residue of the list, except bonds
// between two atoms that both carry the LINK mark. The bonds of r are read once and grouped by
// the key of the far residue, so the cost follows r's bonds, not the molecule's.
void BreakToResidues(KxMolBase& mol, const ResidueAtomTable& residues, const KxResidue& r,
                     const std::vector<KxResidue>& list, const char* format,
                     const KxAtomBase& atom) {
  if (list.empty()) return;
  const unsigned linkTag = KxLinkBondFlagTag();
  struct Outgoing {
    KxBondBase* bond;
    const KxResidue* far;
  };
  std::unordered_map<size_t, std::vector<Outgoing>> byFarKey;
  residues.ForEach(r, [&](KxAtomBase& a) {
    const bool aLink = a.GetData<bool>(linkTag);
    for (KxIter<KxBondBase> it(a.GetBonds()); it; ++it) {
      KxAtomBase* b = (*it)->GetNbr(&a);
      if (aLink && b->GetData<bool>(linkTag)) continue;
      const KxResidue& far = KxAtomGetResidue(*b);
      byFarKey[ResidueKey(far)].push_back({*it, &far});
    }
  });
  const std::string rText = KxGetResidueString(r, " ");
  std::vector<KxBondBase*> doomed;
  for (const KxResidue& l : list) {
    KxSystem::KxDebug(format, rText.c_str(), KxGetResidueString(l, " ").c_str(), atom.GetName());
    const auto found = byFarKey.find(ResidueKey(l));
    if (found == byFarKey.end()) continue;
    // Taken bonds leave the bucket, so a residue listed again costs nothing more.
    std::vector<Outgoing>& bucket = found->second;
    const auto kept = std::stable_partition(bucket.begin(), bucket.end(), [&](const Outgoing& o) {
      return !KxSameResidue(*o.far, l);
    });
    for (auto o = kept; o != bucket.end(); ++o) doomed.push_back(o->bond);
    bucket.erase(kept, bucket.end());
  }
  // A bond can meet r from both ends, or more than one listed residue: delete each once, in
  // the molecule's bond order.
  std::sort(doomed.begin(), doomed.end(),
            [](const KxBondBase* x, const KxBondBase* y) { return x->GetIdx() < y->GetIdx(); });
  doomed.erase(std::unique(doomed.begin(), doomed.end()), doomed.end());
  for (KxBondBase* bond : doomed) mol.DeleteBond(bond);
}

}  // namespace

unsigned KxCountDistinctNbrNames(const KxAtomBase& atom) {
  std::set<std::string> names;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) names.insert((*it)->GetName());
  return unsigned(names.size());
}

bool KxShareNbrOfElement(const KxAtomBase& atom, const KxAtomBase& other, unsigned atomicNum) {
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it)
    if ((*it)->GetAtomicNum() == atomicNum && (*it)->IsConnected(&other)) return true;
  return false;
}

void KxBreakOverValentResidueBonds(KxMolBase& mol) {
  // Built at the first over-valent atom: most structures have none.
  std::unique_ptr<const ResidueAtomTable> residues;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    const unsigned limit = DegreeLimit(atom.GetAtomicNum());
    if (atom.GetDegree() <= limit) continue;
    // A copy: deleting bonds never changes residue records, but the lists outlive any lookup.
    const KxResidue r = KxAtomGetResidue(atom);
    std::vector<KxResidue> adjacent;
    ResidueList nonAdjacent;
    for (KxIter<KxAtomBase> nb(atom.GetAtoms()); nb; ++nb) {
      const KxResidue& g = KxAtomGetResidue(**nb);
      if (KxSameResidue(g, r) || nonAdjacent.Contains(g)) continue;
      if (AreAdjacent(r, g))
        adjacent.push_back(g);
      else
        nonAdjacent.Add(g);
    }
    if (!residues) residues.reset(new ResidueAtomTable(mol));
    BreakToResidues(mol, *residues, r, nonAdjacent.Items(),
                    "Breaking the bond(s) between %s and %s: maximum explicit degree exceeded for %s",
                    atom);
    if (KxCountDistinctNbrNames(atom) > limit)
      BreakToResidues(mol, *residues, r, adjacent,
                      "Breaking the bond(s) between adjacent residues, %s and %s: maximum explicit "
                      "degree exceeded for %s",
                      atom);
  }
}

void KxPruneHydrogenHalogenBonds(KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    if (atom.GetDegree() <= 1) continue;
    const unsigned num = atom.GetAtomicNum();
    if (num == 1 || num == 9) {
      std::vector<KxBondBase*> bonds = AtomBonds(atom);
      KxBondBase* keep = bonds[0];
      for (size_t i = 1; i < bonds.size(); ++i) {
        KxBondBase* cand = bonds[i];
        const bool keepToH = keep->GetNbr(&atom)->GetAtomicNum() == 1;
        const bool candToH = cand->GetNbr(&atom)->GetAtomicNum() == 1;
        const bool candWins =
            keepToH == candToH ? BondLength2(mol, *cand) < BondLength2(mol, *keep) : keepToH;
        if (candWins) {
          mol.DeleteBond(keep);
          keep = cand;
        } else {
          mol.DeleteBond(cand);
        }
      }
    } else if (num == 17 || num == 35 || num == 53) {
      std::vector<KxBondBase*> bonds = AtomBonds(atom);
      std::vector<double> len2;
      double shortest = 0;
      for (KxBondBase* b : bonds) {
        len2.push_back(BondLength2(mol, *b));
        if (len2.size() == 1 || len2.back() < shortest) shortest = len2.back();
      }
      for (size_t i = 0; i < bonds.size(); ++i)
        if (len2[i] > 1.4 * shortest) mol.DeleteBond(bonds[i]);
    }
  }
}

void KxFixIronSulfurBonds(KxMolBase& mol) {
  std::vector<KxBondBase*> bonds;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) bonds.push_back(*it);
  for (KxBondBase* bond : bonds) {
    KxAtomBase* a = bond->GetBgn();
    KxAtomBase* b = bond->GetEnd();
    const unsigned na = a->GetAtomicNum(), nb = b->GetAtomicNum();
    if (na == 16 && nb == 16) {
      if (KxShareNbrOfElement(*a, *b, 26)) mol.DeleteBond(bond);
    } else if (na == 26 && nb == 26) {
      if (KxShareNbrOfElement(*a, *b, 16)) mol.DeleteBond(bond);
    } else if ((na == 16 && nb == 26) || (na == 26 && nb == 16)) {
      const KxAtomBase* sulfur = na == 16 ? a : b;
      if (sulfur->GetDegree() >= 4 && BondLength2(mol, *bond) > 14.2884) mol.DeleteBond(bond);
    }
  }
}

}  // namespace KxChem
