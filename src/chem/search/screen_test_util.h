// Test helpers for the screens: molecules prepared as the screen creators prepare them,
// one-atom queries of recursive SMARTS, and the names of a creator's set bits.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chem/model/has_idx.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/search/match_target.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screen_graph_shape.h"
#include "chem/search/search_test_util.h"

namespace KxChemTest {

// Hydrogens folded into their neighbours, rings and model-2 aromaticity.
inline std::unique_ptr<KxDefaultMol> Prepared(const std::string& smiles) {
  auto mol = Smiles(smiles);
  KxSuppressHydrogens(*mol, false, false, false);
  KxPerceiveRings(*mol);
  KxAssignAromaticFlags(*mol, KxAromaticityCorvane, true, 0, false);
  return mol;
}

// A query of exact elements and bond orders (aromatic bonds as aromatic) with rings perceived.
inline std::unique_ptr<KxDefaultQMol> ElementQuery(const std::string& smiles, unsigned atoms = 0x200,
                                                   unsigned bonds = 0x01100000) {
  auto query = Query(smiles, atoms, bonds);
  KxPerceiveRings(*query);
  return query;
}

// A SMARTS query (ring and minimum-degree passes) with the rings of its graph perceived, as
// the creators prepare queries.
inline std::unique_ptr<KxDefaultQMol> SmartsQuery(const std::string& smarts) {
  auto query = std::make_unique<KxDefaultQMol>();
  EXPECT_TRUE(KxParseRegisteredSmarts(*query, smarts.c_str(), 3)) << smarts;
  KxPerceiveRings(*query);
  return query;
}

// The atom of index idx (it must exist).
inline const KxAtomBase& AtomAt(const KxMolBase& mol, unsigned idx) {
  return *mol.GetAtom(KxHasIdx<KxAtomBase>(idx));
}

// $(smiles) as a node that owns a search on the element query of smiles.
inline KxExprBase* RecursNode(const std::string& smiles) {
  return new KxRecursExpr(new KxSubSearch(*ElementQuery(smiles)));
}

// Joins the nodes (taken) left to right under And (or Or).
inline KxExprBase* Join(bool conjunction, const std::vector<KxExprBase*>& nodes) {
  KxExprBase* tree = nodes.front();
  for (size_t i = 1; i < nodes.size(); ++i)
    tree = conjunction ? static_cast<KxExprBase*>(new KxAndExpr(tree, nodes[i])) : new KxOrExpr(tree, nodes[i]);
  return tree;
}

// A one-atom query whose atom carries expr (taken).
inline std::unique_ptr<KxDefaultQMol> OneAtomQuery(KxExprBase* expr) {
  Tree owned(expr);
  auto query = std::make_unique<KxDefaultQMol>();
  static_cast<KxQAtomBase*>(query->NewAtom(0))->SetExpr(*owned);
  return query;
}

inline std::vector<unsigned> OnBits(const KxSystem::KxBitVector& s) {
  std::vector<unsigned> out;
  for (unsigned i = 0; i < s.GetSize(); ++i)
    if (s.IsBitOn(i)) out.push_back(i);
  return out;
}

// The creator's registered names by bit (bitOrder: its bit-order table).
inline std::map<int, std::string> FeatureNamesByBit(const KxSubSearchScreenCreatorBase& creator,
                                                    const int32_t* bitOrder) {
  const std::vector<std::string> names = creator.GetBitRegistry().GetNames();
  std::map<int, std::string> byBit;
  for (size_t p = 0; p < names.size(); ++p) byBit[bitOrder[p]] = names[p];
  return byBit;
}

// The names of the screen's set bits; "unregistered" stands for a bit no name owns.
inline std::set<std::string> OnFeatureNames(const KxSubSearchScreen& screen, const std::map<int, std::string>& byBit) {
  std::set<std::string> names;
  for (unsigned bit : OnBits(screen)) names.insert(byBit.count(bit) ? byBit.at(bit) : "unregistered");
  return names;
}

// The names set in the molecule screen of smiles, prepared by the creator.
inline std::set<std::string> MoleculeFeatureNames(const KxSubSearchScreenCreatorBase& creator,
                                                  const std::map<int, std::string>& byBit,
                                                  const std::string& smiles) {
  auto mol = Smiles(smiles);
  EXPECT_TRUE(creator.PrepareMolecule(*mol));
  KxSubSearchScreen screen;
  EXPECT_TRUE(creator.SetMoleculeScreen(screen, *mol));
  EXPECT_EQ(screen.GetSize(), 896u);
  return OnFeatureNames(screen, byBit);
}

// Asks the questions first to last, or last to first, each answer at its question's place.
template <class Answer>
std::vector<Answer> AskInOrder(const std::vector<std::function<Answer()>>& questions, bool reversed) {
  std::vector<Answer> answers(questions.size());
  for (size_t k = 0; k < questions.size(); ++k) {
    const size_t i = reversed ? questions.size() - 1 - k : k;
    answers[i] = questions[i]();
  }
  return answers;
}

// For each molecule, prepared and as parsed: ask(mol, reversed) under a screen target scope, with
// and without a match scope's view and in both question orders, answers as without a scope.
template <class Ask>
void ExpectAnswersUnderAScope(const std::vector<const char*>& smiles, Ask ask) {
  for (const char* text : smiles)
    for (const bool prepared : {true, false}) {
      auto mol = prepared ? Prepared(text) : Smiles(text);
      const auto plain = ask(*mol, false);
      for (const bool view : {false, true}) {
        std::unique_ptr<KxMatchTargetScope> match;
        if (view) match = std::make_unique<KxMatchTargetScope>(*mol);
        const KxScreenTargetScope scope(*mol);
        ASSERT_TRUE(KxFindScreenTargetFacts(*mol)->graph.IsPlain()) << text;
        for (const bool reversed : {false, true})
          EXPECT_EQ(ask(*mol, reversed), plain) << text << " prepared " << prepared << " view " << view;
      }
    }
}

}  // namespace KxChemTest
