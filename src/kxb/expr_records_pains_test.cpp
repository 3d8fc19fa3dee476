// rdkit-data's 480 PAINS queries, parsed as the substructure search parses them, through the
// query records: those without recursive atoms read back with the same hits on the first 1,000
// WEHI molecules; the 61 with recursive atoms ("$(...)") are the known difference, a recursive
// atom having no stored form.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/expr_test_util.h"
#include "chem/search/sub_search.h"
#include "kxb/query_records_test_util.h"
#include "system/string_split.h"

namespace KxSystem {
namespace expr_records_pains_test {

using namespace KxChem;

std::vector<std::string> FirstFields(const char* path, size_t limit) {
  std::ifstream in(path);
  std::vector<std::string> out, fields;
  std::string line;
  while (out.size() < limit && std::getline(in, line))
    if (KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) out.push_back(fields[0]);
  return out;
}

std::vector<std::string> Trees(const KxQMolBase& query) {
  std::vector<std::string> trees;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) trees.push_back(KxChemTest::Dump(a->GetExpr()));
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) trees.push_back(KxChemTest::Dump(b->GetExpr()));
  return trees;
}

TEST(ExprRecordsPains, QueriesWithoutRecursiveAtomsReadBackWithTheSameHits) {
  std::vector<std::unique_ptr<KxDefaultMol>> targets;
  KxParseSmilesOptions options;
  options.Quiet = true;
  for (const std::string& smiles : FirstFields("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv", 1000)) {
    auto mol = std::make_unique<KxDefaultMol>();
    if (KxParseSmiles(*mol, smiles, options)) targets.push_back(std::move(mol));
  }
  ASSERT_GT(targets.size(), 990u);
  const std::vector<std::string> pains = FirstFields("/usr/share/RDKit/Data/Pains/wehi_pains.csv", 1000);
  ASSERT_EQ(pains.size(), 480u);

  unsigned plain = 0, recursive = 0, hits = 0;
  for (const std::string& text : pains) {
    KxDefaultQMol query;
    ASSERT_TRUE(KxParseSmarts(query, text.c_str(), 3)) << text;
    bool written = false;
    const std::string bytes = kxb_test::WrittenQuery(query, &written);
    ASSERT_TRUE(written) << text;
    KxDefaultQMol back;
    KXBReturn status;
    {
      KxChemTest::QuietWarnings quiet;
      status = kxb_test::ReadQuery(bytes, back);
    }
    ASSERT_EQ(status, KXBSuccess) << text;
    if (text.find("$(") != std::string::npos) {
      ++recursive;
      EXPECT_NE(Trees(back), Trees(query)) << "a recursive atom now has a stored form: " << text;
      continue;
    }
    ++plain;
    // Fused nodes come back as the tests they stand for: the trees differ, the hits may not.
    for (const std::string& tree : Trees(back)) ASSERT_NE(tree, "null") << text;
    KxSubSearch before(query), after(back);
    before.SetHydrogenHints(false);
    after.SetHydrogenHints(false);
    for (const auto& target : targets) {
      const bool hit = before.SingleMatch(*target);
      EXPECT_EQ(after.SingleMatch(*target), hit) << text << " on " << target->GetTitle();
      hits += hit;
    }
  }
  EXPECT_EQ(plain, 419u);
  EXPECT_EQ(recursive, 61u);
  EXPECT_GT(hits, 0u);
  std::cout << "PAINS hits on the first " << targets.size() << " WEHI molecules: " << hits << "\n";
}

}  // namespace expr_records_pains_test
}  // namespace KxSystem
