// Ring-shell lists shared by form (KxRingShellForms): atoms of one form have equal lists, as
// each atom's own walk finds them, and the ranks and texts are those of a walk from every atom.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>

#include "chem/notation/canon/canon_test_util.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/ring_shell_forms.h"

using namespace KxCanonTest;

namespace canon_ring_shells_test {

// Rings c1ccc(cc1)... joined end to end, alternating the two closure digits.
std::string Phenylene(int rings) {
  std::string text;
  for (int r = 0; r < rings; ++r) text += r % 2 ? "c2ccc(cc2)" : "c1ccc(cc1)";
  return text;
}

// Ring systems whose atoms sit in many blocks: chains of rings through bonds and atoms, fused,
// bridged and spiro systems, rings on a macrocycle, cages, and systems that occur twice.
std::vector<std::string> LargeSystems() {
  return {
      Phenylene(60),
      Phenylene(25) + "C(=O)" + Phenylene(24),
      Phenylene(20) + "." + Phenylene(20),
      "C1" + std::string(40, 'C') + "C1c1ccc(cc1)c1ccc(cc1)C1CCCCC1",
      "C1CCC2(CC1)CCC1(CC2)CCC2(CC1)CCC1(CC2)CCC2(CC1)CCCCC2",
      "c1ccc2cc3cc4cc5cc6ccccc6cc5cc4cc3cc2c1",
      "C1" + [] {
        std::string s;
        for (int i = 0; i < 30; ++i) s += "CC(C2CCCC2)";
        return s;
      }() + "C1",
      "C12C3C4C1C5C2C3C45.C12C3C4C1C5C2C3C45",
      "c12c3c4c5c1c1c6c7c2c2c8c3c3c9c4c4c%10c5c5c1c1c6c6c%11c7c2c2c7c8c3c3c8c9c4c4c9c%10c5c5c1c1c6c6c%11c2c2c7c3c3c8"
      "c4c4c9c5c1c1c6c2c3c41",
      "c1cc(cc(c1)c1cc(cc(c1)c1ccccc1)c1ccccc1)c1cc(cc(c1)c1ccccc1)c1ccccc1",
      "C1C2CC3CC1CC(C2)C3C1C2CC3CC1CC(C2)C3C1C2CC3CC1CC(C2)C3",
      "c1ccc(cc1)C(c1ccccc1)(c1ccccc1)C1CC2(C1)CC(C2)c1ccc(cc1)-c1ccc(cc1)N1CCN(CC1)c1ccccc1",
  };
}

struct RingSystem {
  std::vector<KxAtomBase*> atoms;
  std::vector<uint32_t> start{0};
  std::vector<KxRingShellForms::Nbr> nbrs;
};

// Ring atoms joined by any bond, the graph the ring-shell walk goes through.
std::vector<RingSystem> RingSystems(const KxMolBase& mol) {
  std::vector<int> local(mol.GetMaxAtomIdx(), -1);
  std::vector<RingSystem> out;
  for (KxAtomBase* seed : Atoms(mol)) {
    if (!seed->IsInRing() || local[seed->GetIdx()] >= 0) continue;
    RingSystem s;
    s.atoms = {seed};
    local[seed->GetIdx()] = 0;
    for (size_t i = 0; i < s.atoms.size(); ++i)
      for (KxIter<KxAtomBase> n(s.atoms[i]->GetAtoms()); n; ++n)
        if (n->IsInRing() && local[n->GetIdx()] < 0) {
          local[n->GetIdx()] = static_cast<int>(s.atoms.size());
          s.atoms.push_back(*n);
        }
    for (KxAtomBase* a : s.atoms) {
      for (KxIter<KxBondBase> b(a->GetBonds()); b; ++b)
        if (b->GetNbr(a)->IsInRing())
          s.nbrs.push_back({static_cast<uint32_t>(local[b->GetNbr(a)->GetIdx()]), b->GetIdx()});
      s.start.push_back(static_cast<uint32_t>(s.nbrs.size()));
    }
    out.push_back(std::move(s));
  }
  return out;
}

struct FormCounts {
  size_t systems = 0, forms = 0, lists = 0;
};

// Every atom's walked list against its form's; counts the distinct forms and lists per system.
FormCounts CheckForms(const KxMolBase& mol, KxRingShellForms& shared, const std::string& what) {
  FormCounts counts;
  for (const RingSystem& s : RingSystems(mol)) {
    std::vector<uint32_t> form, length;
    if (!shared.Build(s.start, s.nbrs, form, length)) {
      ADD_FAILURE() << what << ": a system of " << s.atoms.size() << " atoms refused";
      continue;
    }
    std::map<uint32_t, std::vector<int32_t>> listOf;
    std::set<std::vector<int32_t>> lists;
    for (size_t v = 0; v < s.atoms.size(); ++v) {
      std::vector<int32_t> list;
      KxRingShellCounts(*s.atoms[v], list, -1);
      EXPECT_EQ(length[v], list.size()) << what << " atom " << s.atoms[v]->GetIdx();
      const auto kept = listOf.emplace(form[v], list).first;
      EXPECT_EQ(kept->second, list) << what << " atom " << s.atoms[v]->GetIdx();
      lists.insert(list);
    }
    ++counts.systems;
    counts.forms += listOf.size();
    counts.lists += lists.size();
  }
  return counts;
}

TEST(RingShellForms, AtomsOfOneFormHaveOneList) {
  KxRingShellForms shared;
  for (const std::string& smiles : LargeSystems()) {
    auto mol = Parse(smiles);
    const FormCounts counts = CheckForms(*mol, shared, smiles.substr(0, 40));
    EXPECT_GT(counts.systems, 0u) << smiles;
    // On these systems forms tell apart exactly the atoms whose lists differ.
    EXPECT_EQ(counts.forms, counts.lists) << smiles.substr(0, 40);
  }
  // Real molecules, forms only as fine as needed to be right.
  const std::vector<Entry> nci = NciMolecules();
  ASSERT_GT(nci.size(), 4000u);
  for (size_t i = 0; i < nci.size(); i += 25) CheckForms(*Parse(nci[i].smiles), shared, nci[i].id);
}

TEST(RingShellForms, ParallelBondsAndRefusals) {
  // A bond doubled by a second bond object makes its two atoms a block of their own: the walk
  // meets the second bond as a cycle of two.
  auto mol = Parse(Phenylene(6));
  KxAtomBase* a = nullptr;
  KxAtomBase* b = nullptr;
  for (KxBondBase* bond : Bonds(*mol))
    if (!bond->IsInRing()) {
      a = bond->GetBgn();
      b = bond->GetEnd();
    }
  ASSERT_TRUE(a && b);
  mol->NewBond(a, b, 1);
  KxRingShellForms shared;
  CheckForms(*mol, shared, "doubled link");
  std::vector<int32_t> list;
  KxRingShellCounts(*a, list, -1);
  EXPECT_EQ(list[0], 2);

  // One block too large, and one vertex in too many blocks.
  const auto cycle = [](uint32_t n, RingSystem& s) {
    for (uint32_t v = 0; v < n; ++v) {
      s.nbrs.push_back({(v + 1) % n, v});
      s.nbrs.push_back({(v + n - 1) % n, (v + n - 1) % n});
      s.start.push_back(static_cast<uint32_t>(s.nbrs.size()));
    }
  };
  RingSystem big;
  cycle(KxRingShellForms::kMaxBlockVertices + 1, big);
  std::vector<uint32_t> form{7}, length{7};
  EXPECT_FALSE(shared.Build(big.start, big.nbrs, form, length));
  EXPECT_EQ(form, std::vector<uint32_t>{7});
  RingSystem hub;  // triangles sharing vertex 0
  const uint32_t triangles = KxRingShellForms::kMaxBlocksPerVertex + 1;
  std::vector<std::vector<KxRingShellForms::Nbr>> adj(1 + 2 * triangles);
  uint32_t bond = 0;
  auto join = [&](uint32_t x, uint32_t y) {
    adj[x].push_back({y, bond});
    adj[y].push_back({x, bond++});
  };
  for (uint32_t t = 0; t < triangles; ++t) {
    join(0, 1 + 2 * t);
    join(1 + 2 * t, 2 + 2 * t);
    join(2 + 2 * t, 0);
  }
  for (const auto& list : adj) {
    hub.nbrs.insert(hub.nbrs.end(), list.begin(), list.end());
    hub.start.push_back(static_cast<uint32_t>(hub.nbrs.size()));
  }
  EXPECT_FALSE(shared.Build(hub.start, hub.nbrs, form, length));
}

auto SharedFrom(unsigned atoms) {
  return [atoms](KxCanonRanker& r) { r.SetSharedRingShellsFrom(atoms); };
}

// Every sequence and the SMILES ranking, with every ring system that can sharing its lists and
// with none, in the molecule's own atom order and a shuffled one.
void CheckRanks(const KxMolBase& parsed, const std::string& what, std::mt19937& rng) {
  std::vector<std::unique_ptr<KxDefaultMol>> copies;
  copies.push_back(Shuffled(parsed, rng));
  for (const KxMolBase* mol : {&parsed, static_cast<const KxMolBase*>(copies[0].get())}) {
    for (int which = 0; which < 3; ++which)
      ASSERT_EQ(RankSequence(*mol, which, SharedFrom(0)), RankSequence(*mol, which, SharedFrom(UINT32_MAX)))
          << what << " sequence " << which;
    ASSERT_EQ(SmilesRanking(*mol, 0x7D, SharedFrom(0)), SmilesRanking(*mol, 0x7D, SharedFrom(UINT32_MAX))) << what;
  }
}

TEST(CanonRingShells, SharedListsRankAsWalksFromEveryAtom) {
  std::mt19937 rng(59);
  for (const std::string& smiles : LargeSystems()) CheckRanks(*Parse(smiles), smiles.substr(0, 40), rng);
  // Parallel bonds: one between two rings (a block of two atoms) and one to the methyl outside
  // the system, which the walk meets as a cycle, so that system's atoms walk their own lists.
  auto doubled = Parse(Phenylene(8) + "C");
  for (KxBondBase* bond : Bonds(*doubled))
    if (!bond->IsInRing() && (bond->GetBgn()->GetAtomicNum() == 6)) doubled->NewBond(bond->GetBgn(), bond->GetEnd(), 1);
  CheckRanks(*doubled, "parallel bonds", rng);
#ifdef NDEBUG
  constexpr size_t kStride = 2;
#else
  constexpr size_t kStride = 40;
#endif
  for (const std::vector<Entry>& set : {NciMolecules(), WehiMolecules()})
    for (size_t i = 0; i < set.size(); i += kStride) CheckRanks(*Parse(set[i].smiles), set[i].id, rng);
}

// The text written when every atom walked its own list (3,000 rings took 5.6 s and 650 MB).
TEST(CanonRingShells, LongPhenyleneKeepsItsText) {
  auto mol = Parse(Phenylene(3000));
  std::string text;
  KxCreateSmiString(text, *mol, 0x7D);
  std::string expected;
  for (int r = 1; r <= 9; ++r) expected += "c" + std::to_string(r) + "ccc(cc" + std::to_string(r) + ")";
  for (int r = 10; r < 3000; ++r) expected += "c1ccc(cc1)";
  expected += "c1ccccc1";
  EXPECT_EQ(text, expected);
}

}  // namespace canon_ring_shells_test
