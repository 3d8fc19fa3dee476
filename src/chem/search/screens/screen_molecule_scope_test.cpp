// The screens of every registered type made together under one KxScreenMoleculeScope, in every
// order of the types, against each type made alone on a fresh molecule: WEHI molecules and the
// molecules that make the searches explode, whose grid-shaped one warns from its ring searches.
#include "chem/search/screen_molecule_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_type.h"
#include "chem/search/screen_worst_cases.h"
#include "chem/search/screens/screen_type_registry.h"
#include "system/string_split.h"

namespace screen_molecule_scope_test {

using namespace KxChem;
using Creators = std::vector<const KxSubSearchScreenCreatorBase*>;

Creators RegisteredCreators() {
  Creators out;
  for (const auto& c : KxGetScreenTypeRegistry().GetCreators()) out.push_back(c.get());
  return out;
}

std::string ScreenText(const KxSubSearchScreenCreatorBase& creator, const KxMolBase& mol) {
  KxSubSearchScreen screen;
  EXPECT_TRUE(creator.SetMoleculeScreen(screen, mol));
  std::string text;
  screen.ToText(text);
  return text;
}

// Molecule n of the set, freshly made and prepared (every creator prepares alike).
using MakeMolecule = std::unique_ptr<KxDefaultMol> (*)(size_t n);

std::vector<std::string>& WehiSample() {
  static std::vector<std::string> smiles = [] {
    std::ifstream in("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv");
    std::vector<std::string> out, fields;
    std::string line;
    for (size_t i = 0; std::getline(in, line); ++i)
      if (i % 97 == 0 && KxSystem::KxSplitQuoted(line, fields, ',', '"') && !fields.empty()) out.push_back(fields[0]);
    return out;
  }();
  return smiles;
}

std::unique_ptr<KxDefaultMol> Wehi(size_t n) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxParseSmilesOptions options;
  options.Quiet = true;
  EXPECT_TRUE(KxParseSmiles(*mol, WehiSample()[n], options)) << WehiSample()[n];
  return mol;
}

std::unique_ptr<KxDefaultMol> WorstCase(size_t n) { return std::move(KxScreenWorstCases::All()[n].second); }

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines;
  KxSystem::KxTokenize(text, lines, "\n", true);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// For each molecule, each type alone and then every order of the types under one scope: the
// screens must agree. A search a later type would run again is answered from what an earlier one
// found, so together the warnings of searches cut at their cap are among those alone; the
// grid-shaped molecule (sameWarnings) shares no ring search and warns as alone.
void ExpectTogetherAsAlone(size_t count, MakeMolecule make, size_t sameWarnings = ~size_t(0)) {
  const Creators creators = RegisteredCreators();
  ASSERT_EQ(creators.size(), 3u);
  for (size_t n = 0; n < count; ++n) {
    std::vector<std::string> alone;
    std::string aloneOutput;
    for (const KxSubSearchScreenCreatorBase* creator : creators) {
      auto mol = make(n);
      creator->PrepareMolecule(*mol);
      testing::internal::CaptureStderr();
      alone.push_back(ScreenText(*creator, *mol));
      aloneOutput += testing::internal::GetCapturedStderr();
    }
    const std::vector<std::string> aloneWarnings = SortedLines(aloneOutput);
    std::vector<size_t> order(creators.size());
    std::iota(order.begin(), order.end(), 0);
    do {
      auto mol = make(n);
      creators.front()->PrepareMolecule(*mol);
      std::vector<std::string> together(creators.size());
      testing::internal::CaptureStderr();
      {
        const KxScreenMoleculeScope scope(*mol);
        for (const size_t c : order) together[c] = ScreenText(*creators[c], *mol);
      }
      const std::vector<std::string> warnings = SortedLines(testing::internal::GetCapturedStderr());
      for (size_t c = 0; c < creators.size(); ++c)
        EXPECT_EQ(together[c], alone[c]) << "molecule " << n << ", type "
                                         << creators[c]->GetScreenType()->GetTypeID() << ", first type "
                                         << creators[order[0]]->GetScreenType()->GetTypeID();
      if (n == sameWarnings) EXPECT_EQ(warnings, aloneWarnings) << "molecule " << n;
      else
        EXPECT_TRUE(std::includes(aloneWarnings.begin(), aloneWarnings.end(), warnings.begin(), warnings.end()))
            << "molecule " << n;
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(ScreenMoleculeScope, WehiScreensTogetherAsAlone) {
  ASSERT_GT(WehiSample().size(), 100u);
  ExpectTogetherAsAlone(WehiSample().size(), Wehi);
}

TEST(ScreenMoleculeScope, WorstCaseScreensTogetherAsAlone) {
  const size_t count = KxScreenWorstCases::All().size();
  // The last, the grid, warns from its ring searches under every type.
  const size_t grid = count - 1;
  ASSERT_EQ(KxScreenWorstCases::All()[grid].first, "121-atom grid");
  for (const auto& creator : KxGetScreenTypeRegistry().GetCreators()) {
    auto mol = WorstCase(grid);
    creator->PrepareMolecule(*mol);
    testing::internal::CaptureStderr();
    ScreenText(*creator, *mol);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "") << "type " << creator->GetScreenType()->GetTypeID();
  }
  ExpectTogetherAsAlone(count, WorstCase, grid);
}

// A scope on another molecule in between keeps the screens apart: each answers for its own.
TEST(ScreenMoleculeScope, ScopesOnOtherMoleculesNest) {
  const Creators creators = RegisteredCreators();
  auto first = Wehi(1), second = Wehi(2);
  creators.front()->PrepareMolecule(*first);
  creators.front()->PrepareMolecule(*second);
  std::vector<std::string> alone;
  for (const auto* creator : creators) alone.push_back(ScreenText(*creator, *first) + ScreenText(*creator, *second));
  const KxScreenMoleculeScope outer(*first);
  for (size_t c = 0; c < creators.size(); ++c) {
    std::string text = ScreenText(*creators[c], *first);
    {
      const KxScreenMoleculeScope inner(*second);
      text += ScreenText(*creators[c], *second);
    }
    EXPECT_EQ(text, alone[c]) << "type " << creators[c]->GetScreenType()->GetTypeID();
  }
}

// A scope that closes after its thread's own objects are gone (in the destructor of a thread-local
// object the thread made before it screened anything) frees what it found rather than handing it
// to a spare slot that no longer exists, which the sanitized build's leak check would report; the
// screens made under it are those made alone.
TEST(ScreenMoleculeScope, ScopeClosedAfterTheThreadsObjects) {
  const Creators creators = RegisteredCreators();
  std::vector<std::string> alone, together;
  {
    auto mol = Wehi(3);
    creators.front()->PrepareMolecule(*mol);
    for (const auto* creator : creators) alone.push_back(ScreenText(*creator, *mol));
  }
  std::thread([&] {
    struct Late {
      std::unique_ptr<KxDefaultMol> mol;
      std::unique_ptr<KxScreenMoleculeScope> scope;
    };
    thread_local Late late;
    late.mol = Wehi(3);
    creators.front()->PrepareMolecule(*late.mol);
    late.scope = std::make_unique<KxScreenMoleculeScope>(*late.mol);
    for (const auto* creator : creators) together.push_back(ScreenText(*creator, *late.mol));
  }).join();
  EXPECT_EQ(together, alone);
}

}  // namespace screen_molecule_scope_test
