#include "chem/perception/rings.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <memory>
#include <random>

#include "chem/model/perception_flags.h"
#include "chem/perception/components.h"
#include "chem/perception/connectivity.h"
#include "chem/perception/perception_test_mols.h"

using namespace KxChemTest;

namespace rings_test {

// A ring of n carbons; returns its atoms.
std::vector<KxAtomBase*> Ring(KxMolBase& mol, unsigned n) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < n; ++i) atoms.push_back(mol.NewAtom(6));
  for (unsigned i = 0; i < n; ++i) mol.NewBond(atoms[i], atoms[(i + 1) % n], 1);
  return atoms;
}

std::vector<unsigned> Labels(const KxMolBase& mol) { return std::vector<unsigned>(mol.GetMaxAtomIdx(), 99); }

TEST(Rings, BiphenylBridgeAndSystems) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> a = Ring(mol, 6), b = Ring(mol, 6);
  KxBondBase* bridge = mol.NewBond(a[0], b[0], 1);
  KxAtomBase* methyl = mol.NewAtom(6);
  mol.NewBond(b[3], methyl, 1);
  KxPerceiveRings(mol);
  EXPECT_TRUE(mol.IsPerceived(KxPerceivedRings));
  EXPECT_FALSE(bridge->IsInRing());
  EXPECT_FALSE(methyl->IsInRing());
  unsigned ringBonds = 0;
  for (KxBondBase* bond : Bonds(mol)) ringBonds += bond->IsInRing();
  EXPECT_EQ(ringBonds, 12u);
  for (KxAtomBase* x : a) EXPECT_TRUE(x->IsInRing());
  std::vector<unsigned> labels = Labels(mol);
  EXPECT_EQ(KxLabelRingSystems(mol, labels.data()), 2u);
  EXPECT_EQ(labels[a[3]->GetIdx()], 1u);
  EXPECT_EQ(labels[b[3]->GetIdx()], 2u);
  EXPECT_EQ(labels[methyl->GetIdx()], 0u);
  EXPECT_EQ(KxLabelComponents(mol, labels.data()), 1u);
  KxAtomBase* lone = mol.NewAtom(8);
  labels = Labels(mol);
  EXPECT_EQ(KxLabelComponents(mol, labels.data()), 2u);
  EXPECT_EQ(labels[lone->GetIdx()], 2u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*a[0]), 6u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*methyl), 0u);
  EXPECT_EQ(KxBondGetSmallestRingSize(*bridge), 0u);
}

TEST(Rings, SizesOfFusedAndLargeRings) {
  KxDefaultMol naph;
  std::vector<KxAtomBase*> r = Ring(naph, 10);
  KxBondBase* fusion = naph.NewBond(r[0], r[5], 1);
  KxPerceiveRings(naph);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*r[0]), 6u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*r[2]), 6u);
  EXPECT_EQ(KxBondGetSmallestRingSize(*fusion), 6u);
  EXPECT_TRUE(KxAtomIsInRingSize(*r[2], 10));
  EXPECT_TRUE(KxBondIsInRingSize(*fusion, 6));
  EXPECT_FALSE(KxBondIsInRingSize(*fusion, 10));
  EXPECT_FALSE(KxAtomIsInRingSize(*r[2], 2));
  EXPECT_FALSE(KxBondIsInRingSize(*fusion, 2));
  std::vector<unsigned> labels = Labels(naph);
  EXPECT_EQ(KxLabelRingSystems(naph, labels.data()), 1u);

  KxDefaultMol macro;
  std::vector<KxAtomBase*> m = Ring(macro, 12);
  KxPerceiveRings(macro);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*m[4]), 12u);
  EXPECT_EQ(KxBondGetSmallestRingSize(*Bonds(macro)[3]), 12u);
  EXPECT_TRUE(KxAtomIsInRingSize(*m[4], 12));
  EXPECT_FALSE(KxAtomIsInRingSize(*m[4], 6));
}

TEST(Rings, GetRingAndStaleFlags) {
  KxDefaultMol mol;
  std::vector<KxAtomBase*> c = Ring(mol, 6);
  KxPerceiveRings(mol);
  std::vector<KxAtomBase*> ring;
  ASSERT_TRUE(KxAtomGetRing(c[2], 6, ring));
  ASSERT_EQ(ring.size(), 6u);
  EXPECT_EQ(ring[0], c[2]);
  for (size_t i = 0; i < 6; ++i) EXPECT_TRUE(ring[i]->IsConnected(ring[(i + 1) % 6]));
  EXPECT_EQ(std::set<KxAtomBase*>(ring.begin(), ring.end()).size(), 6u);
  EXPECT_FALSE(KxAtomGetRing(c[2], 5, ring));
  EXPECT_TRUE(ring.empty());
  EXPECT_FALSE(KxAtomGetRing(nullptr, 6, ring));

  // A flag left over from an earlier structure: the atom is on no cycle.
  KxDefaultMol chain;
  KxAtomBase* x = chain.NewAtom(6);
  KxAtomBase* y = chain.NewAtom(6);
  KxAtomBase* z = chain.NewAtom(6);
  chain.NewBond(x, y, 1)->SetInRing(true);
  chain.NewBond(y, z, 1)->SetInRing(true);
  y->SetInRing(true);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*y), 3u);
}

// The bounded test answers as the full ring size does, on every bond and bound: fused, bridged
// and large rings, rings with chords, a chain, and stale flags on molecules small and large.
TEST(Rings, SmallestRingAtMostAgreesWithTheSize) {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  auto add = [&]() -> KxDefaultMol& { return *mols.emplace_back(new KxDefaultMol); };
  {
    KxDefaultMol& m = add();  // a six-ring fused to an eight-ring
    std::vector<KxAtomBase*> r = Ring(m, 12);
    m.NewBond(r[0], r[5], 1);
  }
  {
    KxDefaultMol& m = add();  // bicyclo[2.2.2]octane: three paths between the bridgeheads
    std::vector<KxAtomBase*> r = Ring(m, 6);
    KxAtomBase* a = m.NewAtom(6);
    KxAtomBase* b = m.NewAtom(6);
    m.NewBond(r[0], a, 1);
    m.NewBond(a, b, 1);
    m.NewBond(b, r[3], 1);
  }
  {
    KxDefaultMol& m = add();  // a fourteen-ring with chords closing a seven- and an eight-ring
    std::vector<KxAtomBase*> r = Ring(m, 14);
    m.NewBond(r[0], r[6], 1);
    m.NewBond(r[6], r[13], 1);
    KxAtomBase* tail = m.NewAtom(6);
    m.NewBond(r[9], tail, 1);
  }
  Ring(add(), 5);
  Ring(add(), 9);
  for (auto& m : mols) KxPerceiveRings(*m);
  {
    KxDefaultMol& m = add();  // stale flags on a chain of three, and of twelve
    std::vector<KxAtomBase*> c;
    for (int i = 0; i < 3; ++i) c.push_back(m.NewAtom(6));
    m.NewBond(c[0], c[1], 1)->SetInRing(true);
    m.NewBond(c[1], c[2], 1)->SetInRing(true);
    KxDefaultMol& n = add();
    std::vector<KxAtomBase*> d;
    for (int i = 0; i < 12; ++i) d.push_back(n.NewAtom(6));
    for (int i = 0; i + 1 < 12; ++i) n.NewBond(d[i], d[i + 1], 1)->SetInRing(true);
  }
  for (auto& m : mols)
    for (KxBondBase* b : Bonds(*m))
      for (unsigned size = 2; size <= 15; ++size)
        EXPECT_EQ(KxBondSmallestRingAtMost(*b, size), KxBondGetSmallestRingSize(*b) <= size)
            << "bond " << b->GetIdx() << " of " << m->NumAtoms() << " atoms, size " << size;
}

// The depth-labelled search over an array of the molecule's size that the bounded breadth-first
// searches replaced: the reference their answers must equal.
struct ReferenceSearch {
  std::vector<unsigned> label;
  unsigned limit;

  static std::vector<KxBondBase*> RingBondsBut(const KxAtomBase& atom, const KxBondBase* except) {
    std::vector<KxBondBase*> out;
    for (KxSystem::KxIter<KxBondBase> b(atom.GetBonds()); b; ++b)
      if (*b != except && b->IsInRing()) out.push_back(*b);
    return out;
  }
  bool Enter(KxAtomBase* x, unsigned b) {
    unsigned& l = label[x->GetIdx()];
    if (b < l) {
      l = b;
      return b + 1 < limit;
    }
    if (l == 0 && b > 2) limit = std::min(limit, b);
    return false;
  }
  void Run(KxAtomBase* start, const KxBondBase* entered, unsigned depth) {
    struct Frame {
      std::vector<KxBondBase*> bonds;
      size_t next;
      KxAtomBase* atom;
      unsigned depth;
    };
    std::vector<Frame> stack;
    if (Enter(start, depth)) stack.push_back({RingBondsBut(*start, entered), 0, start, depth});
    while (!stack.empty()) {
      Frame& f = stack.back();
      if (f.next == f.bonds.size()) {
        stack.pop_back();
        continue;
      }
      KxBondBase* bond = f.bonds[f.next++];
      KxAtomBase* nbr = bond->GetNbr(f.atom);
      const unsigned d = f.depth + 1;
      if (Enter(nbr, d)) stack.push_back({RingBondsBut(*nbr, bond), 0, nbr, d});
    }
  }
  static unsigned Atom(const KxAtomBase& atom) {
    if (!atom.IsInRing()) return 0;
    ReferenceSearch search{std::vector<unsigned>(atom.GetParent()->GetMaxAtomIdx(), UINT_MAX),
                           atom.GetParent()->NumAtoms()};
    search.label[atom.GetIdx()] = 0;
    KxBondBase* prev = nullptr;
    for (KxBondBase* bond : RingBondsBut(atom, nullptr)) {
      if (prev) search.Run(prev->GetNbr(&atom), prev, 1);
      prev = bond;
    }
    return search.limit;
  }
  static unsigned Bond(const KxBondBase& bond) {
    if (!bond.IsInRing()) return 0;
    ReferenceSearch search{std::vector<unsigned>(bond.GetParent()->GetMaxAtomIdx(), UINT_MAX),
                           bond.GetParent()->NumAtoms()};
    search.label[bond.GetBgn()->GetIdx()] = 0;
    search.Run(bond.GetEnd(), &bond, 1);
    return search.limit;
  }
};

// Every atom's and bond's smallest ring, and the bounded test at the sizes callers ask, as the
// reference search answers; the count of mismatches, each reported.
unsigned CompareWithReference(const KxMolBase& mol, const std::string& what) {
  unsigned wrong = 0;
  for (KxAtomBase* a : Atoms(mol)) {
    const unsigned expected = ReferenceSearch::Atom(*a);
    if (KxAtomGetSmallestRingSize(*a) != expected) {
      ++wrong;
      ADD_FAILURE() << what << " atom " << a->GetIdx() << ": " << KxAtomGetSmallestRingSize(*a) << " against "
                    << expected;
    }
  }
  for (KxBondBase* b : Bonds(mol)) {
    const unsigned expected = ReferenceSearch::Bond(*b);
    const unsigned got = KxBondGetSmallestRingSize(*b);
    bool ok = got == expected;
    for (unsigned size : {3u, 6u, 7u, 8u, 12u}) ok = ok && KxBondSmallestRingAtMost(*b, size) == (expected <= size);
    if (!ok) {
      ++wrong;
      ADD_FAILURE() << what << " bond " << b->GetIdx() << ": " << got << " against " << expected;
    }
  }
  return wrong;
}

// The connection tables of an SD file as bare graphs: ring sizes need nothing else.
std::vector<std::unique_ptr<KxDefaultMol>> ReadSdGraphs(const std::string& path) {
  std::vector<std::unique_ptr<KxDefaultMol>> mols;
  std::ifstream in(path);
  std::string line;
  while (true) {
    for (int i = 0; i < 3; ++i)
      if (!std::getline(in, line)) return mols;
    if (!std::getline(in, line)) return mols;
    const int atoms = std::atoi(Field(line, 0, 3).c_str()), bonds = std::atoi(Field(line, 3, 3).c_str());
    auto& mol = *mols.emplace_back(new KxDefaultMol);
    std::vector<KxAtomBase*> a;
    for (int i = 0; i < atoms && std::getline(in, line); ++i) a.push_back(mol.NewAtom(6));
    for (int i = 0; i < bonds && std::getline(in, line); ++i) {
      const int x = std::atoi(Field(line, 0, 3).c_str()), y = std::atoi(Field(line, 3, 3).c_str());
      if (x >= 1 && y >= 1 && x <= atoms && y <= atoms && x != y) mol.NewBond(a[x - 1], a[y - 1], 1);
    }
    while (std::getline(in, line) && line.rfind("$$$$", 0) != 0) {
    }
  }
}

// Real molecules (drug-like SD sets, a protein whose disulfide bridges close rings of dozens of
// atoms) and random ring-rich graphs with stale flags: the bounded searches answer as the
// reference does on every atom and bond.
TEST(Rings, SmallestRingsAgreeWithTheReferenceSearch) {
  unsigned molecules = 0;
  for (const char* path : {"/usr/share/RDKit/Data/NCI/first_200.props.sdf",
                           "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf"}) {
    std::vector<std::unique_ptr<KxDefaultMol>> mols = ReadSdGraphs(path);
    ASSERT_GE(mols.size(), 200u) << path;
    for (auto& m : mols) {
      KxPerceiveRings(*m);
      ASSERT_EQ(CompareWithReference(*m, path), 0u) << "molecule " << molecules;
      ++molecules;
    }
  }
  {
    KxDefaultMol protein;
    ASSERT_TRUE(ReadPdbAtoms(std::string(PdbDir()) + "1A8O.pdb.gz", protein));
    for (KxAtomBase* a : Atoms(protein)) {
      const char alt = KxAtomGetResidue(*a).GetAlternateLocation();
      if ((alt != ' ' && alt != 'A') || KxAtomGetResidue(*a).GetModelNumber() > 1) protein.DeleteAtom(a);
    }
    KxDetermineConnectivity(protein, true);
    KxPerceiveRings(protein);
    unsigned large = 0;
    for (KxBondBase* b : Bonds(protein)) large += b->IsInRing() && KxBondGetSmallestRingSize(*b) > 20;
    EXPECT_GT(large, 20u) << "the disulfide loop";
    EXPECT_EQ(CompareWithReference(protein, "1A8O"), 0u);
  }
  std::mt19937 random(7);
  for (int trial = 0; trial < 60; ++trial) {
    KxDefaultMol m;
    const unsigned n = 5 + random() % 40;
    std::vector<KxAtomBase*> a;
    for (unsigned i = 0; i < n; ++i) a.push_back(m.NewAtom(6));
    for (unsigned i = 1; i < n; ++i) m.NewBond(a[i], a[random() % i], 1);
    for (unsigned extra = random() % (n / 2 + 1); extra; --extra) {
      KxAtomBase* x = a[random() % n];
      KxAtomBase* y = a[random() % n];
      if (x != y && !x->IsConnected(y)) m.NewBond(x, y, 1);
    }
    KxPerceiveRings(m);
    if (trial % 3 == 0)  // stale flags: a few ring flags set on chain bonds
      for (KxBondBase* b : Bonds(m))
        if (random() % 4 == 0) {
          b->SetInRing(true);
          b->GetBgn()->SetInRing(true);
        }
    ASSERT_EQ(CompareWithReference(m, "random graph " + std::to_string(trial)), 0u);
  }
}

// A graph of n carbons with the given bonds.
std::unique_ptr<KxDefaultMol> Graph(unsigned n, const std::vector<std::pair<unsigned, unsigned>>& bonds) {
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> a;
  for (unsigned i = 0; i < n; ++i) a.push_back(mol->NewAtom(6));
  for (const auto& [x, y] : bonds) mol->NewBond(a[x], a[y], 1);
  return mol;
}

// The generalised Petersen graph: an outer n-ring, spokes, and inner atoms joined k apart
// (n = 10, k = 2 is the dodecahedron; n = 4, k = 1 the cube).
std::unique_ptr<KxDefaultMol> Petersen(unsigned n, unsigned k) {
  std::vector<std::pair<unsigned, unsigned>> bonds;
  for (unsigned i = 0; i < n; ++i) {
    bonds.emplace_back(i, (i + 1) % n);
    bonds.emplace_back(i, n + i);
    bonds.emplace_back(n + i, n + (i + k) % n);
  }
  return Graph(2 * n, bonds);
}

// The sizes found for all atoms at once against KxAtomIsInRingSize per atom and size; the count
// of mismatches, each reported.
unsigned CompareSizesAtOnce(const KxMolBase& mol, unsigned maxSize, const std::string& what) {
  std::vector<uint32_t> sizes;
  if (!KxAtomRingSizesUpTo(mol, maxSize, SIZE_MAX, sizes)) {
    ADD_FAILURE() << what << ": refused without a budget";
    return 1;
  }
  EXPECT_EQ(sizes.size(), mol.GetMaxAtomIdx()) << what;
  unsigned wrong = 0;
  for (KxAtomBase* a : Atoms(mol))
    for (unsigned size = 0; size < 32; ++size) {
      const bool expected = size <= maxSize && KxAtomIsInRingSize(*a, size);
      if (((sizes[a->GetIdx()] >> size) & 1) != expected) {
        ++wrong;
        ADD_FAILURE() << what << " atom " << a->GetIdx() << " size " << size << ": expected " << expected;
      }
    }
  return wrong;
}

// Every ring size of every atom at once answers as the search per atom and size: fused, bridged
// and spiro systems, cages, macrocycles and rings beyond the bound, real molecules, random
// ring-rich graphs with stale flags, each at the screens' bound and a larger one.
TEST(Rings, RingSizesAtOnceAgreeWithTheSearchPerAtom) {
  std::vector<std::pair<std::string, std::unique_ptr<KxDefaultMol>>> mols;
  auto ring = [](unsigned n, unsigned from = 0) {
    std::vector<std::pair<unsigned, unsigned>> b;
    for (unsigned i = 0; i < n; ++i) b.emplace_back(from + i, from + (i + 1) % n);
    return b;
  };
  auto with = [](std::vector<std::pair<unsigned, unsigned>> b, std::vector<std::pair<unsigned, unsigned>> more) {
    b.insert(b.end(), more.begin(), more.end());
    return b;
  };
  mols.emplace_back("naphthalene", Graph(10, with(ring(10), {{0, 5}})));
  mols.emplace_back("norbornane", Graph(7, with(ring(6), {{0, 6}, {6, 3}})));
  mols.emplace_back("bicyclo[2.2.2]octane", Graph(8, with(ring(6), {{0, 6}, {6, 7}, {7, 3}})));
  mols.emplace_back("spiro[4.5]decane", Graph(10, with(ring(5), {{0, 5}, {5, 6}, {6, 7}, {7, 8}, {8, 9}, {9, 0}})));
  // Adamantane: bridgeheads 0 to 3, a methylene between each two of them.
  mols.emplace_back("adamantane", Graph(10, {{0, 4}, {4, 1}, {0, 5}, {5, 2}, {0, 6}, {6, 3},
                                             {1, 7}, {7, 2}, {1, 8}, {8, 3}, {2, 9}, {9, 3}}));
  mols.emplace_back("cube", Petersen(4, 1));
  mols.emplace_back("pentagonal prism", Petersen(5, 1));
  mols.emplace_back("dodecahedrane", Petersen(10, 2));
  mols.emplace_back("30-ring with a chord", Graph(30, with(ring(30), {{0, 11}})));
  mols.emplace_back("31-ring", Graph(31, ring(31)));
  mols.emplace_back("40-ring and a triangle", Graph(43, with(ring(40), ring(3, 40))));
  // A doubled bond closes no ring of three or more.
  mols.emplace_back("doubled bond", Graph(4, with(ring(4), {{0, 1}, {2, 3}})));
  for (auto& [what, m] : mols) KxPerceiveRings(*m);
  {
    // Stale flags: ring flags on a chain, and a cycle whose atom flag was cleared.
    auto chain = Graph(5, {{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    for (KxBondBase* b : Bonds(*chain)) b->SetInRing(true);
    for (KxAtomBase* a : Atoms(*chain)) a->SetInRing(true);
    mols.emplace_back("flagged chain", std::move(chain));
    auto cleared = Graph(6, with(ring(3), {{2, 3}, {3, 4}, {4, 5}, {5, 2}}));
    KxPerceiveRings(*cleared);
    Atoms(*cleared)[2]->SetInRing(false);
    mols.emplace_back("cleared atom flag", std::move(cleared));
  }
  // The per-atom search for sizes the cages lack walks every path that long: they stop at 16.
  for (auto& [what, m] : mols) {
    EXPECT_EQ(CompareSizesAtOnce(*m, 10, what), 0u);
    EXPECT_EQ(CompareSizesAtOnce(*m, m->NumAtoms() > 12 && m->NumBonds() > m->NumAtoms() + 2 ? 16 : 31, what), 0u);
  }
  // Spot checks that the comparison sees the sizes at all.
  std::vector<uint32_t> sizes;
  ASSERT_TRUE(KxAtomRingSizesUpTo(*mols[0].second, 31, SIZE_MAX, sizes));
  EXPECT_EQ(sizes[0], (1u << 6) | (1u << 10));
  ASSERT_TRUE(KxAtomRingSizesUpTo(*mols[7].second, 10, SIZE_MAX, sizes));
  EXPECT_EQ(sizes[0], (1u << 5) | (1u << 8) | (1u << 9) | (1u << 10));
  ASSERT_TRUE(KxAtomRingSizesUpTo(*mols[4].second, 31, SIZE_MAX, sizes));
  EXPECT_EQ(sizes[0], (1u << 6) | (1u << 8));
  ASSERT_TRUE(KxAtomRingSizesUpTo(*mols[10].second, 31, SIZE_MAX, sizes));
  EXPECT_EQ(sizes[0], 0u);
  EXPECT_EQ(sizes[41], 1u << 3);

  for (const char* path : {"/usr/share/RDKit/Data/NCI/first_200.props.sdf",
                           "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf"}) {
    unsigned index = 0;
    for (auto& m : ReadSdGraphs(path)) {
      KxPerceiveRings(*m);
      const std::string what = std::string(path) + " molecule " + std::to_string(index++);
      ASSERT_EQ(CompareSizesAtOnce(*m, 10, what), 0u);
      ASSERT_EQ(CompareSizesAtOnce(*m, 16, what), 0u);
    }
  }
  std::mt19937 random(11);
  for (int trial = 0; trial < 60; ++trial) {
    KxDefaultMol m;
    const unsigned n = 5 + random() % 30;
    std::vector<KxAtomBase*> a;
    for (unsigned i = 0; i < n; ++i) a.push_back(m.NewAtom(6));
    for (unsigned i = 1; i < n; ++i) m.NewBond(a[i], a[random() % i], 1);
    for (unsigned extra = random() % (n / 3 + 1); extra; --extra) {
      KxAtomBase* x = a[random() % n];
      KxAtomBase* y = a[random() % n];
      if (x != y && !x->IsConnected(y)) m.NewBond(x, y, 1);
    }
    KxPerceiveRings(m);
    if (trial % 3 == 0)
      for (KxBondBase* b : Bonds(m))
        if (random() % 4 == 0) {
          b->SetInRing(true);
          b->GetBgn()->SetInRing(true);
        }
    ASSERT_EQ(CompareSizesAtOnce(m, 12, "random graph " + std::to_string(trial)), 0u);
  }
}

// A walk over more steps than its budget gives up and says so, leaving nothing half found.
TEST(Rings, RingSizesAtOnceGiveUpOverTheBudget) {
  auto cage = Petersen(10, 2);
  KxPerceiveRings(*cage);
  std::vector<uint32_t> sizes(3, 7);
  EXPECT_FALSE(KxAtomRingSizesUpTo(*cage, 10, 50, sizes));
  EXPECT_TRUE(sizes.empty());
  EXPECT_TRUE(KxAtomRingSizesUpTo(*cage, 10, 100000, sizes));
  EXPECT_EQ(sizes.size(), 20u);
}

// Ring sizes asked of every atom and bond of a 45,000-atom chain of fused and linked rings, as
// the stereo perceptions and the SMILES writer do: each search visits only the rings near it,
// never an array of the molecule's size.
TEST(Rings, RingSizesOfEveryAtomOfALargeMoleculeStayLocal) {
  KxDefaultMol mol;
  std::vector<KxBondBase*> fusions, links;
  KxAtomBase* previous = nullptr;
  for (unsigned unit = 0; unit < 3000; ++unit) {
    // Naphthalene (ten atoms, the fusion bond between 0 and 5) and a cyclopentane, linked.
    std::vector<KxAtomBase*> r = Ring(mol, 10);
    fusions.push_back(mol.NewBond(r[0], r[5], 1));
    std::vector<KxAtomBase*> p = Ring(mol, 5);
    links.push_back(mol.NewBond(r[2], p[0], 1));
    if (previous) links.push_back(mol.NewBond(previous, r[7], 1));
    previous = p[2];
  }
  KxPerceiveRings(mol);
  ASSERT_EQ(mol.NumAtoms(), 45000u);
  std::vector<unsigned> atomSizes(7, 0), bondSizes(7, 0);
  for (KxAtomBase* a : Atoms(mol)) ++atomSizes[KxAtomGetSmallestRingSize(*a)];
  unsigned atMostFive = 0, atMostSix = 0;
  for (KxBondBase* b : Bonds(mol)) {
    ++bondSizes[KxBondGetSmallestRingSize(*b)];
    atMostFive += b->IsInRing() && KxBondSmallestRingAtMost(*b, 5);
    atMostSix += b->IsInRing() && KxBondSmallestRingAtMost(*b, 6);
  }
  EXPECT_EQ(atomSizes, (std::vector<unsigned>{0, 0, 0, 0, 0, 15000, 30000}));
  EXPECT_EQ(bondSizes, (std::vector<unsigned>{6000 - 1, 0, 0, 0, 0, 15000, 33000}));
  EXPECT_EQ(atMostFive, 15000u);
  EXPECT_EQ(atMostSix, 48000u);
  for (KxBondBase* b : fusions) EXPECT_EQ(KxBondGetSmallestRingSize(*b), 6u);
  for (KxBondBase* b : links) ASSERT_FALSE(b->IsInRing());
}

TEST(Rings, PerceptionIsCachedUntilTheGraphChanges) {
  KxDefaultMol mol;
  KxAtomBase* lone = mol.NewAtom(6);
  std::vector<KxAtomBase*> c = Ring(mol, 5);
  mol.DeleteBond(Bonds(mol)[0]);
  KxPerceiveRings(mol);
  EXPECT_FALSE(lone->IsInRing());
  for (KxAtomBase* a : c) EXPECT_FALSE(a->IsInRing());
  c[0]->SetInRing(true);  // no recomputation while bit 1 stands
  KxPerceiveRings(mol);
  EXPECT_TRUE(c[0]->IsInRing());
  mol.NewBond(c[0], c[1], 1);
  KxPerceiveRings(mol);
  for (KxAtomBase* a : c) EXPECT_TRUE(a->IsInRing());
  EXPECT_FALSE(lone->IsInRing());
}

TEST(Rings, HugeChainsAndSheetsNeedNoDeepStack) {
  // 100,000-atom ring: a recursive search would need one frame per atom.
  KxDefaultMol big;
  std::vector<KxAtomBase*> r = Ring(big, 100000);
  KxPerceiveRings(big);
  EXPECT_TRUE(r[50000]->IsInRing());
  EXPECT_EQ(KxBondGetSmallestRingSize(*Bonds(big)[7]), 100000u);
  std::vector<unsigned> labels = Labels(big);
  EXPECT_EQ(KxLabelRingSystems(big, labels.data()), 1u);
  EXPECT_EQ(KxLabelComponents(big, labels.data()), 1u);
  // A square 300 x 300 grid: one ring system of 90,000 atoms.
  KxDefaultMol grid;
  const unsigned n = 300;
  std::vector<KxAtomBase*> g;
  for (unsigned i = 0; i < n * n; ++i) g.push_back(grid.NewAtom(6));
  for (unsigned i = 0; i < n; ++i)
    for (unsigned j = 0; j < n; ++j) {
      if (j + 1 < n) grid.NewBond(g[i * n + j], g[i * n + j + 1], 1);
      if (i + 1 < n) grid.NewBond(g[i * n + j], g[(i + 1) * n + j], 1);
    }
  KxPerceiveRings(grid);
  std::vector<unsigned> gl = Labels(grid);
  EXPECT_EQ(KxLabelRingSystems(grid, gl.data()), 1u);
  EXPECT_EQ(KxAtomGetSmallestRingSize(*g[n * n / 2]), 4u);
}

TEST(Components, SetDataString) {
  KxDefaultMol mol;
  EXPECT_TRUE(KxSetDataString(mol, "CIFName", "first"));
  EXPECT_TRUE(KxSetDataString(mol, "CIFName", "second"));
  EXPECT_EQ(mol.GetData<std::string>("CIFName"), "second");
}

}  // namespace rings_test
