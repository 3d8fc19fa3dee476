// Trees drawn from molecules: the element classes on small molecules, the order of the terms,
// bond options, stereo, the source tag, the option tables, and every atom and bond of three PDB
// entries accepting its own tree.
#include "chem/search/query_exprs_from_mol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_factory.h"
#include "chem/search/expr_test_util.h"
#include "chem/search/query_expr_options.h"
#include "chem/search/query_tags.h"

namespace KxChemTest {
namespace query_exprs_from_mol_test {

using O = KxQueryExprOptions;

// Parses the SMILES, copies it into a query and dumps the built trees, so entry i belongs to the
// i-th atom written. Bond options are 0 to isolate the atom terms. EXPECT is used because gtest's
// ASSERT macros need a void function.
std::vector<std::string> AtomTrees(const std::string& smiles, unsigned atomOptions) {
  auto mol = Smiles(smiles);
  KxDefaultQMol query(*mol);
  EXPECT_TRUE(query.BuildQueryExprs(atomOptions, 0));
  return AtomDumps(query);
}

// The mirror of AtomTrees for bonds: atom options are 0, and the dumps follow the molecule's bond
// order.
std::vector<std::string> BondTrees(const std::string& smiles, unsigned bondOptions) {
  auto mol = Smiles(smiles);
  KxDefaultQMol query(*mol);
  EXPECT_TRUE(query.BuildQueryExprs(0, bondOptions));
  return BondDumps(query);
}

using Dumps = std::vector<std::string>;
// Dump text of a plain carbon and a plain oxygen test; the expectations compare whole strings, so
// a change in Dump's format breaks them too.
const char* C = "Elem(6)";
const char* Ox = "Elem(8)";

// The tag check matters even here: a build without options still marks the query as drawn from a
// molecule.
TEST(QueryExprsFromMol, NoOptionsGiveTheConstantEverywhere) {
  auto mol = Smiles("c1ccccc1C(=O)[O-]");
  KxDefaultQMol query(*mol);
  EXPECT_TRUE(query.BuildQueryExprs(0, 0));
  for (const std::string& d : AtomDumps(query)) EXPECT_EQ(d, "Const");
  for (const std::string& d : BondDumps(query)) EXPECT_EQ(d, "Const");
  EXPECT_EQ(query.GetData<unsigned>(KxSystem::KxGetTag(KxGetQuerySourceTagName())), 1u);
  // EqHalogen without AtomicNumber adds nothing.
  EXPECT_EQ(AtomTrees("CCl", O::EqHalogen), (Dumps{"Const", "Const"}));
}

TEST(QueryExprsFromMol, ElementClassesOfOxoCentres) {
  const unsigned Z = O::AtomicNumber;
  // Acetone: the carbonyl carbon, with two carbon neighbours and one oxygen of total degree 1.
  EXPECT_EQ(AtomTrees("CC(=O)C", Z), (Dumps{C, C, Ox, C}));
  // A widened class names the atom's own element first and its alternatives after it: 6 then 16
  // for this carbon, 16 then 6 for the sulfone sulfur below. The methyl carbons, having no such
  // oxygen, keep the plain test.
  EXPECT_EQ(AtomTrees("CC(=O)C", Z | O::EqKetoneSulfoneRoot), (Dumps{C, "Or(Elem(6),Elem(16))", Ox, C}));
  // Acetic acid's carboxyl carbon is an oxo-acid centre; methyl acetate's carbonyl carbon is not.
  EXPECT_EQ(AtomTrees("CC(=O)O", Z | O::EqCPSAcidRoot), (Dumps{C, "Or(Or(Elem(6),Elem(15)),Elem(16))", Ox, Ox}));
  // The ester oxygen has two heavy neighbours, so the count at the carbonyl carbon is 1, below the
  // 2 that carbon needs.
  EXPECT_EQ(AtomTrees("CC(=O)OC", Z | O::EqCPSAcidRoot), (Dumps{C, C, Ox, Ox, C}));
  // Methanesulfonic acid: three oxygens of heavy degree 1 on sulfur; a sulfone has two.
  EXPECT_EQ(AtomTrees("CS(=O)(=O)O", Z | O::EqCPSAcidRoot),
            (Dumps{C, "Or(Or(Elem(16),Elem(6)),Elem(15))", Ox, Ox, Ox}));
  // Two oxygens fall short of the three an acid sulfur needs, so the acid option leaves this atom
  // alone, while the ketone and sulfone option on the next line widens it.
  EXPECT_EQ(AtomTrees("CS(=O)(=O)C", Z | O::EqCPSAcidRoot), (Dumps{C, "Elem(16)", Ox, Ox, C}));
  EXPECT_EQ(AtomTrees("CS(=O)(=O)C", Z | O::EqKetoneSulfoneRoot), (Dumps{C, "Or(Elem(16),Elem(6))", Ox, Ox, C}));
  // Classes accumulate on one atom: the sulfone root adds carbon, then EqONS adds nitrogen and
  // oxygen. Sulfur belongs to EqONS as well but is not repeated.
  EXPECT_EQ(AtomTrees("CS(=O)(=O)C", Z | O::EqKetoneSulfoneRoot | O::EqONS)[1],
            "Or(Or(Or(Elem(16),Elem(6)),Elem(7)),Elem(8))");
  // The acid class already holds phosphorus, so EqPS adds no second Elem(15); the tree equals the
  // one the acid option gives alone.
  EXPECT_EQ(AtomTrees("CS(=O)(=O)O", Z | O::EqCPSAcidRoot | O::EqPS)[1], "Or(Or(Elem(16),Elem(6)),Elem(15))");
  EXPECT_EQ(AtomTrees("CS(=O)(=O)C", Z | O::EqPS)[1], "Or(Elem(16),Elem(15))");
  // For phosphorus the two alternatives are paired first and hang on the right, unlike the
  // left-deep trees of carbon and sulfur. The dump records that shape, so regrouping the terms
  // fails here even though the meaning is the same.
  EXPECT_EQ(AtomTrees("OP(=O)(O)O", Z | O::EqCPSAcidRoot)[1], "Or(Elem(15),Or(Elem(6),Elem(16)))");
  // This phosphorus has no oxygen neighbours, so the acid option does not apply and EqPS alone
  // supplies the sulfur alternative.
  EXPECT_EQ(AtomTrees("CP(C)C", Z | O::EqCPSAcidRoot | O::EqPS)[1], "Or(Elem(15),Elem(16))");
}

TEST(QueryExprsFromMol, OtherElementClasses) {
  const unsigned Z = O::AtomicNumber;
  // Atom 0 is the aliphatic methyl carbon and is widened; atom 1 is an aromatic ring carbon and
  // keeps its plain element test.
  EXPECT_EQ(AtomTrees("Cc1ccccc1", Z | O::EqCAliphaticONS)[0], "Or(Or(Or(Elem(6),Elem(8)),Elem(7)),Elem(16))");
  EXPECT_EQ(AtomTrees("Cc1ccccc1", Z | O::EqCAliphaticONS)[1], C);
  EXPECT_EQ(AtomTrees("CCl", Z | O::EqCHalogen), (Dumps{"Or(Elem(6),Halogen)", "Elem(17)"}));
  // EqCHalogen widens the carbon but leaves chlorine at Elem(17), as the line above shows; it
  // takes EqHalogen to turn the chlorine itself into the class test.
  EXPECT_EQ(AtomTrees("CCl", Z | O::EqHalogen | O::EqCHalogen), (Dumps{"Or(Elem(6),Halogen)", "Halogen"}));
  // Sodium counts as a metal here; arsenic does not and keeps its element number.
  EXPECT_EQ(AtomTrees("[Na+].[Cl-].[As]", Z | O::EqMetal), (Dumps{"Metal", "Elem(17)", "Elem(33)"}));
  EXPECT_EQ(AtomTrees("CO.CN", Z | O::EqON), (Dumps{C, "Or(Elem(8),Elem(7))", C, "Or(Elem(7),Elem(8))"}));
  // With both options set the wider class wins, and oxygen and nitrogen each appear once.
  EXPECT_EQ(AtomTrees("CO.CN", Z | O::EqON | O::EqONS)[1], "Or(Or(Elem(8),Elem(7)),Elem(16))");
  EXPECT_EQ(AtomTrees("CO.CN", Z | O::EqONS)[3], "Or(Or(Elem(7),Elem(8)),Elem(16))");
  // EqAromatic drops the element of ring atoms, the nitrogen included, and EqNotAromatic does the
  // reverse. Index 4 below is the ring nitrogen, which then keeps Elem(7) while the methyl carbon
  // becomes Const.
  EXPECT_EQ(AtomTrees("Cc1ccncc1", Z | O::EqAromatic), (Dumps{C, "Const", "Const", "Const", "Const", "Const", "Const"}));
  EXPECT_EQ(AtomTrees("Cc1ccncc1", Z | O::EqNotAromatic)[0], "Const");
  EXPECT_EQ(AtomTrees("Cc1ccncc1", Z | O::EqNotAromatic)[4], "Elem(7)");
  // A wild-card atom gets the constant, and later terms join it.
  EXPECT_EQ(AtomTrees("*C", Z)[0], "Const");
  EXPECT_EQ(AtomTrees("*C", Z | O::Aromaticity)[0], "And(Const,Arom(0))");
}

TEST(QueryExprsFromMol, TermsFollowTheirFixedOrderLeftDeep) {
  auto mol = Smiles("[13CH2-]C=O");
  // These properties are set by hand, and before the query is made, because the query copies them
  // from the molecule; set later, they would not reach the trees.
  KxAtomBase* atom = Items(mol->GetAtoms())[0];
  atom->SetHyb(3);
  atom->SetIntType(12);
  atom->SetSymmetryClass(4);
  atom->SetType("C.3");
  KxDefaultQMol query(*mol);
  const unsigned everything = O::AtomicNumber | O::Aromaticity | O::Mass | O::HCount | O::ImplicitHCount |
                              O::FormalCharge | O::StrictFormalCharge | O::Degree | O::ExplicitDegree | O::HvyDegree |
                              O::RingMember | O::Valence | O::Hybridization | O::IntType | O::SymmetryClass |
                              O::StringType | O::Chiral;
  ASSERT_TRUE(query.BuildQueryExprs(everything, 0));
  // Sixteen terms joined by fifteen Ands, each new term becoming the right child. Charge(-1)
  // appears twice because FormalCharge and StrictFormalCharge each add one. Connect(3) counts the
  // carbon neighbour and two implicit hydrogens, Degree(1) the explicit neighbour. Chiral is
  // requested but adds nothing to an atom without stereo.
  EXPECT_EQ(AtomDumps(query)[0],
            "And(And(And(And(And(And(And(And(And(And(And(And(And(And(And(Elem(6),Arom(0)),Mass(13)),H(2,2)),"
            "Implicit(2)),Charge(-1)),Charge(-1)),Connect(3)),Degree(1)),HvyDegree(1)),Ring(0)),Valence(3)),"
            "Hyb(3)),IntType(12)),SymClass(4)),Type(C.3))");
  // Terms that only apply when the property is set: no mass, charge or hybridisation term.
  EXPECT_EQ(AtomDumps(query)[2], "And(And(And(And(And(And(And(And(And(And(And(And(Elem(8),Arom(0)),H(0,0)),"
                                 "Implicit(0)),Charge(0)),Connect(1)),Degree(1)),HvyDegree(1)),Ring(0)),"
                                 "Valence(2)),IntType(0)),SymClass(0)),Type())");
  // The default set tests the charge, while the automorphism set on the next line leaves it out
  // and tests heavy degree and ring membership instead.
  EXPECT_EQ(AtomTrees("C[N+](C)(C)C", O::DefaultAtoms)[1], "And(And(Elem(7),Arom(0)),Charge(1))");
  EXPECT_EQ(AtomTrees("C[N+](C)(C)C", O::AutomorphAtoms)[1], "And(And(And(Elem(7),Arom(0)),HvyDegree(4)),Ring(0))");
}

TEST(QueryExprsFromMol, BondOptions) {
  const unsigned orderArom = O::BondOrder | O::Aromaticity;
  // An aromatic bond is described by Arom(1) alone and its stored order is left out; the two bonds
  // outside the ring get both terms.
  EXPECT_EQ(BondTrees("c1ccccc1C=C", orderArom),
            (Dumps{"Arom(1)", "Arom(1)", "Arom(1)", "Arom(1)", "Arom(1)", "Arom(1)", "And(Arom(0),Order(1))",
                   "And(Arom(0),Order(2))"}));
  // Neither bond is aromatic, so EqNotAromatic reduces both to the constant. Adding EqDoubleTriple
  // below restores a test on the triple bond, while the single bond stays constant.
  EXPECT_EQ(BondTrees("CC#C", O::BondOrder | O::EqNotAromatic), (Dumps{"Const", "Const"}));
  EXPECT_EQ(BondTrees("CC#C", O::BondOrder | O::EqNotAromatic | O::EqDoubleTriple),
            (Dumps{"Const", "Or(Order(2),Order(3))"}));
  // The double bond belongs to both classes and takes the single/double pair, so EqSingleDouble
  // has precedence; the triple bond takes the other pair.
  EXPECT_EQ(BondTrees("C=CC#C", O::BondOrder | O::EqSingleDouble | O::EqDoubleTriple),
            (Dumps{"Or(Order(1),Order(2))", "Or(Order(1),Order(2))", "Or(Order(2),Order(3))"}));
  EXPECT_EQ(BondTrees("C=CC#C", O::BondOrder | O::EqSingleDouble), (Dumps{"Or(Order(1),Order(2))",
                                                                          "Or(Order(1),Order(2))", "Order(3)"}));
  // A bond outside a ring is written as Not(Ring(1)), whereas a non-ring atom is written as
  // Ring(0).
  EXPECT_EQ(BondTrees("C1CC1C", O::RingMember | O::BondOrder),
            (Dumps{"And(Ring(1),Order(1))", "And(Ring(1),Order(1))", "And(Ring(1),Order(1))",
                   "And(Not(Ring(1)),Order(1))"}));
  // Without Aromaticity an aromatic bond gets an order test. Just the prefix is compared, so the
  // test does not depend on which order was stored.
  EXPECT_EQ(BondTrees("c1ccccc1", O::BondOrder)[0].substr(0, 6), "Order(");  // the stored order stays
}

TEST(QueryExprsFromMol, StereoTerms) {
  // The two mirror-image centres must give different values from the pair 2 and 3; which one gets
  // which is left open. The methyl carbon has no stereo and so no term.
  const std::vector<std::string> left = AtomTrees("C[C@H](F)Cl", O::Chiral);
  const std::vector<std::string> right = AtomTrees("C[C@@H](F)Cl", O::Chiral);
  EXPECT_EQ(left[0], "Const");
  ASSERT_EQ(left[1].substr(0, 7), "Stereo(");
  EXPECT_NE(left[1], right[1]);
  EXPECT_TRUE(left[1] == "Stereo(2)" || left[1] == "Stereo(3)") << left[1];
  EXPECT_TRUE(right[1] == "Stereo(2)" || right[1] == "Stereo(3)") << right[1];

  // Index 1 is the double bond: the trans form gives 4, the cis form 3.
  EXPECT_EQ(BondTrees("F/C=C/F", O::Chiral)[1], "Stereo(4)");
  EXPECT_EQ(BondTrees("F/C=C\\F", O::Chiral)[1], "Stereo(3)");
  EXPECT_EQ(BondTrees("F/C=C/F", O::Chiral | O::BondOrder)[1], "And(Order(2),Stereo(4))");
  // Stereo recorded on a bond whose begin atom has only hydrogens besides the other end.
  auto mol = Smiles("[H]C([H])=CF");
  // Explicit hydrogens take indices here: atoms 1 and 3 are the double-bonded carbons, 0 is a
  // hydrogen on the first and 4 the fluorine on the second.
  std::vector<KxAtomBase*> atoms = Items(mol->GetAtoms());
  KxBondBase* doubleBond = mol->GetBond(atoms[1], atoms[3]);
  ASSERT_TRUE(doubleBond->SetStereo({atoms[0], atoms[4]}, KxStereoCisTrans, KxStereoTrans));
  // Shows that the stereo really is stored, so the constant trees below come from the builder
  // declining it and not from a bond without stereo.
  ASSERT_TRUE(doubleBond->HasStereoSpecified(KxStereoCisTrans));
  KxDefaultQMol query(*mol);
  query.BuildQueryExprs(0, O::Chiral);
  for (const std::string& d : BondDumps(query)) EXPECT_EQ(d, "Const");
}

TEST(QueryExprsFromMol, SourceTagOverwritesAndKeepsAnotherType) {
  auto mol = Smiles("CC");
  KxDefaultQMol query(*mol);
  // The name is spelled out instead of taken from KxGetQuerySourceTagName, so a change to the
  // stored name fails here.
  const unsigned tag = KxSystem::KxGetTag("__query_source");
  // Starts from 3, the value for a SMARTS query, to show that the build overwrites it.
  query.SetData<unsigned>(tag, 3u);
  query.BuildQueryExprs(0, 0);
  EXPECT_EQ(query.GetData<unsigned>(tag), 1u);
  KxDefaultQMol other(*mol);
  // With a string already under the tag, the build's unsigned write is refused with a warning and
  // the string survives. The capture must begin before the build to see that message.
  other.SetData<std::string>(tag, "smarts");
  testing::internal::CaptureStderr();
  other.BuildQueryExprs(0, 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: data type mismatch found when using generic data\n");
  EXPECT_EQ(other.GetData<std::string>(tag), "smarts");
  EXPECT_STREQ(KxGetLeavingGroupTagName(), "LeavingGroup");
}

TEST(QueryExprsFromMol, OxoNeighbours) {
  // Atom indices count explicit hydrogens, so the centre is atom 2 in the "[H]O" rows. Such a
  // hydrogen leaves the oxygen's heavy degree at 1, so it still counts. The nitro nitrogen has two
  // such oxygens but is no centre, since its element has no rule.
  const struct {
    const char* smiles;
    unsigned atom, oxo;
    bool centre;
  } rows[] = {
      {"CC(=O)O", 1, 2, true},        {"CC(=O)OC", 1, 1, false},      {"OC(=O)O", 1, 3, true},
      {"CS(=O)(=O)C", 1, 2, false},   {"CS(=O)(=O)O", 1, 3, true},    {"OS(=O)(=O)O", 1, 4, true},
      {"OP(=O)(O)O", 1, 4, true},     {"C[N+](=O)[O-]", 1, 2, false}, {"[H]OC(=O)C", 2, 2, true},
      {"[H]OS(=O)(=O)C", 2, 3, true},
  };
  for (const auto& r : rows) {
    auto mol = Smiles(r.smiles);
    const KxAtomBase& atom = *Items(mol->GetAtoms())[r.atom];
    EXPECT_EQ(KxCountOxoNeighbours(atom), r.oxo) << r.smiles;
    EXPECT_EQ(KxIsOxoAcidCentre(atom), r.centre) << r.smiles;
  }
}

TEST(QueryExprsFromMol, OptionTables) {
  std::vector<std::string> atomNames, bondNames;
  // Each table ends at an entry with a null name. The loop leaves e on that entry, which lets the
  // next check read its value.
  const KxQueryExprOptionName* e = KxQueryExprAtomOptionNames;
  for (; e->name; ++e) atomNames.push_back(e->name);
  EXPECT_EQ(e->value, 0u);
  for (e = KxQueryExprBondOptionNames; e->name; ++e) bondNames.push_back(e->name);
  EXPECT_EQ(atomNames,
            (std::vector<std::string>{"Mass", "HCount", "ImplicitHCount", "FormalCharge", "StrictFormalCharge", "Degree",
                                      "ExplicitDegree", "HvyDegree", "Valence", "Hybridization", "AtomicNumber",
                                      "EqMetal", "EqHalogen", "EqON", "EqONS", "EqPS", "EqAromatic", "EqCHalogen",
                                      "EqCAliphaticONS", "EqCPSAcidRoot", "EqKetoneSulfoneRoot", "Aromaticity",
                                      "RingMember", "Chiral", "IntType", "StringType", "SymmetryClass",
                                      "DefaultAtoms", "ExactAtoms", "AutomorphAtoms"}));
  EXPECT_EQ(bondNames, (std::vector<std::string>{"BondOrder", "EqSingleDouble", "EqDoubleTriple", "EqNotAromatic",
                                                 "Aromaticity", "RingMember", "Chiral", "IntType", "StringType",
                                                 "SymmetryClass", "DefaultBonds", "ExactBonds", "AutomorphBonds"}));
  // These checks index the tables by position, so they rely on the name order compared above: 7 is
  // HvyDegree, 29 AutomorphAtoms, and for bonds 9 is SymmetryClass and 12 AutomorphBonds.
  EXPECT_EQ(KxQueryExprAtomOptionNames[7].value, 0x20000000u);
  EXPECT_EQ(KxQueryExprAtomOptionNames[29].value, 0x23000200u);
  EXPECT_EQ(O::DefaultAtoms, 0x01000208u);
  EXPECT_EQ(O::ExactAtoms, 0x07000233u);
  EXPECT_EQ(O::DefaultBonds, 0x01100000u);
  EXPECT_EQ(O::ExactBonds, 0x07100000u);
  EXPECT_EQ(KxQueryExprBondOptionNames[9].value, 0x40000000u);
  EXPECT_EQ(KxQueryExprBondOptionNames[12].value, 0x01000000u);
}

// Every atom and bond of three entries, copied into queries under the exact and the default
// options, accepts its own tree; the query atom or bond itself does too.
TEST(QueryExprsFromMol, EntriesAcceptTheirOwnAtomsAndBonds) {
  for (const char* entry : {"2XHE", "1A8O", "1LCD"}) {
    kxmolistream in;
    const std::string path = std::string("/usr/share/doc/python-biopython-doc/Tests/PDB/") + entry + ".pdb.gz";
    // A missing entry file fails the test and ends it; it is not skipped.
    ASSERT_TRUE(in.open(path.c_str()));
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    ASSERT_TRUE(KxReadMolecule(in, *mol)) << entry;
    // Guards against a nearly empty read, with which the loops below would pass while testing
    // little.
    ASSERT_GT(mol->NumAtoms(), 500u) << entry;
    for (auto [atomOptions, bondOptions] : {std::pair{O::ExactAtoms, O::ExactBonds}, {O::DefaultAtoms, O::DefaultBonds}}) {
      // Each option pair gets a fresh query, so no tree from the previous pair carries over.
      std::unique_ptr<KxQMolBase> query(KxCreateQMol(*mol, 1));
      ASSERT_TRUE(query->BuildQueryExprs(atomOptions, bondOptions));
      size_t rejected = 0, atoms = 0, bonds = 0;
      for (KxQAtomBase* a : Items(query->GetQAtoms())) {
        ++atoms;
        const KxExprBase* tree = a->GetExpr();
        ASSERT_NE(tree, nullptr);
        // Just False counts as a rejection; Unknown is let through. The cast picks the atom
        // overload for the query atom itself.
        if (tree->IsEquivalent(a->GetSourceAtom()) == KxExprTriState::False ||
            tree->IsEquivalent(static_cast<const KxAtomBase*>(a)) == KxExprTriState::False)
          if (++rejected <= 5) ADD_FAILURE() << entry << " atom " << a->GetIdx() << ": " << Dump(tree);
      }
      // The rejected count carries on from the atoms, so at most five failures are printed per
      // query for atoms and bonds together; the final check reports the full number.
      for (KxQBondBase* b : Items(query->GetQBonds())) {
        ++bonds;
        const KxExprBase* tree = b->GetExpr();
        ASSERT_NE(tree, nullptr);
        if (tree->IsEquivalent(b->GetSourceBond()) == KxExprTriState::False ||
            tree->IsEquivalent(static_cast<const KxBondBase*>(b)) == KxExprTriState::False)
          if (++rejected <= 5) ADD_FAILURE() << entry << " bond " << b->GetIdx() << ": " << Dump(tree);
      }
      EXPECT_EQ(rejected, 0u) << entry;
      // Zero rejections mean something only if the iterators reached every atom and bond, which
      // these two counts confirm.
      EXPECT_EQ(atoms, mol->NumAtoms());
      EXPECT_EQ(bonds, mol->NumBonds());
    }
  }
}

}  // namespace query_exprs_from_mol_test
}  // namespace KxChemTest
