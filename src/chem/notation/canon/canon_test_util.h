// Test helpers of the canonical ranking: molecules from SMILES, ranks by atom, molecules rebuilt
// in shuffled order, the data sets, and a dump of a ranked molecule that does not depend on the
// input order.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/model/model_tags.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/canon_ranker.h"
#include "chem/perception/rings.h"
#include "system/iter_handle.h"
#include "system/string_split.h"

namespace KxCanonTest {

using namespace KxChem;
using KxSystem::KxIter;

inline std::unique_ptr<KxDefaultMol> Parse(const std::string& smiles) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxParseSmilesOptions options;
  options.Quiet = true;
  EXPECT_TRUE(KxParseSmiles(*mol, smiles, options)) << smiles;
  return mol;
}

// Ranks by atom index.
inline std::vector<int> Ranks(const KxCanonRanker& r) {
  std::vector<int> out;
  for (unsigned i = 0; i < r.NumAtomRecords(); ++i) out.push_back(r.AtomRecord(i).rank);
  return out;
}

// The ranked array as atom indices.
inline std::vector<unsigned> Order(const KxCanonRanker& r) {
  std::vector<unsigned> out;
  for (unsigned p = 0; p < r.NumRanked(); ++p) out.push_back(r.GetRankedAtom(p)->GetIdx());
  return out;
}

// Ranks and order after one ranking, for comparing two ways of computing it.
struct Outcome {
  std::vector<int> ranks;
  std::vector<unsigned> order;
  bool operator==(const Outcome& o) const { return ranks == o.ranks && order == o.order; }
};

// A ranking sequence on a ranker set up by configure: 0 InitRanks, 1 RefineRanks (both after
// folding hydrogens), 2 InitRanksAndRefine with tie-breaking.
inline Outcome RankSequence(const KxMolBase& mol, int which, const std::function<void(KxCanonRanker&)>& configure) {
  KxCanonRanker r(mol, 0);
  configure(r);
  if (which == 2) {
    r.InitHCounts();
  } else {
    r.MarkImplicitHydrogens(true, false, false);
  }
  std::vector<KxAtomBase*> ranked;
  for (KxAtomBase* a : Atoms(mol))
    if (r.AtomRecord(*a).mark != KxCanonFoldedHydrogen) ranked.push_back(a);
  r.SetRankedAtoms(ranked);
  if (which == 0) r.InitRanks();
  if (which == 1) r.RefineRanks();
  if (which == 2) {
    r.InitRanksAndRefine();
    r.FreeRingShells();
    r.BreakTies(&KxCanonRanker::CompareNeighbours);
  }
  return {Ranks(r), Order(r)};
}

// The SMILES writer's ranking under the output flavour.
inline Outcome SmilesRanking(const KxMolBase& mol, unsigned flavour,
                             const std::function<void(KxCanonRanker&)>& configure) {
  KxSmiCanonRanker r(mol, flavour);
  configure(r);
  r.MarkImplicitHydrogens(flavour & 0x1, flavour & 0x8, flavour & 0x10);
  r.Rank(flavour);
  return {Ranks(r), Order(r)};
}

// Copies the molecule with atoms and bonds created in shuffled order, bond ends swapped at
// random and stereo carried over by value for each reference list.
inline std::unique_ptr<KxDefaultMol> Shuffled(const KxMolBase& src, std::mt19937& rng) {
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> atoms = Atoms(src);
  std::vector<KxBondBase*> bonds = Bonds(src);
  std::shuffle(atoms.begin(), atoms.end(), rng);
  std::shuffle(bonds.begin(), bonds.end(), rng);
  std::vector<KxAtomBase*> map(src.GetMaxAtomIdx(), nullptr);
  for (KxAtomBase* a : atoms) {
    KxAtomBase* c = mol->NewAtom(a->GetAtomicNum());
    c->SetIsotope(a->GetIsotope());
    c->SetFormalCharge(a->GetFormalCharge());
    c->SetImplicitHCount(a->GetImplicitHCount());
    c->SetAromatic(a->IsAromatic());
    c->SetMapIdx(a->GetMapIdx());
    if (a->GetRxnRole()) c->SetRxnRole(a->GetRxnRole());
    map[a->GetIdx()] = c;
  }
  for (KxBondBase* b : bonds) {
    KxAtomBase* x = map[b->GetBgnIdx()];
    KxAtomBase* y = map[b->GetEndIdx()];
    if (rng() & 1) std::swap(x, y);
    KxBondBase* c = mol->NewBond(x, y, b->GetOrder());
    c->SetAromatic(b->IsAromatic());
  }
  mol->SetRxn(src.IsRxn());
  KxPerceiveRings(*mol);
  for (KxAtomBase* a : atoms) {
    if (!a->HasStereoSpecified(KxStereoTetra)) continue;
    std::vector<KxAtomBase*> list, mapped;
    for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) list.push_back(*n);
    std::shuffle(list.begin(), list.end(), rng);
    for (KxAtomBase* n : list) mapped.push_back(map[n->GetIdx()]);
    map[a->GetIdx()]->SetStereo(mapped, KxStereoTetra, a->GetStereo(list, KxStereoTetra));
  }
  for (KxBondBase* b : bonds) {
    if (!b->HasStereoSpecified(KxStereoCisTrans)) continue;
    for (KxIter<KxAtomBase> p(b->GetBgn()->GetAtoms()); p; ++p) {
      if (*p == b->GetEnd()) continue;
      for (KxIter<KxAtomBase> q(b->GetEnd()->GetAtoms()); q; ++q) {
        if (*q == b->GetBgn()) continue;
        unsigned value = b->GetStereo({*p, *q}, KxStereoCisTrans);
        KxBondBase* c = mol->GetBond(map[b->GetBgnIdx()], map[b->GetEndIdx()]);
        c->SetStereo({map[p->GetIdx()], map[q->GetIdx()]}, KxStereoCisTrans, value);
        goto next;
      }
    }
  next:;
  }
  return mol;
}

// Per atom in rank order: element, charge, isotope, hydrogen count, the sorted (rank, bond code)
// pairs, the tetrahedral value for the neighbours sorted non-hydrogens first and by rank down,
// and the cis/trans value of each stereo double bond for the highest-ranked substituents.
// rank and hydrogens are by atom index; atoms with rank -1 are left out.
inline std::string Dump(const KxMolBase& mol, const std::vector<int>& rank, const std::vector<int>& hydrogens) {
  std::vector<KxAtomBase*> atoms;
  for (KxAtomBase* a : Atoms(mol))
    if (rank[a->GetIdx()] >= 0) atoms.push_back(a);
  std::sort(atoms.begin(), atoms.end(),
            [&](KxAtomBase* a, KxAtomBase* b) { return rank[a->GetIdx()] < rank[b->GetIdx()]; });
  auto rankOf = [&](const KxAtomBase* a) { return rank[a->GetIdx()] < 0 ? 0 : rank[a->GetIdx()]; };
  std::string out;
  for (KxAtomBase* a : atoms) {
    out += std::to_string(rankOf(a)) + ":" + std::to_string(a->GetAtomicNum()) + "," +
           std::to_string(a->GetFormalCharge()) + "," + std::to_string(a->GetIsotope()) + ",H" +
           std::to_string(hydrogens[a->GetIdx()]) + "[";
    std::vector<std::pair<int, int>> pairs;
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      const KxAtomBase* n = b->GetNbr(a);
      if (rank[n->GetIdx()] < 0) continue;
      pairs.push_back({rankOf(n), b->IsAromatic() ? 3 : 2 * static_cast<int>(b->GetOrder())});
    }
    std::sort(pairs.begin(), pairs.end());
    for (auto& p : pairs) out += std::to_string(p.first) + "/" + std::to_string(p.second) + " ";
    out += "]";
    if (a->HasStereoSpecified(KxStereoTetra)) {
      std::vector<KxAtomBase*> nbrs;
      for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) nbrs.push_back(*n);
      std::stable_sort(nbrs.begin(), nbrs.end(), [&](KxAtomBase* x, KxAtomBase* y) {
        if (x->IsHydrogen() != y->IsHydrogen()) return y->IsHydrogen();
        return rankOf(x) > rankOf(y);
      });
      out += "@" + std::to_string(a->GetStereo(nbrs, KxStereoTetra));
    }
    for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b) {
      if (b->GetOrder() != 2 || !b->HasStereoSpecified(KxStereoCisTrans)) continue;
      std::vector<KxAtomBase*> refs;
      for (const KxAtomBase* end : {static_cast<const KxAtomBase*>(a), static_cast<const KxAtomBase*>(b->GetNbr(a))}) {
        KxAtomBase* best = nullptr;
        for (KxIter<KxAtomBase> n(end->GetAtoms()); n; ++n) {
          if (*n == b->GetNbr(end) || n->IsHydrogen()) continue;
          if (!best || rankOf(*n) > rankOf(best)) best = *n;
        }
        if (best) refs.push_back(best);
      }
      out += "/" + (refs.size() == 2 ? std::to_string(b->GetStereo(refs, KxStereoCisTrans)) : std::string("-"));
    }
    out += " ";
  }
  return out;
}

struct Entry {
  std::string smiles, id;
};

// WEHI's SMILES set: "smiles","id" lines.
inline std::vector<Entry> WehiMolecules() {
  std::vector<Entry> out;
  std::ifstream in("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv");
  std::string line;
  std::vector<std::string> f;
  while (std::getline(in, line))
    if (KxSystem::KxSplitQuoted(line, f, ',', '"') && f.size() >= 2) out.push_back({f[0], f[1]});
  return out;
}

// The NCI set: "smiles id" lines.
inline std::vector<Entry> NciMolecules() {
  std::vector<Entry> out;
  std::ifstream in("/usr/share/RDKit/Data/NCI/first_5K.smi");
  std::string line;
  while (std::getline(in, line)) {
    const size_t gap = line.find_first_of(" \t");
    out.push_back({line.substr(0, gap), gap == std::string::npos ? "" : line.substr(gap + 1)});
  }
  return out;
}

// The PubChem examples EX1 to EX5 of the NIBR filter set.
inline std::vector<Entry> NibrMolecules() {
  std::vector<Entry> out;
  std::ifstream in("/usr/share/RDKit/Contrib/NIBRSubstructureFilters/SubstructureFilter_HitTriaging_wPubChemExamples.csv");
  std::string line;
  std::vector<std::string> header, f;
  if (!std::getline(in, line) || !KxSystem::KxSplitQuoted(line, header, ',', '"')) return out;
  std::vector<size_t> columns;
  for (int i = 1; i <= 5; ++i)
    for (size_t c = 0; c < header.size(); ++c)
      if (header[c] == "EX" + std::to_string(i)) columns.push_back(c);
  while (std::getline(in, line)) {
    if (!KxSystem::KxSplitQuoted(line, f, ',', '"')) continue;
    for (size_t c : columns)
      if (c < f.size() && !f[c].empty()) out.push_back({f[c], f[1] + "/" + header[c]});
  }
  return out;
}

}  // namespace KxCanonTest
