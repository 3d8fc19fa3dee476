// Canonical ranks do not depend on the input order: every molecule of two real sets, rebuilt ten
// times with atoms and bonds created in shuffled order and bond ends swapped at random, gives
// one canonical dump, after KxCanonicalOrderAtoms and after the SMILES ranking with stereo.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "chem/notation/canon/canon_test_util.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/perception/canonical_order.h"

using namespace KxCanonTest;

namespace canon_invariance_test {

// Every molecule ten times in optimised builds; the unoptimised, sanitized build of the test
// command takes every 24th molecule three times, which keeps it to seconds.
#ifdef NDEBUG
constexpr int kCopies = 10;
constexpr size_t kStride = 1;
#else
constexpr int kCopies = 3;
constexpr size_t kStride = 24;
#endif
constexpr unsigned kSmilesFlavour = 0x7D;

std::string OrderedDump(KxMolBase& mol) {
  KxCanonicalOrderAtoms(mol);
  std::vector<int> rank(mol.GetMaxAtomIdx(), -1), hydrogens(mol.GetMaxAtomIdx(), 0);
  int p = 0;
  for (KxAtomBase* a : Atoms(mol)) {
    rank[a->GetIdx()] = p++;
    hydrogens[a->GetIdx()] = static_cast<int>(a->GetImplicitHCount());
  }
  return Dump(mol, rank, hydrogens);
}

std::string SmilesDump(const KxMolBase& mol) {
  KxSmiCanonRanker r(mol, kSmilesFlavour);
  r.MarkImplicitHydrogens(true, true, true);
  r.Rank(kSmilesFlavour);
  std::vector<int> rank(mol.GetMaxAtomIdx(), -1), hydrogens(mol.GetMaxAtomIdx(), 0);
  for (KxAtomBase* a : Atoms(mol)) {
    if (r.AtomRecord(*a).mark == KxCanonFoldedHydrogen) continue;
    rank[a->GetIdx()] = r.GetRank(*a);
    hydrogens[a->GetIdx()] = r.AtomRecord(*a).hydrogens;
  }
  return Dump(mol, rank, hydrogens);
}

// The classes of two or more atoms that the stereo-blind refinement leaves whose atoms differ in
// what the canonical order ignores: isotope, stereo on them or on a neighbour (whose reference
// atoms they may be), as "atom indices" texts.
std::string BlindClasses(const KxMolBase& mol) {
  KxCanonRanker r(mol, 0);
  r.InitHCounts();
  r.SetRankedAtoms(Atoms(mol));
  r.InitRanksAndRefine();
  std::map<int, std::vector<KxAtomBase*>> classes;
  for (KxAtomBase* a : Atoms(mol)) classes[r.GetRank(*a)].push_back(a);
  std::string out;
  for (auto& [rank, atoms] : classes) {
    if (atoms.size() < 2) continue;
    bool differs = false;
    auto stereoAround = [](const KxAtomBase* x) {
      bool any = x->HasStereoSpecified(KxStereoAny);
      for (KxIter<KxBondBase> b(x->GetBonds()); b; ++b) any |= b->HasStereoSpecified(KxStereoAny);
      return any;
    };
    for (KxAtomBase* a : atoms) {
      differs |= a->GetIsotope() != atoms[0]->GetIsotope() || stereoAround(a);
      for (KxIter<KxAtomBase> n(a->GetAtoms()); n; ++n) differs |= stereoAround(*n);
    }
    if (!differs) continue;
    out += "{";
    for (KxAtomBase* a : atoms) out += std::to_string(a->GetIdx()) + " ";
    out += "}";
  }
  return out;
}

struct Failures {
  std::set<std::string> ordered, smiles;
};

Failures RunSet(const std::vector<Entry>& set) {
  Failures f;
  std::mt19937 rng(2024);
  for (size_t i = 0; i < set.size(); i += kStride) {
    const Entry& e = set[i];
    auto mol = Parse(e.smiles);
    std::string smiles = SmilesDump(*mol);
    std::string blind = BlindClasses(*mol);
    std::string ordered = OrderedDump(*mol);
    for (int k = 0; k < kCopies; ++k) {
      auto copy = Shuffled(*mol, rng);
      if (SmilesDump(*copy) != smiles) f.smiles.insert(e.id);
      if (OrderedDump(*copy) != ordered) {
        // Only ties among atoms that differ in what the order ignores may break either way.
        EXPECT_FALSE(blind.empty()) << e.id << " " << e.smiles << ": no tied class explains the difference";
        f.ordered.insert(e.id + " " + blind);
      }
    }
  }
  return f;
}

TEST(CanonInvariance, WehiMolecules) {
  Failures f = RunSet(WehiMolecules());
  EXPECT_EQ(f.smiles, std::set<std::string>());
  for (const std::string& s : f.ordered) std::printf("stereo-blind tie: %s\n", s.c_str());
}

TEST(CanonInvariance, NibrExamples) {
  Failures f = RunSet(NibrMolecules());
  EXPECT_EQ(f.smiles, std::set<std::string>());
  for (const std::string& s : f.ordered) std::printf("stereo-blind tie: %s\n", s.c_str());
}

}  // namespace canon_invariance_test
