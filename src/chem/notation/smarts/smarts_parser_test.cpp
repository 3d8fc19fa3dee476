// The SMARTS parser: trees of every primitive and operator, the scan's tokens and errors, the
// hydrogen and first-atom stereo rules, directional bonds, the ring pass, the data on the query,
// the report, and the search made from a SMARTS text.
#include "chem/notation/smarts/smarts_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/model/query_mol_handle.h"
#include "chem/search/expr_test_util.h"
#include "chem/search/match_plan.h"
#include "chem/search/query_tags.h"
#include "chem/search/search_test_util.h"
#include "chem/search/sub_search.h"

namespace KxChemTest {
namespace {

// Declared ahead because Tree and Pattern call each other: a recursive node holds a whole pattern,
// whose atoms and bonds are trees again.
std::string Tree(const KxExprBase* e);

std::string Pattern(const KxQMolBase& q) {
  std::string out;
  for (KxQAtomBase* a : Items(q.GetQAtoms())) out += (out.empty() ? "" : " ") + Tree(a->GetExpr());
  for (KxQBondBase* b : Items(q.GetQBonds())) out += " | " + Tree(b->GetExpr());
  return out;
}

// Dump, with a recursive SMARTS node written with its pattern.
std::string Tree(const KxExprBase* e) {
  // And, Or and Not are unfolded here and not left to Dump, so that a recursive node below them
  // still comes back to Tree and is written with its pattern.
  if (auto* n = KxExprAs<KxAndExpr>(e)) return "And(" + Tree(n->GetLeft()) + "," + Tree(n->GetRight()) + ")";
  if (auto* n = KxExprAs<KxOrExpr>(e)) return "Or(" + Tree(n->GetLeft()) + "," + Tree(n->GetRight()) + ")";
  if (auto* n = KxExprAs<KxNotExpr>(e)) return "Not(" + Tree(n->GetOperand()) + ")";
  if (const KxQMolBase* p = e ? KxExprRecursPattern(*e) : nullptr) return "Recurs{" + Pattern(*p) + "}";
  return Dump(e);
}

std::string Join(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : " ") + s;
  return out;
}

// Filled for failed parses too: atoms and bonds then hold what the query had gained before the
// error, which the change-block cases compare.
struct Parsed {
  bool ok;
  std::string atoms;
  std::string bonds;
  std::string err;
};

// Each call parses into a new query, since the parser adds to whatever the query already holds.
// With flags left at 0 neither pass runs, so the trees show the plain reading.
Parsed Parse(const std::string& text, int flags = 0) {
  KxNewQMol q(1);
  testing::internal::CaptureStderr();
  const bool ok = KxParseSmarts(*q, text.c_str(), flags);
  // Ends the capture begun above; googletest allows one stderr capture at a time, so leaving it
  // open would break the next Parse.
  Parsed p{ok, "", "", testing::internal::GetCapturedStderr()};
  std::vector<std::string> atoms, bonds;
  for (KxQAtomBase* a : Items(q->GetQAtoms())) atoms.push_back(Tree(a->GetExpr()));
  for (KxQBondBase* b : Items(q->GetQBonds())) {
    // Checked whatever ok says, so the failure cases also show that an unclosed ring digit leaves
    // no half-made bond in the query.
    EXPECT_TRUE(b->GetBgn() && b->GetEnd()) << text << ": a bond with one end";
    bonds.push_back(Tree(b->GetExpr()));
  }
  p.atoms = Join(atoms);
  p.bonds = Join(bonds);
  return p;
}

const char* const C = "AromElem(0,6)";

TEST(SmartsParser, AtomExpressions) {
  struct Case {
    const char* text;
    std::string atoms;
  };
  // Binary operators nest to the left: [CX3H1+] joins C with X3, that with H1, and that with the
  // charge. In the two values of H a -1 marks an end with no number, so a plain H is H(-1,-1) and
  // H{2,} is H(2,-1). B, F and Cl give Elem without an aromatic flag, while C, N, As and Se give
  // AromElem, flag first.
  const std::vector<Case> cases = {
      {"CBrcCl", std::string(C) + " Elem(35) AromElem(1,6) Elem(17)"},
      {"*aANOPSnops", "Const Arom(1) Arom(0) AromElem(0,7) AromElem(0,8) AromElem(0,15) AromElem(0,16) "
                      "AromElem(1,7) AromElem(1,8) AromElem(1,15) AromElem(1,16)"},
      {"BFI", "Elem(5) Elem(9) Elem(53)"},
      // Precedence: ";" below "," below "&" and juxtaposition below "!", all to the left.
      {"[C,N;!H0]", "And(Or(AromElem(0,6),AromElem(0,7)),Not(H(0,0)))"},
      {"[C&X3,N]", "Or(And(AromElem(0,6),Connect(3)),AromElem(0,7))"},
      {"[CX3H1+]", "And(And(And(AromElem(0,6),Connect(3)),H(1,1)),Charge(1))"},
      {"[C,N,O]", "Or(Or(AromElem(0,6),AromElem(0,7)),AromElem(0,8))"},
      {"[!!C]", "Not(Not(AromElem(0,6)))"},
      {"[13?C]", "And(Mass(-13),AromElem(0,6))"},
      {"[13C]", "And(Mass(13),AromElem(0,6))"},
      // Hydrogen: the four atom shapes, and the count everywhere else.
      {"[H]", "Elem(1)"},
      {"[2H]", "And(Mass(2),Elem(1))"},
      {"[H+]", "And(Elem(1),Charge(1))"},
      {"[2H+]", "And(And(Mass(2),Elem(1)),Charge(1))"},
      {"[2-H]", "And(And(Mass(2),Charge(-1)),Elem(1))"},
      {"[H,C]", "Or(H(-1,-1)," + std::string(C) + ")"},
      {"[CH]", "And(AromElem(0,6),H(-1,-1))"},
      {"[CH2]", "And(AromElem(0,6),H(2,2))"},
      {"[He][Hf][Hg][Ho][Hs]", "Elem(2) Elem(72) Elem(80) Elem(67) Elem(108)"},
      {"[CH{2}][CH{2,}][CH{,2}][CH{1,3}]",
       "And(AromElem(0,6),H(2,2)) And(AromElem(0,6),H(2,-1)) And(AromElem(0,6),H(-1,2)) And(AromElem(0,6),H(1,3))"},
      {"[D2][X4][v3][Db][Ds][Dy][Xe]", "Degree(2) Connect(4) Valence(3) Elem(105) Elem(110) Elem(66) Elem(54)"},
      {"[r][r0][r5][R][R2][x][x0]", "Ring(1) Ring(0) Size(5,1) Ring(1) RingBonds(2) Ring(1) RingBonds(0)"},
      {"[Ra][Rb][Re][Rf][Rg][Rh][Rn][Ru]", "Elem(88) Elem(37) Elem(75) Elem(104) Elem(111) Elem(45) Elem(86) Elem(44)"},
      {"[^][^2][h][h2]", "Hyb(1) Hyb(2) Implicit(1) Implicit(2)"},
      {"[+][--][+3][-2][-]", "Charge(1) Charge(-2) Charge(3) Charge(-2) Charge(-1)"},
      {"[#6][#0][*]", "Elem(6) Elem(0) Const"},
      {"[as][se][te][si][As][Se][Te][Si][B][Sc][Al][a][A]",
       "AromElem(1,33) AromElem(1,34) AromElem(1,52) AromElem(1,14) AromElem(0,33) AromElem(0,34) AromElem(0,52) "
       "Elem(14) Elem(5) Elem(21) Elem(13) Arom(1) Arom(0)"},
      // Symbols of elements past 111 are not symbols: "Cn" is carbon and aromatic nitrogen.
      {"[Cn]", "And(AromElem(0,6),AromElem(1,7))"},
      {"[$(CO)]", "Recurs{AromElem(0,6) AromElem(0,8) | DefaultEdge}"},
      {"[C;$(C=O),$(C#N)]", "And(AromElem(0,6),Or(Recurs{AromElem(0,6) AromElem(0,8) | And(Order(2),Arom(0))},"
                            "Recurs{AromElem(0,6) AromElem(0,7) | Order(3)}))"},
      // Stereo: "@" 3, "@@" 2; an atom written first with "H" flips them.
      {"F[C@H](Cl)Br", "Elem(9) And(And(AromElem(0,6),Stereo(3)),H(-1,-1)) Elem(17) Elem(35)"},
      {"[C@H](F)(Cl)Br", "And(And(AromElem(0,6),Stereo(2)),H(-1,-1)) Elem(9) Elem(17) Elem(35)"},
      {"[C@@H1]F", "And(And(AromElem(0,6),Stereo(3)),H(1,1)) Elem(9)"},
      {"[C@@H2]F", "And(And(AromElem(0,6),Stereo(2)),H(2,2)) Elem(9)"},
      {"[C@,N@@H]F", "Or(And(AromElem(0,6),Stereo(3)),And(And(AromElem(0,7),Stereo(3)),H(-1,-1))) Elem(9)"},
      {"C.[C@H]F", std::string(C) + " And(And(AromElem(0,6),Stereo(2)),H(-1,-1)) Elem(9)"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_TRUE(p.ok) << c.text << "\n" << p.err;
    EXPECT_EQ(p.atoms, c.atoms) << c.text;
  }
}

TEST(SmartsParser, BondExpressions) {
  struct Case {
    const char* text;
    std::string bonds;
  };
  const std::vector<Case> cases = {
      {"CC", "DefaultEdge"},
      {"C-C=C#C$C:C~C@C", "And(Order(1),Arom(0)) And(Order(2),Arom(0)) Order(3) Order(4) Arom(1) Const Ring(1)"},
      {"C-,:C", "Or(And(Order(1),Arom(0)),Arom(1))"},
      {"C!@C", "Not(Ring(1))"},
      {"C~;@C", "And(Const,Ring(1))"},
      {"C-&@C", "And(And(Order(1),Arom(0)),Ring(1))"},
      {"C=!@;:C", "And(And(And(Order(2),Arom(0)),Not(Ring(1))),Arom(1))"},
      {"C/C\\C\\\\C/?C\\?C", "Stereo(2) Stereo(1) Stereo(1) Stereo(6) Stereo(5)"},
      // The double bond takes the mark its neighbours imply.
      {"F/C=C/F", "Stereo(2) And(And(Order(2),Arom(0)),Stereo(4)) Stereo(2)"},
      {"F/C=C\\F", "Stereo(2) And(And(Order(2),Arom(0)),Stereo(3)) Stereo(1)"},
      {"F\\C=C/F", "Stereo(1) And(And(Order(2),Arom(0)),Stereo(3)) Stereo(2)"},
      {"F/?C=C/F", "Stereo(6) And(And(Order(2),Arom(0)),Stereo(8)) Stereo(2)"},
      {"F/C=C\\?F", "Stereo(2) And(And(Order(2),Arom(0)),Stereo(7)) Stereo(5)"},
      {"C(/F)=C/F", "Stereo(2) And(And(Order(2),Arom(0)),Stereo(3)) Stereo(2)"},
      {"F/C=C(/F)\\F", "Stereo(2) And(And(Order(2),Arom(0)),Stereo(4)) Stereo(2) Stereo(1)"},
      {"F/C=C(/F)/F", "Stereo(2) Not(Const) Stereo(2) Stereo(2)"},
      {"F/C=C", "Stereo(2) And(Order(2),Arom(0))"},
      // Ring closures: the bond is made at the opening digit; a closing bond token replaces it.
      {"C1CC1", "DefaultEdge DefaultEdge DefaultEdge"},
      {"C=1CC1", "And(Order(2),Arom(0)) DefaultEdge DefaultEdge"},
      {"C1CC=1", "And(Order(2),Arom(0)) DefaultEdge DefaultEdge"},
      {"C-1CC#1", "Order(3) DefaultEdge DefaultEdge"},
      {"C%12CC%12", "DefaultEdge DefaultEdge DefaultEdge"},
      {"C1.C1", "DefaultEdge"},
      {"CC=", "DefaultEdge"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_TRUE(p.ok) << c.text << "\n" << p.err;
    EXPECT_EQ(p.bonds, c.bonds) << c.text;
  }
}

TEST(SmartsParser, RingClosureEnds) {
  KxNewQMol q(1);
  ASSERT_TRUE(KxParseSmarts(*q, "C1CN1.O", 0));
  // The ring bond comes first because it is created at the opening digit, and it gains its second
  // end at atom 2; the chain bonds 0-1 and 1-2 follow at indices 1 and 2.
  const std::vector<KxBondBase*> bonds = Items(q->GetBonds());
  ASSERT_EQ(bonds.size(), 3u);
  EXPECT_EQ(bonds[0]->GetBgnIdx(), 0u);
  EXPECT_EQ(bonds[0]->GetEndIdx(), 2u);
  EXPECT_EQ(bonds[2]->GetBgnIdx(), 1u);
  EXPECT_EQ(bonds[2]->GetEndIdx(), 2u);
}

TEST(SmartsParser, RingPass) {
  struct Case {
    const char* text;
    std::string atoms;
    std::string bonds;
  };
  const std::string ringC = "And(Ring(1),AromElem(0,6))";
  const std::string ringEdge = "And(Ring(1),DefaultEdge)";
  // The aromatic ring keeps its atoms as written but not its bonds: a bond without a token is
  // DefaultEdge even between two c atoms, which does not fix it as aromatic, so it gets the test.
  // A lone * is replaced by Ring(1) rather than joined to it. In C1CC1C the last atom and its bond
  // lie outside the ring and stay untouched.
  const std::vector<Case> cases = {
      {"C1CCCCC1", Join(std::vector<std::string>(6, ringC)), Join(std::vector<std::string>(6, ringEdge))},
      {"c1ccccc1", Join(std::vector<std::string>(6, "AromElem(1,6)")), Join(std::vector<std::string>(6, ringEdge))},
      {"*1**1", "Ring(1) Ring(1) Ring(1)", Join(std::vector<std::string>(3, ringEdge))},
      {"CC", std::string(C) + " " + C, "DefaultEdge"},
      // Already a ring test, or aromatic: left as written.
      {"[R]1:[R]@[R]1", "Ring(1) Ring(1) Ring(1)", ringEdge + " Arom(1) Ring(1)"},
      {"C1CC1C", ringC + " " + ringC + " " + ringC + " " + C, ringEdge + " " + ringEdge + " " + ringEdge + " DefaultEdge"},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text, KxSmartsRingPass);
    EXPECT_TRUE(p.ok) << c.text << "\n" << p.err;
    EXPECT_EQ(p.atoms, c.atoms) << c.text;
    EXPECT_EQ(p.bonds, c.bonds) << c.text;
  }
}

TEST(SmartsParser, ReactionsAndChangeBlocks) {
  struct Case {
    const char* text;
    bool ok;
    std::string atoms;
  };
  // The parts of a block become And operands in the order written, and the hydrogen change is the
  // second value of HChange. A lone - in a block and the LG mark add no node. Charge, hydrogen and
  // parity changes need the arrows before them: the same [C{+1H-1@}] that parses after >> fails at
  // the start of a text and leaves no atom.
  const std::vector<Case> cases = {
      {">>[C{+1H-1@}]", true, "And(And(And(AromElem(0,6),ChargeChange(1)),HChange(-1,-1)),ParityChange(3))"},
      {">>[C{-2@@}]", true, "And(And(AromElem(0,6),ChargeChange(-2)),ParityChange(2))"},
      {">>[C{H+2}]", true, "And(AromElem(0,6),HChange(-1,2))"},
      {">>[C{-}]", true, C},
      {">>[C{LG}{+1}:3]", true, "And(AromElem(0,6),ChargeChange(1))"},
      {"[C{+1H-1@}]", false, ""},
      {"C>>[C{+2]", false, C},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_EQ(p.ok, c.ok) << c.text << "\n" << p.err;
    EXPECT_EQ(p.atoms, c.atoms) << c.text;
  }
}

TEST(SmartsParser, Failures) {
  struct Case {
    const char* text;
    int reports;  // "Unable to parse SMARTS" lines
  };
  // Some rows differ little from texts that parse. A ring may close across a dot, as C1.C1 does in
  // the bond cases, but not across an arrow; C11 would bond an atom to itself, and C1C1 would bond
  // one pair twice. The long digit runs exceed any 32-bit number and must be refused rather than
  // wrap.
  const std::vector<Case> cases = {
      {"C>C", 1},       {"C>>C>C", 0},   {"((C))", 1},       {"(C.(C))", 1},     {"C=.C", 1},
      {"C%1C", 1},      {"C1CC", 1},     {"C(C", 1},         {"[C", 1},          {"C)", 1},
      {"[D]", 1},       {"[X]", 1},      {"[v]", 0},         {"[C:]", 1},        {"[CH{}]", 0},
      {"[CH{3,1}]", 0}, {"[CH{1]", 0},   {"[$()]", 1},       {"[$(C]", 1},       {"[$(C)", 1},
      {"[$(C(C)]", 1},  {"[$(C)C$]", 2}, {"[$(C1)]", 1},     {"=C", 1},          {"C-.C", 1},
      {"C-,C", 1},      {"C!C", 1},      {"[C&]", 1},        {"[!]", 1},         {"[]", 1},
      {"[C%]", 2},      {"[T]", 1},      {"[b]", 1},         {"Q", 1},           {"1C", 1},
      {"C11", 1},       {"C1C1", 1},     {"C=>C", 1},        {"C(>C)", 1},       {"C1>C1", 1},
      {"(C>C)", 1},     {"[C{+1}]", 1},  {"[#99999999999]", 1}, {"[C:99999999999]", 1},
      {"[CH99999999999]", 1},
  };
  for (const Case& c : cases) {
    const Parsed p = Parse(c.text);
    EXPECT_FALSE(p.ok) << c.text;
    unsigned n = 0;
    for (size_t at = p.err.find("Unable to parse SMARTS"); at != std::string::npos;
         at = p.err.find("Unable to parse SMARTS", at + 1))
      ++n;
    EXPECT_EQ(n, static_cast<unsigned>(c.reports)) << c.text << "\n" << p.err;
  }
}

TEST(SmartsParser, ReportPointsAtTheError) {
  const Parsed p = Parse("CC(C");
  EXPECT_NE(p.err.find("Unable to parse SMARTS"), std::string::npos);
  EXPECT_NE(p.err.find("CC(C\n"), std::string::npos) << p.err;
  EXPECT_NE(p.err.find(": CC(C\n"), std::string::npos) << p.err;
  // One space follows the colon, then one for each of the four characters read: CC(C lacks its
  // closing parenthesis, so the caret stands just past the text.
  EXPECT_NE(p.err.find(":     ^\n"), std::string::npos) << p.err;
  // A recursive SMARTS reports against its own text.
  const Parsed inner = Parse("[C;$(CC[X])]");
  // The inner text is printed without the brackets around it, and the caret falls on its last
  // character, offset 4, where the number that X needs is missing.
  EXPECT_NE(inner.err.find(": CC[X]\n"), std::string::npos) << inner.err;
  EXPECT_NE(inner.err.find(":     ^\n"), std::string::npos) << inner.err;
}

TEST(SmartsParser, LimitsOfNestingAndHeight) {
  std::string nested = "C";
  // Each turn wraps the text in one more recursive SMARTS; sixteen levels parse and the
  // seventeenth, added below, does not.
  for (int i = 0; i < 16; ++i) nested = "[$(" + nested + ")]";
  EXPECT_TRUE(Parse(nested).ok);
  EXPECT_FALSE(Parse("[$(" + nested + ")]").ok);
  std::string run = "[C";
  // With the first C this makes 256 operands, a left-leaning tree with 255 And nodes above its
  // deepest leaf. One more operand passes KxMaxExprHeight.
  for (int i = 0; i < 255; ++i) run += "&C";
  EXPECT_TRUE(Parse(run + "]").ok);
  EXPECT_FALSE(Parse(run + "&C]").ok);
  EXPECT_TRUE(Parse("[" + std::string(255, '!') + "C]").ok);
  EXPECT_FALSE(Parse("[" + std::string(5000, '!') + "C]").ok);
  // Adjacent bond tokens join as an And, so a long run of them grows a tall tree too and the bond
  // grammar has to refuse it.
  EXPECT_FALSE(Parse("C" + std::string(5000, '-') + "C").ok);
  // A long chain is a loop, not a recursion.
  std::string chain;
  // Three thousand branches are opened and none is closed: the parse must fail in the ordinary way
  // without using up the call stack.
  for (int i = 0; i < 3000; ++i) chain += "C(";
  EXPECT_FALSE(Parse(chain).ok);
  std::string branches;
  for (int i = 0; i < 3000; ++i) branches += "C(C)";
  EXPECT_TRUE(Parse(branches).ok);
}

TEST(SmartsParser, DataOnTheQuery) {
  KxNewQMol q(1);
  testing::internal::CaptureStderr();
  // The 0 in [N:0] draws a warning but does not fail the parse. The leaving group mark is accepted
  // in front of the first arrow, unlike a charge change.
  ASSERT_TRUE(KxParseSmarts(*q, "[C{LG}:7]-[N:0]O.C>N>(C.C).C  the title", 0));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("invalid map index '0' used"), std::string::npos);
  const std::vector<KxAtomBase*> atoms = Items(q->GetAtoms());
  ASSERT_EQ(atoms.size(), 8u);
  const unsigned text = KxSmartsExprTag();
  const unsigned leaving = KxSystem::KxGetTag(KxGetLeavingGroupTagName());
  const std::vector<std::string> texts = {"[C{LG}:7]", "[N:0]", "O", "C", "N", "C", "C", "C"};
  const std::vector<unsigned> maps = {7, 0, 0, 0, 0, 0, 0, 0};
  const std::vector<unsigned> roles = {1, 1, 1, 1, 2, 3, 3, 3};
  // Atoms of one parenthesised group share a number counted from 1; 0 means no group, as for the
  // last C, which stands outside the parentheses.
  const std::vector<unsigned> groups = {0, 0, 0, 0, 0, 1, 1, 0};
  for (size_t i = 0; i < atoms.size(); ++i) {
    EXPECT_EQ(atoms[i]->GetData<std::string>(text), texts[i]) << i;
    EXPECT_EQ(atoms[i]->GetMapIdx(), maps[i]) << i;
    EXPECT_EQ(atoms[i]->GetRxnRole(), roles[i]) << i;
    EXPECT_EQ(atoms[i]->GetData<unsigned>(KxTagComponentGroup), groups[i]) << i;
    EXPECT_EQ(atoms[i]->GetData<bool>(leaving), i == 0) << i;
  }
  const std::vector<KxBondBase*> bonds = Items(q->GetBonds());
  ASSERT_EQ(bonds.size(), 2u);
  EXPECT_EQ(bonds[0]->GetData<std::string>(text), "-");
  EXPECT_FALSE(bonds[1]->HasData(text)) << "the bond N-O is written without a token";
  EXPECT_TRUE(q->IsRxn());
  EXPECT_EQ(std::string(q->GetTitle()), "the title");
  EXPECT_EQ(q->GetData<unsigned>(KxQuerySourceTag()), 3u);

  struct Title {
    const char* text;
    const char* title;
  };
  // A title starts after the first run of blanks or tabs and keeps its own spaces, as x y shows.
  // Where nothing follows the run, the whole text is the title, trailing blanks included.
  for (const Title& t : std::vector<Title>{{"CC", "CC"}, {"CC ethane", "ethane"}, {"CC   ", "CC   "},
                                           {"CC\t\tx y", "x y"}}) {
    KxNewQMol m(1);
    ASSERT_TRUE(KxParseSmarts(*m, t.text, 0));
    EXPECT_EQ(std::string(m->GetTitle()), t.title);
    EXPECT_FALSE(m->IsRxn());
  }
  // Null and empty texts touch nothing; a failure still marks the source.
  KxNewQMol empty(1);
  EXPECT_TRUE(KxParseSmarts(*empty, nullptr, 3));
  EXPECT_TRUE(KxParseSmarts(*empty, "", 3));
  EXPECT_FALSE(empty->HasData(KxQuerySourceTag()));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxParseSmarts(*empty, "C1CC(", 3));
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(empty->GetData<unsigned>(KxQuerySourceTag()), 3u);
  // The bond begun at digit 1 never got a second end, so it has to be gone by now.
  for (KxBondBase* b : Items(empty->GetBonds())) EXPECT_TRUE(b->GetBgn() && b->GetEnd());
}

TEST(SmartsParser, ComponentGroups) {
  KxNewQMol q(1);
  ASSERT_TRUE(KxParseSmarts(*q, "(C.C).C.(C.C)", 0));
  std::vector<unsigned> groups;
  for (KxAtomBase* a : Items(q->GetAtoms())) groups.push_back(a->GetData<unsigned>(KxTagComponentGroup));
  // The lone C takes 0 without using up a number, so the second group is 2.
  EXPECT_EQ(groups, (std::vector<unsigned>{1, 1, 0, 2, 2}));
  // Inside a branch a "." is an error, so a "(" after an atom is always a branch.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxParseSmarts(*q, "C(C.C)", 0));
  testing::internal::GetCapturedStderr();
  KxNewQMol open(1);
  // A component group may stay open at the end of the text, while an open branch such as C(C is an
  // error.
  EXPECT_TRUE(KxParseSmarts(*open, "(CC", 0));
  KxNewQMol two(1);
  ASSERT_TRUE(KxParseSmarts(*two, "(C).(C)", 0));
  groups.clear();
  for (KxAtomBase* a : Items(two->GetAtoms())) groups.push_back(a->GetData<unsigned>(KxTagComponentGroup));
  EXPECT_EQ(groups, (std::vector<unsigned>{1, 2}));
}

TEST(SmartsParser, MinimumDegreePass) {
  // flags 2 adds the degree its query neighbours give a branched atom (and fuses where smaller).
  const Parsed p = Parse("CC(C)C", KxSmartsMinDegreePass);
  ASSERT_TRUE(p.ok);
  EXPECT_NE(p.atoms.find("MinDegree"), std::string::npos) << p.atoms;
  EXPECT_EQ(Parse("CC(C)C").atoms.find("MinDegree"), std::string::npos);
}

TEST(SmartsParser, SearchFromText) {
  // Two carboxyl groups on neighbouring carbons of one aromatic ring, so a pattern for one group
  // is found twice.
  const std::unique_ptr<KxDefaultMol> mol = Smiles("OC(=O)c1ccccc1C(=O)O");
  struct Case {
    const char* smarts;
    unsigned unique;
  };
  // c1ccccc1 can be laid on the ring in 12 ways but counts once, as all of them cover the same
  // atoms. C1CCCCC1 finds nothing because C is aliphatic. cc gives 6, one for each ring bond, and
  // cC gives 2, the bonds to the carboxyl carbons.
  for (const Case& c : std::vector<Case>{{"C(=O)[OH]", 2},
                                         {"c1ccccc1", 1},
                                         {"[$(C=O)]O", 2},
                                         {"[CX3](=O)[OX2H1]", 2},
                                         {"C1CCCCC1", 0},
                                         {"[c;R]", 6},
                                         {"c-C", 2},
                                         {"cC", 2},
                                         {"cc", 6}}) {
    KxSubSearch search(c.smarts);
    EXPECT_EQ(std::string(search.GetPattern().GetTitle()), c.smarts);
    unsigned n = 0;
    for (KxIter<KxMatchBase> m(search.Match(*mol, true)); m; ++m) ++n;
    EXPECT_EQ(n, c.unique) << c.smarts;
  }
  // A text that does not parse leaves an empty pattern that matches nothing.
  testing::internal::CaptureStderr();
  KxSubSearch bad("C(C");
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(bad.GetPattern().HasAtoms());
  // Neither this pattern nor that of the empty text below has atoms, yet the failed one matches
  // nothing and the empty one matches, so the search must tell them apart by more than their
  // atoms.
  EXPECT_FALSE(bad.SingleMatch(*mol));
  KxSubSearch empty("");
  EXPECT_FALSE(empty.GetPattern().HasAtoms());
  EXPECT_TRUE(empty.SingleMatch(*mol));
}

}  // namespace
}  // namespace KxChemTest
