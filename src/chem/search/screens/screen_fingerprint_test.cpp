// Whole screens pinned: a fingerprint of the molecule screens of 13 WEHI molecules (every 800th
// of rdkit-data's set) and of the query screens of 10 seeded WEHI fragments, for the Molecule,
// MDL and SMARTS screen types. The bit-by-name tables test features one at a time; this catches
// a change anywhere in a screen, as a speed-up that must not change a bit would make it.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../bench/fragment_lines.h"

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screens/screen_type_registry.h"
#include "system/string_split.h"

namespace screen_fingerprint_test {

using namespace KxChem;

// Fragments of the WEHI molecules as bench/wehi_fragments.py writes them (seed 20261216, every
// fiftieth of the first 500), each built as a query under both option sets of its type.
const char* const kFragments[] = {
    "frag 6:0 6:0 6:0 6:0 6:0 7:0 6:0 6:0 7:0 16:0 | 9-7-1 7-8-a 8-6-a 6-0-a 0-5-a 0-1-a 1-2-a 2-3-a 3-4-a 5-7-a 4-6-a",
    "frag 7:0 6:0 7:0 6:0 | 1-0-a 0-3-a 2-1-a",
    "frag 6:0 6:0 6:0 6:0 6:0 | 3-1-1 1-2-a 4-0-a 0-1-a",
    "frag 6:0 7:0 7:0 6:0 6:0 6:0 6:0 6:0 | 2-3-a 3-4-a 4-5-a 5-7-a 4-1-a 1-0-a 6-3-a 0-2-a",
    "frag 6:0 6:0 6:0 16:0 8:0 8:0 | 3-5-2 3-4-2 3-2-1 2-1-1 1-0-1",
    "frag 7:0 6:0 7:0 6:0 6:0 6:0 8:0 | 6-2-1 2-1-2 1-0-1 1-3-1 5-4-a 4-3-a",
    "frag 6:0 6:0 7:0 6:0 6:0 8:0 6:0 6:0 7:0 | 2-6-1 3-0-1 0-1-1 3-7-1 7-8-a 2-4-1 4-5-2 1-2-1",
    "frag 6:0 7:0 6:0 6:0 6:0 8:0 6:0 6:0 7:0 6:0 | 9-7-a 7-0-a 0-3-a 3-6-a 0-1-1 1-2-1 2-5-2 2-4-1 4-8-1",
    "frag 6:0 6:0 6:0 6:0 6:0 7:0 6:0 8:0 6:0 6:0 | 5-4-1 4-0-1 0-1-2 1-2-1 2-7-a 6-3-a 5-9-1 5-8-1 3-2-a",
    "frag 6:0 6:0 7:0 | 2-0-a 0-1-a",
};

std::vector<std::string> EveryEightHundredthWehiSmiles() {
  std::ifstream in("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv");
  std::vector<std::string> out, fields;
  std::string line;
  for (size_t i = 0; std::getline(in, line); ++i)
    if (i % 800 == 0 && KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) out.push_back(fields[0]);
  return out;
}

// FNV-1a over the texts, each ended by a newline.
uint64_t Fingerprint(const std::vector<std::string>& texts) {
  uint64_t h = 14695981039346656037ull;
  for (const std::string& text : texts)
    for (const char c : text + "\n") h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return h;
}

std::vector<std::string> MoleculeScreenTexts(const KxSubSearchScreenCreatorBase& creator) {
  std::vector<std::string> texts;
  KxParseSmilesOptions options;
  options.Quiet = true;
  for (const std::string& smiles : EveryEightHundredthWehiSmiles()) {
    KxDefaultMol mol;
    EXPECT_TRUE(KxParseSmiles(mol, smiles, options)) << smiles;
    creator.PrepareMolecule(mol);
    KxSubSearchScreen screen;
    EXPECT_TRUE(creator.SetMoleculeScreen(screen, mol));
    texts.emplace_back();
    screen.ToText(texts.back());
  }
  return texts;
}

// The atom and bond options the soundness checks build fragments under, by type.
std::vector<std::pair<unsigned, unsigned>> QueryOptions(uint32_t type) {
  if (type == 1) return {{0x01000208u, 0x01100000u}, {0x208u, 0x00100000u}};
  return {{0x208u, 0x01100000u}, {0x1208u, 0x01100000u}};
}

std::vector<std::string> QueryScreenTexts(const KxSubSearchScreenCreatorBase& creator, uint32_t type) {
  std::vector<std::string> texts;
  for (const char* line : kFragments) {
    const std::unique_ptr<KxDefaultMol> fragment = KxFragments::ParseFragment(line);
    EXPECT_NE(fragment, nullptr) << line;
    if (!fragment) continue;
    for (const auto& [atoms, bonds] : QueryOptions(type)) {
      KxDefaultQMol query(*fragment);
      query.BuildQueryExprs(atoms, bonds);
      EXPECT_TRUE(creator.CheckQuery(query, nullptr)) << line;
      creator.PrepareQuery(query);
      KxSubSearchScreen screen;
      EXPECT_TRUE(creator.SetQueryScreen(screen, query));
      texts.emplace_back();
      screen.ToText(texts.back());
    }
  }
  return texts;
}

TEST(ScreenFingerprint, WholeScreensOfEveryType) {
  struct Case {
    uint32_t type;
    uint64_t molecules;
    uint64_t queries;
  };
  const Case cases[] = {
      {1, 0x58072025e73bbbe1ull, 0xa378d1122ab1f568ull},
      {2, 0xd2983393dabfbfbbull, 0xead6acbb117e6796ull},
      {3, 0x7ae71e17c30652c6ull, 0x1a47753d55dedf2cull},
  };
  for (const Case& c : cases) {
    const KxSubSearchScreenCreatorBase* creator = KxGetScreenTypeRegistry().FindCreator(c.type);
    ASSERT_NE(creator, nullptr);
    const std::vector<std::string> molecules = MoleculeScreenTexts(*creator);
    ASSERT_EQ(molecules.size(), 13u);
    EXPECT_EQ(Fingerprint(molecules), c.molecules) << "type " << c.type << " molecule screens";
    const std::vector<std::string> queries = QueryScreenTexts(*creator, c.type);
    ASSERT_EQ(queries.size(), 20u);
    EXPECT_EQ(Fingerprint(queries), c.queries) << "type " << c.type << " query screens";
  }
}

}  // namespace screen_fingerprint_test
