/*
 * Checks the stored bytes of expression nodes and the trees read back from them, first for single
 * nodes, then for the whole list of expressions a query molecule holds. Written turns a node into
 * bytes and Read turns bytes into a status and a tree text; the table tests run their cases
 * through one or both. Both helpers capture standard error themselves and hand back the warnings,
 * so the calls must run one after the other. Trees are compared as Dump text, where a missing node
 * shows as "null". The last two tests go through a query, whose atom expressions are stored before
 * its bond expressions.
 */
#include "kxb/expr_records.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <memory>
#include <string>
#include <vector>

#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/expr_test_util.h"
#include "kxb/kxb_test_util.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/qmol_expr_records.h"
#include "kxb/query_records_test_util.h"
#include "platform/memory_stream.h"

namespace KxSystem {
namespace expr_records_test {

using namespace KxChem;
using KxChemTest::Dump;
using kxb_test::Bytes;
using kxb_test::KxMolRecordTestHandler;
using kxb_test::Rec;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Calls nest as the tree does: a negated ring flag is Expr(Bytes({3}) + Expr(Bytes({16, 1}))), the
// operand being a full record with its own tag and length inside its parent's payload.
std::string Expr(const std::string& payload) { return Rec("KxExprBase", payload); }

// What the expression writer writes through the handler, and its warnings.
std::string Written(const KxExprBase& expr, bool* ok = nullptr, std::string* warnings = nullptr,
                    const KxBinaryIOHandler& handler = KxMolRecordTestHandler()) {
  // The default handler is a temporary that lives until the caller's full expression ends, so the
  // reference stays valid for the whole write.
  KxPlatform::kxosstream out;
  CaptureStderr();
  // The writer is called directly for the top node, so the handler is asked for operands alone. A
  // handler without an expression writer still gets the top node's record out.
  const bool result = KxExprWriteFxn().Write(out, expr, handler);
  // googletest allows one stderr capture at a time, so this one has to end before the function
  // returns and a later Read starts its own.
  const std::string said = GetCapturedStderr();
  if (ok) *ok = result;
  if (warnings) *warnings = said;
  return out.str();
}

// One record read for an expression pointer: its status, the tree as text, and the warnings.
struct ReadBack {
  KXBReturn status;
  // "null" stands both for a read that failed and for a successful one that built no node, so a
  // check of the tree needs the status beside it.
  std::string tree;
  std::string warnings;
};

ReadBack Read(const std::string& bytes) {
  KxPlatform::kxisstream in;
  // For empty input the stream is never opened, which makes the tag read fail; the "no tag" case
  // relies on this.
  if (!bytes.empty()) in.open(bytes.data(), bytes.size(), false);
  KxExprBase* expr = nullptr;
  CaptureStderr();
  const KXBReturn status = KxBinaryReadRecord<KxExprBase*>(in, expr, KxMolRecordTestHandler());
  const std::string warnings = GetCapturedStderr();
  // The caller of the record read owns the node. The return value, dump included, is built before
  // this local is destroyed, so the tree is still alive when it is turned into text.
  std::unique_ptr<KxExprBase> owned(expr);
  return {status, Dump(expr), warnings};
}

TEST(ExprRecords, EachKindStoredAsItsKindByteAndValueAndReadBack) {
  struct Case {
    const char* what;
    std::unique_ptr<KxExprBase> expr;
    std::string payload;
    std::string back;  // the tree read back; empty: the one written
  };
  // Numbers are stored low byte first: 1000 is 0x3E8, so E8 03 00 00, and -7 is F9 FF FF FF. Mass
  // 300 is 0x12C and keeps only 0x2C, which is 44. Charge -2 becomes 0xFE and comes back signed.
  // The length of a short text is 0x80 plus its size, so "C.ar" starts with 0x84.
  Case cases[] = {
      {"element", std::make_unique<KxElementExpr>(6), Bytes({5, 6}), ""},
      {"aromatic element", std::make_unique<KxAromElemExpr>(true, 7), Bytes({6, 7, 1}), ""},
      {"aromatic flag", std::make_unique<KxAromaticExpr>(false), Bytes({7, 0}), ""},
      {"mass keeps its low byte", std::make_unique<KxMassExpr>(300), Bytes({8, 44}), "Mass(44)"},
      {"hydrogen count", std::make_unique<KxHCountExpr>(2, 2), Bytes({9, 2}), ""},
      {"bare H is one hydrogen", std::make_unique<KxHCountExpr>(-1, -1), Bytes({9, 1}), "H(1,1)"},
      {"minimum hydrogens", std::make_unique<KxMinHCountExpr>(1), Bytes({10, 1}), ""},
      {"negative charge", std::make_unique<KxChargeExpr>(-2), Bytes({11, 0xFE}), ""},
      {"connections", std::make_unique<KxConnectExpr>(4), Bytes({12, 4}), ""},
      {"degree", std::make_unique<KxDegreeExpr>(3), Bytes({13, 3}), ""},
      {"heavy degree shares the degree's kind", std::make_unique<KxHvyDegreeExpr>(3), Bytes({13, 3}), "Degree(3)"},
      {"minimum degree", std::make_unique<KxMinDegreeExpr>(2), Bytes({14, 2}), ""},
      {"implicit hydrogens", std::make_unique<KxImplicitExpr>(0), Bytes({15, 0}), ""},
      {"ring flag", std::make_unique<KxRingExpr>(true), Bytes({16, 1}), ""},
      {"any ring, smallest-ring flag set on reading", std::make_unique<KxSizeExpr>(-1, false), Bytes({17, 0xFF}),
       "Size(-1,1)"},
      {"ring bonds", std::make_unique<KxRingBondCountExpr>(2), Bytes({18, 2}), ""},
      {"valence", std::make_unique<KxValenceExpr>(5), Bytes({19, 5}), ""},
      {"hybridisation", std::make_unique<KxHybExpr>(2), Bytes({20, 2}), ""},
      {"stereo", std::make_unique<KxStereoExpr>(3), Bytes({22, 3}), ""},
      {"default bond", std::make_unique<KxDefaultEdgeExpr>(), Bytes({23}), ""},
      {"bond order", std::make_unique<KxBondOrderExpr>(2), Bytes({24, 2}), ""},
      {"metal", std::make_unique<KxMetalExpr>(), Bytes({25}), ""},
      {"halogen", std::make_unique<KxHalogenExpr>(), Bytes({26}), ""},
      {"integer type", std::make_unique<KxIntTypeExpr>(1000), Bytes({27, 1, 0xE8, 0x03, 0, 0}), ""},
      {"text type", std::make_unique<KxStringTypeExpr>("C.ar"), Bytes({28, 0x84}) + "C.ar", ""},
      {"empty text builds nothing", std::make_unique<KxStringTypeExpr>(""), Bytes({28, 0x80}), "null"},
      {"symmetry class", std::make_unique<KxSymClassExpr>(-7), Bytes({29, 1, 0xF9, 0xFF, 0xFF, 0xFF}), ""},
      {"constant", std::make_unique<KxConstExpr>(), Bytes({4}), ""},
      {"and of an element and a negated ring test",
       std::make_unique<KxAndExpr>(new KxElementExpr(6), new KxNotExpr(new KxRingExpr(true))),
       Bytes({1}) + Expr(Bytes({5, 6})) + Expr(Bytes({3}) + Expr(Bytes({16, 1}))), ""},
      {"or keeps operand order", std::make_unique<KxOrExpr>(new KxElementExpr(8), new KxElementExpr(7)),
       Bytes({2}) + Expr(Bytes({5, 8})) + Expr(Bytes({5, 7})), ""},
      {"an operand that builds nothing drops its node",
       std::make_unique<KxAndExpr>(new KxElementExpr(6), new KxStringTypeExpr("")),
       Bytes({1}) + Expr(Bytes({5, 6})) + Expr(Bytes({28, 0x80})), "null"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    std::string warnings;
    const std::string bytes = Written(*c.expr, &ok, &warnings);
    EXPECT_TRUE(ok) << c.what;
    // Only the writer must be silent here. A node that later reads back as null, such as the empty
    // text, is still written without complaint.
    EXPECT_EQ(warnings, "") << c.what;
    // Comparing with fixed bytes catches a change made to writer and reader alike, which a round
    // trip alone would let through.
    EXPECT_EQ(bytes, Expr(c.payload)) << c.what;
    const ReadBack back = Read(bytes);
    EXPECT_EQ(back.status, KXBSuccess) << c.what;
    EXPECT_EQ(back.tree, c.back.empty() ? Dump(c.expr.get()) : c.back) << c.what;
  }
}

TEST(ExprRecords, FusedNodesStoredAsTheTestsTheyStandFor) {
  struct Case {
    std::unique_ptr<KxExprBase> fused;
    const char* back;
  };
  // And and Or take two operands, so three fused tests become an And inside an And. The ring
  // default bond turns into an Or whose ring test sits on the order 1 branch alone; the aromatic
  // branch matches whatever the ring flag is.
  const Case cases[] = {
      {std::make_unique<KxRingElemExpr>(6, true), "And(Elem(6),Ring(1))"},
      {std::make_unique<KxAromRingElemExpr>(7, true, false), "And(AromElem(1,7),Ring(0))"},
      {std::make_unique<KxElemMinHCountExpr>(8, 1), "And(Elem(8),MinH(1))"},
      {std::make_unique<KxElemChargeExpr>(7, 1), "And(Elem(7),Charge(1))"},
      {std::make_unique<KxElemMinDegreeExpr>(6, 3), "And(Elem(6),MinDegree(3))"},
      {std::make_unique<KxAromElemMinDegreeExpr>(6, true, 3), "And(AromElem(1,6),MinDegree(3))"},
      {std::make_unique<KxRingBondOrderExpr>(2, false), "And(Order(2),Ring(0))"},
      {std::make_unique<KxAromBondOrderExpr>(1, false), "And(Order(1),Arom(0))"},
      {std::make_unique<KxAromRingBondOrderExpr>(2, false, true), "And(And(Order(2),Arom(0)),Ring(1))"},
      {std::make_unique<KxRingDefaultEdgeExpr>(false), "Or(Arom(1),And(Order(1),Ring(0)))"},
  };
  for (const Case& c : cases) {
    bool ok = false;
    std::string warnings;
    // Written finishes as an argument before Read begins, so the two stderr captures do not
    // overlap.
    const ReadBack back = Read(Written(*c.fused, &ok, &warnings));
    EXPECT_TRUE(ok) << c.back;
    EXPECT_EQ(warnings, "") << c.back;
    EXPECT_EQ(back.status, KXBSuccess) << c.back;
    EXPECT_EQ(back.tree, c.back);
  }
  // The loop sees only the tree after reading. This line pins the bytes too: a plain And record of
  // kind 1 with two operand records, and no kind byte of the fused node.
  EXPECT_EQ(Written(KxRingElemExpr(6, true)), Expr(Bytes({1}) + Expr(Bytes({5, 6})) + Expr(Bytes({16, 1}))));
}

// Two outcomes are kept apart: a marker or recursive node is written as a bare kind byte and the
// write reports success though the node is lost, while a refused node makes the write fail.
TEST(ExprRecords, NodesWithoutStoredFormWarnOrRefuse) {
  // The reaction-change markers keep only their kind byte, which reads back as no node.
  const KxHCountChangeExpr change(1, -1);
  bool ok = false;
  std::string warnings;
  EXPECT_EQ(Written(change, &ok, &warnings), Expr(Bytes({55})));
  EXPECT_TRUE(ok);
  EXPECT_NE(warnings.find("attempt to write unknown expression to KxBinary file"), std::string::npos);
  EXPECT_EQ(Read(Expr(Bytes({55}))).tree, "null");

  // A recursive node has no value in the record and reads back as none, with a warning.
  const KxRecursExpr recursive(nullptr);
  EXPECT_EQ(Written(recursive, &ok), Expr(Bytes({21})));
  const ReadBack back = Read(Expr(Bytes({21})));
  EXPECT_EQ(back.status, KXBSuccess);
  EXPECT_EQ(back.tree, "null");
  // This warning comes from reading the record, not from writing it, so it is looked for in what
  // Read captured.
  EXPECT_NE(back.warnings.find("Recurs not implemented yet, dammit!"), std::string::npos);

  struct Refused {
    const char* what;
    std::unique_ptr<KxExprBase> expr;
    const char* warning;
  };
  // Unequal bounds such as 1 and 3, or 2 with no upper bound, do not fit the single count byte;
  // equal bounds, as in (2, 2), do. The second case puts the range under an And, so a refusal deep
  // in a tree has to refuse the whole tree.
  const Refused refused[] = {
      {"a hydrogen count range", std::make_unique<KxHCountExpr>(1, 3),
       "unable to write KxQMolBase -- hydrogen count range has no stored form"},
      {"an open hydrogen count range", std::make_unique<KxAndExpr>(new KxElementExpr(7), new KxHCountExpr(2, -1)),
       "unable to write KxQMolBase -- hydrogen count range has no stored form"},
      {"a null operand", std::make_unique<KxNotExpr>(nullptr), "unable to write KxExprBase -- missing operand"},
  };
  for (const Refused& r : refused) {
    // The output must be empty even for the And, whose first operand could have been written: no
    // partial record may reach the stream.
    EXPECT_EQ(Written(*r.expr, &ok, &warnings), "") << r.what;
    EXPECT_FALSE(ok) << r.what;
    EXPECT_NE(warnings.find(r.warning), std::string::npos) << r.what << ": " << warnings;
  }
}

TEST(ExprRecords, OperandsGoThroughTheHandlersExpressionWriter) {
  // Without an expression writer the default one writes the operands as nothing.
  const KxAndExpr both(new KxElementExpr(6), new KxElementExpr(7));
  bool ok = false;
  // The write reports success although both operands are lost, leaving a record of the kind byte 1
  // alone. Reading that record fails for want of an operand, so a handler used for logical nodes
  // needs the expression writer registered.
  EXPECT_EQ(Written(both, &ok, nullptr, KxBinaryIOHandler()), Expr(Bytes({1})));
  EXPECT_TRUE(ok);
  EXPECT_EQ(Read(Expr(Bytes({1}))).status, KXBIncorrectSize) << "a logical node without its operands";
}

TEST(ExprRecords, DamagedPayloadsReadAsTheirMissingValuesOrFail) {
  // Expr always states the true payload length, so cases with a wrong length are put together from
  // the tag and a length of their own.
  const std::string tag = kxb_test::Tag("KxExprBase");
  struct Case {
    const char* what;
    std::string bytes;
    KXBReturn status;
    const char* tree;
  };
  // In the case reaching past its node, the inner Not declares 1 + tag.size() bytes: its kind byte
  // and its operand's tag. The operand's length and value follow inside the outer And's payload
  // but outside the Not's, so the read must stop at the nearest enclosing length, not the
  // outermost.
  const Case cases[] = {
      {"value byte missing", Expr(Bytes({5})), KXBSuccess, "Elem(-1)"},
      {"flag byte missing reads true", Expr(Bytes({6, 7})), KXBSuccess, "AromElem(1,7)"},
      {"charge missing", Expr(Bytes({11})), KXBSuccess, "Charge(-1)"},
      {"32-bit value cut short", Expr(Bytes({29, 1, 5})), KXBSuccess, "SymClass(-1)"},
      {"32-bit value of the other byte order", Expr(Bytes({27, 2, 0, 0, 0x03, 0xE8})), KXBSuccess, "IntType(1000)"},
      {"text cut at a zero byte", Expr(Bytes({28, 0x83, 'a', 0, 'b'})), KXBSuccess, "Type(a)"},
      {"text cut to nothing at a zero byte", Expr(Bytes({28, 0x83, 0, 'a', 'b'})), KXBSuccess, "null"},
      {"text cut short by the payload", Expr(Bytes({28, 0x85, 'a', 'b'})), KXBSuccess, "Type(ab)"},
      {"text length the framing refuses", Expr(Bytes({28, 0x05})), KXBIncorrectSize, "null"},
      {"kind 0", Expr(Bytes({0})), KXBSuccess, "null"},
      {"kind above 29", Expr(Bytes({30, 1})), KXBSuccess, "null"},
      {"bytes after the value are skipped", Expr(Bytes({3}) + Expr(Bytes({16, 1})) + "xyz"), KXBSuccess,
       "Not(Ring(1))"},
      {"second operand missing", Expr(Bytes({1}) + Expr(Bytes({5, 6}))), KXBIncorrectSize, "null"},
      {"operand record failing", Expr(Bytes({3}) + Expr(Bytes({28, 0x05}))), KXBIncorrectSize, "null"},
      {"operand reaching past its node's payload",
       Expr(Bytes({1}) + tag + kxb_test::Len(1 + tag.size()) + Bytes({3}) + tag + kxb_test::Len(2) + Bytes({5, 6}) +
            Expr(Bytes({5, 7}))),
       KXBIncorrectSize, "null"},
      {"payload cut short", tag + kxb_test::Len(9) + Bytes({5}), KXBIncorrectSize, "null"},
      {"a record no reader takes is dropped", Rec("KxOther", "abc"), KXBSuccess, "null"},
      {"a dropped record cut short", Rec("KxOther", "abc").substr(0, 10), KXBReadLengthFailed, "null"},
      {"no tag", "", KXBReadTagFailed, "null"},
  };
  for (const Case& c : cases) {
    const ReadBack back = Read(c.bytes);
    EXPECT_EQ(back.status, c.status) << c.what;
    EXPECT_EQ(back.tree, c.tree) << c.what;
  }
}

// Not(Not(...(element)...)) of the given height.
std::unique_ptr<KxExprBase> NotChain(unsigned height) {
  // Built from the leaf outwards: height 1 is the bare element, and height 3 is Not(Not(element)).
  // Each Not takes the node before it as its operand, so deleting the last one made is enough.
  KxExprBase* node = new KxElementExpr(6);
  for (unsigned level = 1; level < height; ++level) node = new KxNotExpr(node);
  return std::unique_ptr<KxExprBase>(node);
}

// Runs f on a thread with a 1 MB stack, the smallest a Python thread may get.
template <class F>
void OnSmallStack(F f) {
  // pthread_create needs a plain function pointer, which a lambda with captures cannot become, so
  // a static member receives the callable's address and calls it.
  struct Run {
    static void* Body(void* arg) {
      (*static_cast<F*>(arg))();
      return nullptr;
    }
  };
  pthread_attr_t attr;
  // A failed ASSERT returns from this function only, and the calling test goes on without f having
  // run.
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, 1u << 20), 0);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attr, &Run::Body, &f), 0);
  // The thread uses f through its address on this stack, so the join must come before the return.
  // It also makes what the thread wrote visible to the caller.
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attr);
}

TEST(ExprRecords, TallestTreeAQueryKeepsRoundTripsOnAOneMegabyteStack) {
  const auto tallest = NotChain(KxMaxExprHeight);
  std::string bytes, tooTall;
  // wrote, status and height start at values that fail the checks below, should the thread never
  // run.
  bool wrote = false, refused = true;
  KXBReturn status = KXBCheckFailed;
  unsigned height = 0;
  // Writing, reading, measuring and deleting all happen on the small stack. With 256 levels in
  // 1,048,576 bytes, each level of recursion has less than 4,096 bytes to spend; going over would
  // crash the test program rather than fail a check.
  OnSmallStack([&] {
    KxPlatform::kxosstream out;
    wrote = KxExprWriteFxn().Write(out, *tallest, KxMolRecordTestHandler());
    bytes = out.str();
    KxPlatform::kxisstream in;
    in.open(bytes.data(), bytes.size(), false);
    KxExprBase* expr = nullptr;
    status = KxBinaryReadRecord<KxExprBase*>(in, expr, KxMolRecordTestHandler());
    height = KxExprHeight(expr);
    delete expr;

    KxChemTest::QuietWarnings quiet;
    const auto taller = NotChain(KxMaxExprHeight + 1);
    KxPlatform::kxosstream none;
    refused = !KxExprWriteFxn().Write(none, *taller, KxMolRecordTestHandler()) && none.str().empty();
  });
  EXPECT_TRUE(wrote);
  EXPECT_EQ(status, KXBSuccess);
  EXPECT_EQ(height, KxMaxExprHeight);
  EXPECT_TRUE(refused);

  // One level more, made by hand, is refused on reading with its own warning.
  const ReadBack back = Read(Expr(Bytes({3}) + bytes));
  // Wrapping the bytes by hand goes round the writer's own height limit and gives 257 nested
  // records. Short payloads give the same status, so only the warning text shows that the depth
  // limit was what stopped the read.
  EXPECT_EQ(back.status, KXBIncorrectSize);
  EXPECT_EQ(back.tree, "null");
  EXPECT_NE(back.warnings.find("KxBinary expression records nested deeper than 256 levels"), std::string::npos);
}

// Atoms come first, then bonds, each in iteration order, so comparing two results checks the
// counts and the order as well as the trees.
std::vector<std::string> Trees(const KxQMolBase& query) {
  std::vector<std::string> trees;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) trees.push_back(Dump(a->GetExpr()));
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) trees.push_back(Dump(b->GetExpr()));
  return trees;
}

TEST(QMolExprRecords, AtomsThenBondsRoundTripInsideTheQueryRecord) {
  KxDefaultQMol query;
  // The ring pass alone: the minimum-degree pass fuses nodes, which read back as what they
  // stand for.
  ASSERT_TRUE(KxParseSmarts(query, "[#6;R2]=,:[N;H1;+]-[O,S;X2]C#[C;!R]", KxSmartsRingPass));
  bool ok = false;
  const std::string bytes = kxb_test::WrittenQuery(query, &ok);
  ASSERT_TRUE(ok);
  KxDefaultQMol back;
  EXPECT_EQ(kxb_test::ReadQuery(bytes, back), KXBSuccess);
  EXPECT_EQ(Trees(back), Trees(query));

  // The expressions record alone: one nested record per atom, then per bond.
  KxPlatform::kxosstream out;
  ASSERT_TRUE(KxQMolExprWriteFxn().Write(out, query, KxMolRecordTestHandler()));
  std::string payload;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) payload += Written(*a->GetExpr());
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) payload += Written(*b->GetExpr());
  // The payload is the bare records one after another, with no count before them, so a reader
  // depends on the query already having its atoms and bonds.
  EXPECT_EQ(out.str(), Rec("KxQMolExprs", payload));
}

TEST(QMolExprRecords, MissingExpressionsFailTheWriteAndShortRecordsTheRead) {
  KxDefaultQMol query;
  KxAtomBase* c = query.NewAtom(6);
  KxAtomBase* o = query.NewAtom(8);
  KxAtomBase* n = query.NewAtom(7);
  query.NewBond(c, o, 1);
  query.NewBond(o, n, 1);
  std::vector<KxQAtomBase*> atoms;
  for (KxIter<KxQAtomBase> a(query.GetQAtoms()); a; ++a) atoms.push_back(*a);
  std::vector<KxQBondBase*> bonds;
  for (KxIter<KxQBondBase> b(query.GetQBonds()); b; ++b) bonds.push_back(*b);

  // Returns true if the write succeeded or left any bytes behind, so one EXPECT_FALSE checks both
  // the refusal and the empty output.
  const auto write = [&](std::string& warnings) {
    KxPlatform::kxosstream out;
    CaptureStderr();
    const bool ok = KxQMolExprWriteFxn().Write(out, query, KxMolRecordTestHandler());
    warnings = GetCapturedStderr();
    return ok || !out.str().empty();
  };
  std::string warnings;
  // Only the first atom gets an expression, so the writer has to look past it to find the gap.
  atoms[0]->SetExpr(KxElementExpr(6));
  EXPECT_FALSE(write(warnings));
  EXPECT_NE(warnings.find("unable to write KxQMolBase -- missing atom expression"), std::string::npos);
  atoms[1]->SetExpr(KxElementExpr(8));
  atoms[2]->SetExpr(KxElementExpr(7));
  // All atoms are filled by now, and bonds[1] is the one place left without an expression.
  bonds[0]->SetExpr(KxDefaultEdgeExpr());
  EXPECT_FALSE(write(warnings));
  EXPECT_NE(warnings.find("unable to write KxQMolBase -- mising bond expression"), std::string::npos);

  // Three atoms and two bonds: a record that builds nothing clears its atom's expression, one
  // short of the bonds gives 4 after the atoms took theirs.
  const std::string records = Expr(Bytes({5, 16})) + Expr(Bytes({0})) + Expr(Bytes({5, 15})) + Expr(Bytes({24, 2}));
  KxPlatform::kxisstream in;
  in.open(records.data(), records.size(), false);
  EXPECT_EQ(KxQMolExprReadFxn().Read(in, query, records.size(), KxMolRecordTestHandler()), KXBIncorrectSize);
  // Four records meet five places. Atom 0 changes from 6 to 16, atom 1 loses its expression to the
  // kind 0 record, atom 2 becomes 15 and bond 0 takes order 2; bond 1 finds no record left and the
  // read fails. Earlier changes are not undone, so after a failure the query holds a mix of old
  // and new.
  EXPECT_EQ(Trees(query), (std::vector<std::string>{"Elem(16)", "null", "Elem(15)", "Order(2)", "null"}));
}

}  // namespace expr_records_test
}  // namespace KxSystem
