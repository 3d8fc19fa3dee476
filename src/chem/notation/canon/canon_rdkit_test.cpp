// Symmetry classes (InitRanks, no tie-breaking) of WEHI's heavy atoms against RDKit's
// CanonicalRankAtoms(breakTies=False, includeChirality=False): the partitions agree on every
// molecule, so no difference is listed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <sstream>

#include "chem/notation/canon/canon_test_util.h"

using namespace KxCanonTest;

namespace {

// RDKit's ranks of every molecule, by id: heavy atoms in SMILES order.
std::map<std::string, std::vector<int>> RdkitClasses() {
  const std::string script = testing::TempDir() + "kx_canon_rdkit_classes_" + std::to_string(getpid()) + ".py";
  {
    std::ofstream out(script);
    out << "import csv\n"
           "from rdkit import Chem, RDLogger\n"
           "RDLogger.DisableLog('rdApp.*')\n"
           "for row in csv.reader(open('/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv')):\n"
           "    m = Chem.MolFromSmiles(row[0])\n"
           "    if m is not None:\n"
           "        ranks = Chem.CanonicalRankAtoms(m, breakTies=False, includeChirality=False)\n"
           "        print(row[1], ' '.join(map(str, ranks)))\n";
  }
  std::map<std::string, std::vector<int>> out;
  FILE* p = popen(("/usr/bin/python3 " + script).c_str(), "r");
  if (!p) return out;
  char line[8192];
  while (std::fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string id;
    in >> id;
    int r;
    while (in >> r) out[id].push_back(r);
  }
  pclose(p);
  std::remove(script.c_str());
  return out;
}

// Our symmetry classes of the heavy atoms in atom order, as symmetry perception ranks them.
std::vector<int> OurClasses(const KxMolBase& mol) {
  KxCanonRanker r(mol, 0);
  r.MarkImplicitHydrogens(true, false, false);
  std::vector<KxAtomBase*> ranked;
  for (KxAtomBase* a : Atoms(mol))
    if (r.AtomRecord(*a).mark != KxCanonFoldedHydrogen) ranked.push_back(a);
  r.SetRankedAtoms(ranked);
  r.InitRanks();
  std::vector<int> out;
  for (KxAtomBase* a : Atoms(mol))
    if (!a->IsHydrogen()) out.push_back(r.GetRank(*a));
  return out;
}

bool SamePartition(const std::vector<int>& a, const std::vector<int>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    for (size_t j = i + 1; j < a.size(); ++j)
      if ((a[i] == a[j]) != (b[i] == b[j])) return false;
  return true;
}

}  // namespace

TEST(CanonRdkit, WehiSymmetryClassesMatchRdkit) {
  std::map<std::string, std::vector<int>> peer = RdkitClasses();
  ASSERT_GT(peer.size(), 9900u) << "python3-rdkit gave no ranks";
  std::map<std::string, std::string> differing;
  for (const Entry& e : WehiMolecules()) {
    auto it = peer.find(e.id);
    if (it == peer.end()) continue;
    auto mol = Parse(e.smiles);
    if (!SamePartition(OurClasses(*mol), it->second)) differing[e.id] = e.smiles;
  }
  EXPECT_EQ(differing, (std::map<std::string, std::string>()));
}
