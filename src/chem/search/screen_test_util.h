// Test helpers for the screens: molecules prepared as the screen creators prepare them,
// one-atom queries of recursive SMARTS, and the names of a creator's set bits.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chem/model/has_idx.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/hydrogen_suppression.h"
#include "chem/search/screen.h"
#include "chem/search/screen_bit_registry.h"
#include "chem/search/screen_creator_base.h"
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

}  // namespace KxChemTest
