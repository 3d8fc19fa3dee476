#include "chem/perception/connectivity_cleanup.h"

#include <cctype>
#include <cstring>
#include <set>
#include <string>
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

bool Contains(const std::vector<KxResidue>& list, const KxResidue& res) {
  for (const KxResidue& r : list)
    if (KxSameResidue(r, res)) return true;
  return false;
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

void BreakToResidues(KxMolBase& mol, const KxResidue& r, const std::vector<KxResidue>& list,
                     const char* format, const KxAtomBase& atom) {
  const std::string rText = KxGetResidueString(r, " ");
  for (const KxResidue& l : list) {
    KxSystem::KxDebug(format, rText.c_str(), KxGetResidueString(l, " ").c_str(), atom.GetName());
    KxDeleteBondsBetweenResidues(mol, r, l);
  }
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

void KxDeleteBondsBetweenResidues(KxMolBase& mol, const KxResidue& r, const KxResidue& l) {
  const unsigned linkTag = KxLinkBondFlagTag();
  std::vector<KxBondBase*> doomed;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxAtomBase* a = (*it)->GetBgn();
    KxAtomBase* b = (*it)->GetEnd();
    if (a->GetData<bool>(linkTag) && b->GetData<bool>(linkTag)) continue;
    const KxResidue& ra = KxAtomGetResidue(*a);
    const KxResidue& rb = KxAtomGetResidue(*b);
    if ((KxSameResidue(ra, r) && KxSameResidue(rb, l)) || (KxSameResidue(ra, l) && KxSameResidue(rb, r)))
      doomed.push_back(*it);
  }
  for (KxBondBase* bond : doomed) mol.DeleteBond(bond);
}

void KxBreakOverValentResidueBonds(KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& atom = **it;
    const unsigned limit = DegreeLimit(atom.GetAtomicNum());
    if (atom.GetDegree() <= limit) continue;
    // A copy: deleting bonds never changes residue records, but the lists outlive any lookup.
    const KxResidue r = KxAtomGetResidue(atom);
    std::vector<KxResidue> adjacent, nonAdjacent;
    for (KxIter<KxAtomBase> nb(atom.GetAtoms()); nb; ++nb) {
      const KxResidue& g = KxAtomGetResidue(**nb);
      if (KxSameResidue(g, r) || Contains(nonAdjacent, g)) continue;
      (AreAdjacent(r, g) ? adjacent : nonAdjacent).push_back(g);
    }
    BreakToResidues(mol, r, nonAdjacent,
                    "Breaking the bond(s) between %s and %s: maximum explicit degree exceeded for %s",
                    atom);
    if (KxCountDistinctNbrNames(atom) > limit)
      BreakToResidues(mol, r, adjacent,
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
