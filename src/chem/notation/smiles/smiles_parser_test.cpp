/*
 * Feeds short texts to the parser and compares the result, the molecule and the captured warnings
 * with exact expectations. Many tests are tables run by RunCases, which parses each text into a
 * molecule of its own and compares a one-line description: the atoms with their hydrogens, charge,
 * isotope and class, then the bonds as begin-end/code in the order they were made. Changing when a
 * bond is created therefore shows up here even if the graph stays the same. The remaining tests
 * look at what the description leaves out, such as bond orders, titles, reaction roles, report
 * texts and the state kept between parses.
 */
#include "chem/notation/smiles/smiles_parser.h"

#include <gtest/gtest.h>

#include <string>

#include "chem/model/chem_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/perception_flags.h"
#include "chem/notation/smiles/smiles_test_util.h"

using namespace KxChemTest;

namespace {

struct Case {
  const char* text;
  bool strict;
  // The value returned by the parse, independent of described: bare "n1cccc1" is expected to fail
  // and still to leave the five atoms listed.
  bool ok;
  const char* described;  // Describe() of the molecule; null where only the result matters
};

// Uses EXPECT throughout, so one failing case does not hide the ones behind it, and prints the
// text that failed. The description is compared after a failed parse too.
void RunCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    Parsed p = ParseText(c.text, Options(c.strict));
    EXPECT_EQ(p.ok, c.ok) << '"' << c.text << "\" strict " << c.strict << "\n" << p.messages;
    if (c.described) {
      EXPECT_EQ(Describe(*p.mol), c.described) << '"' << c.text << '"';
    }
  }
}

}  // namespace

TEST(SmilesParser, RingClosures) {
  // The bond 0-2 comes first in each description because it is made at the opening digit, before
  // the chain bonds. "%01" is label 1 and closes "1"; "%5C" lacks its second digit, and "%(10)" is
  // no accepted form. A symbol at either digit decides the code, and "=1" against "#1" is a
  // conflict. "C1C1" fails because the chain already bonds the two atoms.
  RunCases({
      {"C1CC1", false, true, "CH2 CH2 CH2 0-2/1 0-1/1 1-2/1"},
      {"C1CC%01", false, true, "CH2 CH2 CH2 0-2/1 0-1/1 1-2/1"},
      {"C%5CC", false, false, nullptr},
      {"C%(10)CC%(10)", false, false, nullptr},
      {"C=1CC1", false, true, "CH1 CH2 CH1 0-2/2 0-1/1 1-2/1"},
      {"C1CC=1", false, true, "CH1 CH2 CH1 0-2/2 0-1/1 1-2/1"},
      {"C=1CC=1", false, true, "CH1 CH2 CH1 0-2/2 0-1/1 1-2/1"},
      {"C=1CC#1", false, false, nullptr},
      {"C1C1", false, false, nullptr},
      // Both ends aromatic: the closure is aromatic too; it may be reused once closed.
      {"c1ccc1C1CC1", false, true, nullptr},
      {"C12CCC12", false, false, nullptr},  // the second closure would join bonded atoms again
      {"C12C(C1)C2", false, true, nullptr},
  });
}

TEST(SmilesParser, BenzeneIsAromaticAndKekulized) {
  Parsed p = ParseText("c1ccccc1");
  ASSERT_TRUE(p.ok) << p.messages;
  // The codes stay 5 after the Kekulé step; the alternating single and double bonds are found in
  // GetOrder. Each carbon has a doubled valence of 3 + 3 = 6, which leaves one hydrogen.
  EXPECT_EQ(Describe(*p.mol), "CH1ar CH1ar CH1ar CH1ar CH1ar CH1ar 0-5/5 0-1/5 1-2/5 2-3/5 3-4/5 4-5/5");
  unsigned doubles = 0;
  for (KxBondBase* b : Bonds(*p.mol)) {
    EXPECT_TRUE(b->IsAromatic());
    doubles += b->GetOrder() == 2;
    EXPECT_TRUE(b->GetOrder() == 1 || b->GetOrder() == 2);
  }
  EXPECT_EQ(doubles, 3u);
  // Six carbons of valence 3 and three double bonds together mean that each carbon has one double
  // and one single bond. Hydrogens are not counted in this value.
  for (KxAtomBase* a : Atoms(*p.mol)) EXPECT_EQ(a->GetExplicitValence(), 3u);
  EXPECT_TRUE(p.mol->IsPerceived(KxPerceivedAtomStereo | KxPerceivedBondStereo));
  EXPECT_EQ(p.messages, "");
}

TEST(SmilesParser, KekuleFailureIsReported) {
  // The bare nitrogen gets no hydrogen, so all five ring atoms want a double bond, and an odd
  // number cannot be paired.
  Parsed p = ParseText("n1cccc1 pyrrole");
  EXPECT_FALSE(p.ok);
  // The message quotes the whole input with its title, not just the SMILES.
  EXPECT_EQ(p.messages, "Warning: KxParseSmiles() : unable to Kekulize SMILES:\nWarning: n1cccc1 pyrrole\n");
  EXPECT_EQ(p.mol->NumAtoms(), 5u);
  // The third argument of Options makes the parse quiet and the fourth one skips the Kekulé step.
  EXPECT_EQ(ParseText("n1cccc1", Options(false, false, true)).messages, "");
  // With its hydrogen written, the nitrogen needs no double bond, and the four carbons pair up as
  // two.
  EXPECT_TRUE(ParseText("[nH]1cccc1").ok);
  Parsed skipped = ParseText("n1cccc1", Options(false, false, true, true));
  EXPECT_TRUE(skipped.ok);  // no Kekulé step: the aromatic codes become orders
  EXPECT_EQ(KxCountBonds(*skipped.mol, KxHasOrder(5)), 5u);
}

TEST(SmilesParser, AromaticCodeOutsideRingsKeepsNoFlag) {
  // Biphenyl's bridge is written plainly; a ':' between two rings is code 5 yet in no ring.
  Parsed p = ParseText("c1ccccc1:c1ccccc1", Options(false, false, false, true));
  ASSERT_TRUE(p.ok) << p.messages;
  // The first ring makes bonds 0 to 5, its closure being bond 0, so the bond between the rings is
  // number 6.
  KxBondBase* bridge = Bonds(*p.mol)[6];
  EXPECT_EQ(bridge->GetIntType(), 5);
  EXPECT_FALSE(bridge->IsAromatic());
  EXPECT_EQ(bridge->GetOrder(), 5u);  // SkipKekule copies the code
  EXPECT_NE(p.messages.find("Warning: KxParseSmiles() : molecule has bond(s) with incorrect bond order due to "
                            "skipping kekulization!"),
            std::string::npos)
      << p.messages;
}

TEST(SmilesParser, BranchesBondsAndDots) {
  // The failures follow the parser's state: "C=.C" and "C(=)C" leave a bond symbol without its
  // atom, "C)" has no branch to close, and "=C" and "/C" have no atom to start from. B is not
  // among the letters accepted in braces, and "C{R" has no closing brace. "CC\n" fails because a
  // line end does not end the SMILES. In strict mode "C==C" is refused for its second symbol.
  RunCases({
      {"(C)C", false, true, "CH3 CH3 0-1/1"},
      {"(C)C", true, false, nullptr},
      {"C==C", false, true, "CH2 CH2 0-1/2"},
      {"C==C", true, false, nullptr},
      {"C-=C", false, true, "CH2 CH2 0-1/2"},  // the later symbol wins
      {"CC(C)(C)C", false, true, "CH3 C CH3 CH3 CH3 0-1/1 1-2/1 1-3/1 1-4/1"},
      {"C.C", false, true, "CH4 CH4"},
      {"C=.C", false, false, nullptr},
      {"C(=)C", false, false, nullptr},
      {"C)", false, false, nullptr},
      {"C$C", false, true, "C C 0-1/4"},
      {"CC#N", false, true, "CH3 C N 0-1/1 1-2/3"},
      {"=C", false, false, nullptr},
      {"/C", false, false, nullptr},
      {"C/C=C\\\\C", false, true, "CH3 CH1 CH1 CH3 0-1/1 1-2/2 2-3/1"},
      {"C/C=C\\\\C", true, true, nullptr},  // two direction marks, no bond code
      {"C{R}C", false, true, "CH3 CH3 0-1/1"},
      {"C{R}C", true, false, nullptr},
      {"C{B}C", false, false, nullptr},
      {"C{R", false, false, nullptr},
      {"C|C", false, false, nullptr},
      {"C~C", false, false, nullptr},
      {"C\xe9", false, false, nullptr},
      {"CC\n", false, false, nullptr},
  });
}

TEST(SmilesParser, OrganicSubsetAtoms) {
  // Letter case decides much here. "BR" is bromine in lenient mode; in strict mode it is boron
  // followed by an R that starts no atom. Lower-case "br" is also bromine and carries no aromatic
  // mark. "H" gets no hydrogen of its own, D and t are hydrogen with isotope 2 and 3, and "FIPNOS"
  // is a chain of six atoms, none of its letters joining into a longer symbol.
  RunCases({
      {"BR", false, true, "BrH1"},
      {"BR", true, false, nullptr},
      {"CL", false, true, "ClH1"},
      {"Br", true, true, "BrH1"},
      {"Cl", true, true, "ClH1"},
      {"B", false, true, "BH3"},
      {"br", false, true, "BrH1"},
      {"bR", false, true, "BrH1"},
      {"b1ccccc1", false, true, nullptr},
      {"b", true, false, nullptr},
      {"H", false, true, "H"},
      {"H", true, false, nullptr},
      {"[H]", true, true, "H"},
      {"D", false, true, "Hi2"},
      {"t", false, true, "Hi3"},
      {"*C", false, true, "* CH3 0-1/1"},
      {"FIPNOS", false, true, "F I PH1 NH1 O SH1 0-1/1 1-2/1 2-3/1 3-4/1 4-5/1"},
      {"A", false, false, nullptr},
      {"c1ccccc1C(=O)O", false, true, nullptr},
  });
}

TEST(SmilesParser, OrganicSubsetHydrogens) {
  // Hydrogens fill an atom up to its next usual valence. Sulfur with three single bonds gets one
  // to reach 4, with four it gets none, and with five it gets one to reach 6. Nitrogen with a bond
  // sum of 4 gets one to reach 5, while carbon with five bonds gets none. An aromatic atom keeps
  // one valence back for its double bond, so a lone "c" has three hydrogens where "C" has four.
  RunCases({
      {"C", false, true, "CH4"},
      {"N", false, true, "NH3"},
      {"O", false, true, "OH2"},
      {"S", false, true, "SH2"},
      {"P", false, true, "PH3"},
      {"I", false, true, "IH1"},
      {"CS(=O)(=O)C", false, true, "CH3 S O O CH3 0-1/1 1-2/2 1-3/2 1-4/1"},
      {"CS(=O)C", false, true, "CH3 S O CH3 0-1/1 1-2/2 1-3/1"},
      {"S(=O)(=O)(=O)", false, true, "S O O O 0-1/2 0-2/2 0-3/2"},
      {"S(=O)=O", false, true, "S O O 0-1/2 0-2/2"},
      {"CS(C)C", false, true, "CH3 SH1 CH3 CH3 0-1/1 1-2/1 1-3/1"},
      {"CS(C)(C)C", false, true, "CH3 S CH3 CH3 CH3 0-1/1 1-2/1 1-3/1 1-4/1"},
      {"CS(C)(C)(C)C", false, true, "CH3 SH1 CH3 CH3 CH3 CH3 0-1/1 1-2/1 1-3/1 1-4/1 1-5/1"},
      {"N(=O)=O", false, true, "NH1 O O 0-1/2 0-2/2"},
      {"CP(=O)(C)C", false, true, "CH3 P O CH3 CH3 0-1/1 1-2/2 1-3/1 1-4/1"},
      {"C(C)(C)(C)(C)C", false, true, "C CH3 CH3 CH3 CH3 CH3 0-1/1 0-2/1 0-3/1 0-4/1 0-5/1"},
      // Aromatic atoms: pyrrole's n written bare gets none (and no Kekulé form follows), furan's
      // o none, fused carbons none.
      {"n1cccc1", false, false, "Nar CH1ar CH1ar CH1ar CH1ar 0-4/5 0-1/5 1-2/5 2-3/5 3-4/5"},
      {"o1cccc1", false, true, "Oar CH1ar CH1ar CH1ar CH1ar 0-4/5 0-1/5 1-2/5 2-3/5 3-4/5"},
      {"c1ccc2ccccc2c1", false, true, nullptr},
      {"c", false, true, "CH3ar"},
      {"cC", false, true, "CH2ar CH3 0-1/1"},
      {"c=O", false, true, "CH2ar O 0-1/2"},
      {"C=c=C", false, true, "CH2 Car CH2 0-1/2 1-2/2"},
      {"n", false, true, "NH2ar"},
      {"nC", false, true, "NH1ar CH3 0-1/1"},
      {"C=n", false, true, "CH2 NH1ar 0-1/2"},
      {"CN(C)(C)C", false, true, "CH3 NH1 CH3 CH3 CH3 0-1/1 1-2/1 1-3/1 1-4/1"},
      {"s1cccc1", false, true, "Sar CH1ar CH1ar CH1ar CH1ar 0-4/5 0-1/5 1-2/5 2-3/5 3-4/5"},
      {"[CH4]", false, true, "CH4"},
      {"[C]", false, true, "C"},
  });
}

TEST(SmilesParser, BracketAtoms) {
  // "[13D]" ends with isotope 2, so the letter overrides the number before it. "[R12]" is a wild
  // card with class 12, and an unknown symbol like "[Xyz]" is a wild card too. The explicit zeros
  // "[CH0]", "[C+0]" and "[C:0]" pass in lenient mode and fail in strict mode. Signs may repeat
  // but not mix, yet "[Fe+0-2]" reads as -2. Chirality numbers have a top for each class: TB7
  // passes and TB21 fails, and a bare number may go up to 30.
  RunCases({
      {"[2H]", false, true, "Hi2"},
      {"[D]", false, true, "Hi2"},
      {"[13D]", false, true, "Hi2"},
      {"[D]", true, false, nullptr},
      {"[T]", false, true, "Hi3"},
      {"[t]", false, true, "Hi3"},
      {"[R12]", false, true, "*:12"},
      {"[R12]", true, false, nullptr},
      {"[R]", false, false, nullptr},
      {"[R0]", false, false, nullptr},
      {"[r3]", false, true, "*:3"},
      {"[Rb+]", true, true, "Rb+1"},
      {"[Xyz]", false, true, "*"},
      {"[#6]", false, true, "C"},
      {"[#300]", false, false, nullptr},
      {"[#]", false, false, nullptr},
      {"[*]", false, true, "*"},
      {"[se]1cccc1", false, true, nullptr},
      {"[ag]", false, true, "Ag"},
      {"[cl-]", false, true, "Cl-1"},
      {"[i]", false, true, "I"},
      {"[he]", false, true, "He"},
      {"[as]", false, true, "Asar"},
      {"[cs+]", false, true, "Cs+1"},
      {"[nH]1cccc1", false, true, "NH1ar CH1ar CH1ar CH1ar CH1ar 0-4/5 0-1/5 1-2/5 2-3/5 3-4/5"},
      {"[a]", false, false, nullptr},
      {"[J]", false, false, nullptr},
      {"[q]", false, false, nullptr},
      {"[Co]", false, true, "Co"},
      {"[Og]", false, true, "Og"},
      {"[Cx]", false, false, nullptr},
      {"[C", false, false, nullptr},
      {"[]", false, false, nullptr},
      {"[0C]", false, true, "C"},
      {"[CH0]", false, true, "C"},
      {"[CH0]", true, false, nullptr},
      {"[C+0]", false, true, "C"},
      {"[C+0]", true, false, nullptr},
      {"[C:0]", false, true, "C"},
      {"[C:0]", true, false, nullptr},
      {"[C:7]", true, true, "C:7"},
      {"[C:7H]", false, false, nullptr},  // the class must end the atom
      {"[C:]", false, false, nullptr},
      {"[CH4+]", false, true, "C+1H4"},
      {"[C+H4]", false, true, "C+1H4"},
      {"[Fe+++]", false, true, "Fe+3"},
      {"[Fe+3]", false, true, "Fe+3"},
      {"[Fe--]", false, true, "Fe-2"},
      {"[Fe+-]", false, false, nullptr},
      {"[Fe+0-2]", false, true, "Fe-2"},
      {"[C+2+]", false, false, nullptr},
      {"[CHH]", false, false, nullptr},
      {"[C@@@]", false, true, "C"},
      {"[C@TB7]", false, true, "C"},
      {"[C@TB21]", false, false, nullptr},
      {"[C@TH3]", false, false, nullptr},
      {"[C@OH30]", false, true, "C"},
      {"[C@SP4]", false, false, nullptr},
      {"[C@AL2]", false, true, "C"},
      {"[C@30]", false, true, "C"},
      {"[C@31]", false, false, nullptr},
      {"[C@01]", true, false, nullptr},
      {"[C@@1]", false, false, nullptr},
      {"[C@@]", false, true, "C"},
      {"[C@H@]", false, false, nullptr},
      {"[CX]", false, false, nullptr},
  });
  // The description shows a plain wild card, so the name is where the unknown symbol is kept. The
  // parsed molecule is a temporary that lives until the end of the statement, long enough for the
  // name to be compared.
  EXPECT_STREQ(Atoms(*ParseText("[Xyz]").mol)[0]->GetName(), "Xyz");
  EXPECT_STREQ(Atoms(*ParseText("[13Uuo+]").mol)[0]->GetName(), "Uuo");
}

TEST(SmilesParser, NumbersBeyondTheirFieldFail) {
  // Each in every mode: a value the model cannot hold is refused, never wrapped.
  for (bool strict : {false, true}) {
    // Each pair sits on both sides of a limit: 255 for hydrogens and for the number behind "#",
    // 32767 and -32768 for the charge, 4294967295 for isotope and class. The negative charge
    // reaches one further than the positive. A wrapped 4294967296 would turn into 0 and pass
    // unnoticed.
    RunCases({
        {"[CH255]", strict, true, "CH255"},
        {"[CH256]", strict, false, nullptr},
        {"[CH300]", strict, false, nullptr},
        {"[C+32767]", strict, true, "C+32767"},
        {"[C+32768]", strict, false, nullptr},
        {"[C-32768]", strict, true, "C-32768"},
        {"[C-32769]", strict, false, nullptr},
        {"[C-99999999999999999999999]", strict, false, nullptr},
        {"[4294967295C]", strict, true, "Ci4294967295"},
        {"[4294967296C]", strict, false, nullptr},
        {"[C:4294967295]", strict, true, "C:4294967295"},
        {"[C:4294967296]", strict, false, nullptr},
        {"[#255]", strict, true, nullptr},
        {"[#256]", strict, false, nullptr},
    });
  }
  // Kept out of the loop because strict mode refuses the R form whatever its number.
  RunCases({{"[R4294967296]", false, false, nullptr}, {"[R4294967295]", false, true, "*:4294967295"}});
  // A run of signs counts too.
  const struct {
    char sign;
    size_t count;
    bool ok;
  } runs[] = {{'+', 32767, true}, {'+', 32768, false}, {'-', 32768, true}, {'-', 32769, false}};
  // Writes the charge as a run of signs, one per unit, so that counting signs meets the same
  // limits as reading digits.
  for (const auto& r : runs)
    EXPECT_EQ(ParseText("[C" + std::string(r.count, r.sign) + "]", Options(false, false, true)).ok, r.ok)
        << r.sign << r.count;
}

TEST(SmilesParser, StereoHydrogensBecomeAtoms) {
  Parsed p = ParseText("[C@@H](F)(Cl)Br");
  ASSERT_TRUE(p.ok) << p.messages;
  // The hydrogen is atom 1 and its bond comes first, ahead of F, Cl and Br. That is its place in
  // the text, and the neighbour order of the centre depends on it.
  EXPECT_EQ(Describe(*p.mol), "C H F Cl Br 0-1/1 0-2/1 0-3/1 0-4/1");
  EXPECT_EQ(Bonds(*p.mol)[0]->GetOrder(), 1u);

  // Up to 8 become atoms; from 9 the parse fails, with a message even when quiet.
  Parsed eight = ParseText("[C@H8]");
  EXPECT_TRUE(eight.ok);
  // The carbon and its eight hydrogens.
  EXPECT_EQ(eight.mol->NumAtoms(), 9u);
  Parsed nine = ParseText("[C@H9](F)", Options(false, false, true));
  EXPECT_FALSE(nine.ok);
  EXPECT_EQ(nine.messages, "Warning: Maximum of 8 explicit stereo hydrogens exceeded in SMILES input\n");

  // Without chirality the count stays implicit.
  Parsed plain = ParseText("[CH4]");
  EXPECT_EQ(plain.mol->NumAtoms(), 1u);
  EXPECT_EQ(Atoms(*plain.mol)[0]->GetImplicitHCount(), 4u);
  // A class outside TH is read and dropped, but its hydrogens still become atoms.
  Parsed octahedral = ParseText("[Co@OH1H2]");
  ASSERT_TRUE(octahedral.ok);
  // The cobalt and two hydrogens.
  EXPECT_EQ(octahedral.mol->NumAtoms(), 3u);
  EXPECT_FALSE(Atoms(*octahedral.mol)[0]->HasStereoSpecified(KxStereoAny));
}

TEST(SmilesParser, Reactions) {
  Parsed p = ParseText("C>>C");
  ASSERT_TRUE(p.ok) << p.messages;
  EXPECT_TRUE(p.mol->IsRxn());
  std::vector<KxAtomBase*> atoms = Atoms(*p.mol);
  // The first part is read before any arrow and gets its role 1 at the end of the parse, while the
  // role 3 below is set as the atom is made. "C>>C" has an empty middle part, so no atom has role
  // 2.
  EXPECT_EQ(atoms[0]->GetRxnRole(), 1u);
  EXPECT_EQ(atoms[1]->GetRxnRole(), 3u);

  Parsed three = ParseText("C>N>O");
  ASSERT_TRUE(three.ok);
  std::vector<unsigned> roles;
  for (KxAtomBase* a : Atoms(*three.mol)) roles.push_back(a->GetRxnRole());
  EXPECT_EQ(roles, (std::vector<unsigned>{1, 2, 3}));

  Parsed hydrogens = ParseText("[C@H](F)(Cl)Br>>[C@@H](F)(Cl)Br");
  ASSERT_TRUE(hydrogens.ok);
  roles.clear();
  for (KxAtomBase* a : Atoms(*hydrogens.mol)) roles.push_back(a->GetRxnRole());
  // Five atoms on each side, the hydrogen made from the bracket included: it has to carry the role
  // of its centre.
  EXPECT_EQ(roles, (std::vector<unsigned>{1, 1, 1, 1, 1, 3, 3, 3, 3, 3}));

  // One arrow is too few and three are too many. A ring label or a bond symbol may not be left
  // open across an arrow. ">>" with no atoms at all is a valid, empty reaction in lenient mode.
  RunCases({{"C>C", false, false, nullptr},
            {"C>>C>C", false, false, nullptr},
            {"C1>>C1", false, false, nullptr},
            {"C=>>C", false, false, nullptr},
            {">>", false, true, ""}});
  // The missing arrow is noticed at the end of the text, so all three characters are consumed and
  // the caret stands under the last one, behind two blanks.
  EXPECT_EQ(ParseText("C>C").messages,
            "Warning: Problem parsing SMILES:\nWarning: Incorrect reaction role.\nWarning: C>C\nWarning:   ^\n\n");
}

TEST(SmilesParser, ReportsNameTheReasonAndPointAtTheLastCharacterRead) {
  struct Report {
    const char* text;
    bool strict;
    const char* messages;
  };
  // The line with the reason is absent for "CCX", where the scan fails but nothing was left open.
  // The empty text has no echo and no caret, as no character was consumed, while " C" in strict
  // mode consumes just the blank and gets the caret under it. "C1(" leaves two things open and
  // names the ring, which is checked first.
  const Report reports[] = {
      {"CC1", false,
       "Warning: Problem parsing SMILES:\nWarning: Unclosed ring.\nWarning: CC1\nWarning:   ^\n\n"},
      {"C(", false,
       "Warning: Problem parsing SMILES:\nWarning: Unclosed branch.\nWarning: C(\nWarning:  ^\n\n"},
      {"C=", false,
       "Warning: Problem parsing SMILES:\nWarning: Bond without end atom.\nWarning: C=\nWarning:  ^\n\n"},
      {"CCX", false, "Warning: Problem parsing SMILES:\nWarning: CCX\nWarning:   ^\n\n"},
      // The scan fails at the second closure; the closure left open makes the reason.
      {"C1C1", false,
       "Warning: Problem parsing SMILES:\nWarning: Unclosed ring.\nWarning: C1C1\nWarning:    ^\n\n"},
      {"", true, "Warning: Problem parsing SMILES:\nWarning: Empty string is not allowed in strict mode\n"},
      {" C", true,
       "Warning: Problem parsing SMILES:\nWarning: Leading space is not allowed in strict mode\n"
       "Warning:  C\nWarning: ^\n\n"},
      {"C.", true,
       "Warning: Problem parsing SMILES:\nWarning: Strict mode without previous atom.\nWarning: C.\n"
       "Warning:  ^\n\n"},
      {"C1(", false,
       "Warning: Problem parsing SMILES:\nWarning: Unclosed ring.\nWarning: C1(\nWarning:   ^\n\n"},
  };
  for (const Report& r : reports) {
    Parsed p = ParseText(r.text, Options(r.strict));
    EXPECT_FALSE(p.ok) << r.text;
    EXPECT_EQ(p.messages, r.messages) << '"' << r.text << '"';
    // The same texts in quiet mode, where nothing at all may be written.
    EXPECT_EQ(ParseText(r.text, Options(r.strict, false, true)).messages, "") << r.text;
  }
  // A long text is not echoed.
  const std::string longText = std::string(2999, 'C') + "(";
  EXPECT_EQ(ParseText(longText).messages, "Warning: Problem parsing SMILES:\nWarning: Unclosed branch.\n");
  // Lenient mode skips a leading blank without a warning.
  EXPECT_EQ(ParseText(" C").messages, "");
  EXPECT_EQ(Describe(*ParseText(" C").mol), "CH4");
}

TEST(SmilesParser, FailedParseStillFinishes) {
  // The unclosed ring ends on a wild card carrying its label; the molecule is finished and
  // Kekulé-assigned though the parse fails.
  Parsed p = ParseText("CC1");
  EXPECT_FALSE(p.ok);
  EXPECT_EQ(Describe(*p.mol), "CH3 CH2 *i1 0-1/1 1-2/1");
  // Ring 1 is closed and label 12 is still open when the X stops the scan.
  Parsed ring = ParseText("c1cccc%12c1X");
  EXPECT_FALSE(ring.ok);
  // Every bond needs an end and an order other than 0, which shows that open closures were ended
  // and the Kekulé step ran despite the failure.
  for (KxBondBase* b : Bonds(*ring.mol)) {
    EXPECT_NE(b->GetEnd(), nullptr);
    EXPECT_NE(b->GetOrder(), 0u);
  }
  // The wild card is made after the scan, so it is the last atom.
  EXPECT_EQ(Atoms(*ring.mol).back()->GetIsotope(), 12u);
  // A failed parse keeps what it made and does not touch the title.
  KxDefaultMol mol;
  mol.SetTitle("kept");
  testing::internal::CaptureStderr();
  // The scan stops at the X and never reaches the title behind it.
  EXPECT_FALSE(KxParseSmiles(mol, std::string("CCX title"), Options()));
  testing::internal::GetCapturedStderr();
  EXPECT_STREQ(mol.GetTitle(), "kept");
  EXPECT_EQ(mol.NumAtoms(), 2u);
}

TEST(SmilesParser, Titles) {
  struct TitleCase {
    const char* text;
    const char* title;
  };
  // The cases that expect "old" have nothing but spaces, or nothing at all, behind the SMILES.
  // Trimming takes the carriage return and line feed as well, while the blank inside "x y" stays.
  const TitleCase cases[] = {
      {"CC title text  ", "title text"},
      {"CC", "old"},
      {"CC   ", "old"},
      {"CC\tX", "X"},
      {"CC \t x y\r\n", "x y"},
      {"CC |a:0|", "|a:0|"},  // not CXSMILES mode: a title
  };
  for (const TitleCase& c : cases) {
    KxDefaultMol mol;
    // A title set beforehand tells "left alone" apart from "set to nothing".
    mol.SetTitle("old");
    EXPECT_TRUE(KxParseSmiles(mol, std::string(c.text), Options())) << c.text;
    EXPECT_STREQ(mol.GetTitle(), c.title) << c.text;
    EXPECT_EQ(mol.NumGroups(), 0u);
  }
  // A reason found after a whole scan still leaves the title set.
  Parsed p = ParseText("CC1 name");
  // The scan ends normally at the blank, and the open ring is found afterwards, so the title is
  // set although the parse fails.
  EXPECT_FALSE(p.ok);
  EXPECT_STREQ(p.mol->GetTitle(), "name");
}

TEST(SmilesParser, AppendsToTheMolecule) {
  KxDefaultMol mol;
  ASSERT_TRUE(KxParseSmiles(mol, "CO", Options()));
  ASSERT_TRUE(KxParseSmiles(mol, "[C@@H](F)(Cl)N", Options()));
  // The second text is numbered on from 2, and its bonds start there as well: nothing joins it to
  // the first molecule.
  EXPECT_EQ(Describe(mol), "CH3 OH1 C H F Cl NH2 0-1/1 2-3/1 2-4/1 2-5/1 2-6/1");
  EXPECT_EQ(Atoms(mol)[0]->GetImplicitHCount(), 3u);  // the earlier atoms are left as they were

  // One parser used twice starts afresh.
  KxParseSmilesOptions options;
  KxSmilesParser parser(options);
  KxDefaultMol first, second;
  testing::internal::CaptureStderr();
  // Leaves a ring label and a branch open. Without a reset the old branch would still be on the
  // stack, and the next parse would fail as unclosed.
  EXPECT_FALSE(parser.Parse(first, "C1CC(C"));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(parser.Parse(second, "C1CC1"));
  EXPECT_EQ(Describe(second), "CH2 CH2 CH2 0-2/1 0-1/1 1-2/1");
  // A null text is refused both by a parser that has already been used and by the free function
  // below.
  EXPECT_FALSE(parser.Parse(second, nullptr));
  EXPECT_FALSE(KxParseSmiles(second, static_cast<const char*>(nullptr), options));
}

TEST(SmilesParser, AttachmentLabels) {
  // The labels work across the dot, which otherwise keeps the two parts apart. A symbol at one of
  // them sets the bond, and "=" against "#" fails. "C&1&1" would bond an atom to itself, "&1C" has
  // no atom to attach to, and "&%1" needs two digits. The leftover label shows as a class, "*:7",
  // whereas an unclosed ring digit shows as an isotope.
  RunCases({
      // Two equal labels bond their atoms; an unpaired one bonds a wild card carrying it.
      {"C&1.O&1", false, true, "CH3 OH1 0-1/1"},
      {"C&=1.C&1", false, true, "CH2 CH2 0-1/2"},
      {"C&1.C&=1", false, true, "CH2 CH2 0-1/2"},
      {"C&=1.C&#1", false, false, nullptr},
      {"c1ccccc1&1.c1ccccc1&1", false, true, nullptr},
      {"C&%12.N&%12", false, true, "CH3 NH2 0-1/1"},
      {"CC&7", false, true, "CH3 CH2 *:7 0-1/1 1-2/1"},
      {"CC&=7", false, true, "CH3 CH1 *:7 0-1/1 1-2/2"},
      {"C&1C&1", false, false, nullptr},  // the atoms are bonded already
      {"C&1&1", false, false, nullptr},
      {"&1C", false, false, nullptr},
      {"C&1", true, false, nullptr},
      {"C&x", false, false, nullptr},
      {"C&%1", false, false, nullptr},
  });
}
