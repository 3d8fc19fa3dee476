/*
 * Exercises selection trees built by hand and by KxSelection::Parse: their canonical text, the
 * number and radius conversions, child and kind queries, sharing of a tree between copies, and
 * errors. Many checks compare exact strings, so a change in wording or number formatting shows up
 * here. Evaluation is covered for the logical and constant nodes; the other leaves throw
 * std::logic_error from pending_evaluation.cpp, so Probe takes their place and logs each call,
 * which lets the last test compare the order of calls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "select/distance_predicates.h"
#include "select/evaluation_context.h"
#include "select/expansion_predicates.h"
#include "select/format_radius.h"
#include "select/keyword_predicates.h"
#include "select/logical_predicates.h"
#include "select/numeric_predicates.h"
#include "select/parser_state.h"
#include "select/selection.h"
#include "select/selection_error.h"
#include "select/selection_numbers.h"
#include "select/text_helpers.h"
#include "select/text_predicates.h"

namespace KxSel {
namespace {

PredicatePtr Name(const char* pattern) { return std::make_shared<NamePredicate>(pattern); }

// The text of an and/or node lists its operands sorted by their own text, so both orders of "name
// CA" and "resn ALA" print alike. Parentheses sort as bytes too: "(name CB or name CG)" comes
// before "name CA" because '(' is below 'n'. Duplicates are kept, a single operand prints bare,
// and a node without operands prints as its neutral element, "all" for and, "none" for or.
TEST(PredicateTree, CanonicalTextOfBuiltTrees) {
  const auto caName = Name("CA");
  const auto resnAla = std::make_shared<ResnPredicate>("ALA");
  const std::vector<std::pair<PredicatePtr, std::string>> cases = {
      {std::make_shared<AndPredicate>(PredicateList{caName, resnAla}), "(name CA and resn ALA)"},
      {std::make_shared<AndPredicate>(PredicateList{resnAla, caName}), "(name CA and resn ALA)"},
      {std::make_shared<AndPredicate>(PredicateList{
           caName, std::make_shared<OrPredicate>(PredicateList{Name("CG"), Name("CB")})}),
       "((name CB or name CG) and name CA)"},
      {std::make_shared<OrPredicate>(PredicateList{Name("ca"), caName}), "(name CA or name ca)"},
      {std::make_shared<AndPredicate>(PredicateList{caName, caName}), "(name CA and name CA)"},
      // Bytes sort unsigned: a byte above 0x7F comes after every ASCII letter.
      {std::make_shared<OrPredicate>(PredicateList{Name("\xC3\xA9"), Name("a")}),
       "(name a or name \xC3\xA9)"},
      // A prefix sorts before its extensions.
      {std::make_shared<OrPredicate>(PredicateList{Name("CA1"), Name("CA")}),
       "(name CA or name CA1)"},
      {std::make_shared<AndPredicate>(PredicateList{caName}), "name CA"},
      {std::make_shared<OrPredicate>(PredicateList{caName}), "name CA"},
      {std::make_shared<AndPredicate>(PredicateList{}), "all"},
      {std::make_shared<OrPredicate>(PredicateList{}), "none"},
      {std::make_shared<AroundPredicate>(5.0f, caName), "name CA around 5"},
      {std::make_shared<BeyondPredicate>(5.0f, std::make_shared<NotPredicate>(caName)),
       "not name CA beyond 5"},
      {std::make_shared<ExpandPredicate>(2.675f, caName), "name CA expand 2.675"},
      {std::make_shared<ByChainPredicate>(caName), "bychain name CA"},
      {std::make_shared<ResiPredicate>(-3, ComparisonKind::Equal), "resi -3"},
      {std::make_shared<ResiPredicate>(-10, -2), "resi -10--2"},
      {std::make_shared<IdPredicate>(7, ComparisonKind::LessEqual), "id <= 7"},
      {std::make_shared<IndexPredicate>(4000000000u, ComparisonKind::Greater), "index > 4000000000"},
      {std::make_shared<FragmentPredicate>(1u, 2u), "frag 1-2"},
      {std::make_shared<BFactorPredicate>(1234567.0f, ComparisonKind::GreaterEqual), "b >= 1.23457e+06"},
      {std::make_shared<BFactorPredicate>(0.1f, 12.25f), "b 0.1-12.25"},
      {std::make_shared<ChainPredicate>("A"), "chain A"},
      {std::make_shared<AltPredicate>("b"), "alt b"},
      {std::make_shared<ElemPredicate>("cL"), "elem Cl"},
      {std::make_shared<TruePredicate>(), "all"},
      {std::make_shared<TruePredicateImpl>(), "all"},
      {std::make_shared<FalsePredicateImpl>(), "none"},
      {std::make_shared<SidechainPredicate>(), "sidechain"},
      {std::make_shared<NonpolarHydrogenPredicate>(), "nonpolar_hydrogen"},
  };
  for (const auto& [node, text] : cases) EXPECT_EQ(node->ToString(), text);
}

// Six significant digits are kept and trailing zeros dropped, so 123456.7 gives 123457 and
// 5.000001 gives 5. The style is chosen after rounding: 999999.5 rounds up to 1000000, whose
// exponent 6 reaches the precision, and so prints as 1e+06. At the small end 0.0001 stays fixed,
// while 0.00001 has exponent -5 and switches to 1e-05.
TEST(PredicateTree, FormatRadiusIsPrintfGeneralAtPrecisionSix) {
  const std::vector<std::pair<float, std::string>> cases = {
      {5.0f, "5"},           {4.5f, "4.5"},          {0.1f, "0.1"},
      {2.675f, "2.675"},     {12.25f, "12.25"},      {123456.7f, "123457"},
      {1234567.0f, "1.23457e+06"}, {1.5e10f, "1.5e+10"}, {0.00001f, "1e-05"},
      {0.0f, "0"},           {-0.0f, "-0"},          {5.000001f, "5"},
      {0.0001f, "0.0001"},   {999999.5f, "1e+06"},
  };
  for (const auto& [value, text] : cases) EXPECT_EQ(FormatRadius(value), text) << value;
}

// The constructor itself must reject a bad radius, so no node can exist with one. Even -1e-30 is
// refused, without a tolerance around zero, whereas -0.0 passes because it compares equal to 0.
TEST(PredicateTree, RadiusMustBeFiniteAndNotNegative) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  for (float bad : {nan, inf, -inf, -1.0f, -1e-30f}) {
    try {
      std::make_shared<AroundPredicate>(bad, std::make_shared<WaterPredicate>());
      ADD_FAILURE() << bad;
    } catch (const SelectionError& e) {
      EXPECT_STREQ(e.what(), "Distance radius must be non-negative and finite");
      // The node knows nothing of the source text, so the error carries the default position 0.
      EXPECT_EQ(e.Position(), 0u);
    }
  }
  EXPECT_NO_THROW(CheckRadius(-0.0f));
  EXPECT_NO_THROW(CheckRadius(0.0f));
  EXPECT_NO_THROW(CheckRadius(std::numeric_limits<float>::max()));
}

// Both parsers must consume the whole string and report a failure as SelectionError with the
// rejected text appended unchanged.
TEST(PredicateTree, NumberConversion) {
  EXPECT_EQ(ParseInteger("0"), 0);
  EXPECT_EQ(ParseInteger("007"), 7);
  EXPECT_EQ(ParseInteger("2147483647"), 2147483647);
  EXPECT_EQ(ParseInteger("-2147483648"), std::numeric_limits<int32_t>::min());
  // Covers one past each end of the int32_t range, a value too long for 64 bits, trailing text,
  // and a leading blank, which the strtol family would skip.
  for (const char* bad : {"", "2147483648", "-2147483649", "12a", "99999999999999999999", " 1"}) {
    try {
      ParseInteger(bad);
      ADD_FAILURE() << bad;
    } catch (const SelectionError& e) {
      EXPECT_EQ(std::string(e.what()), std::string("Invalid integer value: ") + bad);
    }
  }
  EXPECT_EQ(ParseFloat("5."), 5.0f);
  EXPECT_EQ(ParseFloat("20.5"), 20.5f);
  EXPECT_EQ(ParseFloat("15000000000"), 1.5e10f);
  // Forty nines are about 1e40, above the largest float of about 3.4e38, so the overflow has to be
  // an error and not infinity.
  const std::string huge(40, '9');
  // "inf" and "nan" are spellings that strtof accepts; here they must fail like any other text
  // that is not a number.
  for (const std::string& bad : {std::string(""), huge, std::string("1.5x"), std::string("inf"),
                                 std::string("nan")}) {
    try {
      ParseFloat(bad);
      ADD_FAILURE() << bad;
    } catch (const SelectionError& e) {
      EXPECT_EQ(std::string(e.what()), "Invalid numeric value: " + bad);
    }
  }
}

// The first character is raised and the rest lowered, whatever the input's case. A leading digit
// has no case and does not pass its role on: "1A" becomes "1a", not "1A".
TEST(PredicateTree, ElementSymbolNormalisation) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", ""}, {"FE", "Fe"}, {"fe", "Fe"}, {"c", "C"}, {"xX", "Xx"}, {"1A", "1a"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(NormaliseElementSymbol(in), out);
}

TEST(PredicateTree, ChildrenAndTypes) {
  const auto water = std::make_shared<WaterPredicate>();
  const auto resi = std::make_shared<ResiPredicate>(5, ComparisonKind::Equal);
  const auto notResi = std::make_shared<NotPredicate>(resi);
  const auto both = std::make_shared<AndPredicate>(PredicateList{water, notResi});
  // Children come back in stored order, unlike the canonical text, which would put "not resi 5"
  // before "water". The lists compare shared_ptr values, so this also checks that the nodes are
  // the same objects and not clones.
  EXPECT_EQ(both->GetChildren(), (PredicateList{water, notResi}));
  EXPECT_EQ(notResi->GetChildren(), PredicateList{resi});
  EXPECT_TRUE(water->GetChildren().empty());
  const auto around = std::make_shared<AroundPredicate>(3.0f, water);
  EXPECT_EQ(around->GetChildren(), PredicateList{water});
  EXPECT_EQ(around->GetRadius(), 3.0f);
  EXPECT_EQ(std::make_shared<ByResPredicate>(water)->GetChildren(), PredicateList{water});
  // Sidechain has no kind of its own and reports BACKBONE, which the search for BACKBONE in a
  // parsed "sidechain" below relies on.
  EXPECT_EQ(std::make_shared<SidechainPredicate>()->GetType(), PredicateType_BACKBONE);
  EXPECT_EQ(std::make_shared<ExpandPredicate>(1.0f, water)->GetType(), PredicateType_EXPAND);
}

// IsEmpty looks at the form of the tree, not at its meaning: "(all)" and the path "////" reduce to
// a plain "all" and count as empty, while "all and all" and "not none" select every atom too but
// keep an operator at the root and do not.
TEST(KxSelectionTest, EmptinessAndContainment) {
  KxSelection defaulted;
  EXPECT_TRUE(defaulted.IsEmpty());
  EXPECT_EQ(defaulted.ToCanonical(), "all");
  EXPECT_TRUE(KxSelection::Parse("").IsEmpty());
  EXPECT_TRUE(KxSelection::Parse("(all)").IsEmpty());
  EXPECT_TRUE(KxSelection::Parse("////").IsEmpty());
  EXPECT_FALSE(KxSelection::Parse("all and all").IsEmpty());
  EXPECT_FALSE(KxSelection::Parse("not none").IsEmpty());
  EXPECT_FALSE(KxSelection::Parse("water").IsEmpty());

  const KxSelection nested = KxSelection::Parse("water or not resi 5");
  // The search starts at the root and goes down through operators, so it finds the or node itself
  // as well as the resi leaf below the not.
  EXPECT_TRUE(nested.ContainsPredicate(PredicateType_RESI));
  EXPECT_TRUE(nested.ContainsPredicate(PredicateType_OR));
  EXPECT_FALSE(nested.ContainsPredicate(PredicateType_NAME));
  EXPECT_TRUE(KxSelection::Parse("sidechain").ContainsPredicate(PredicateType_BACKBONE));
  const KxSelection helix = KxSelection::Parse("helix or (ligand around 5)");
  EXPECT_TRUE(helix.ContainsPredicate(PredicateType_LIGAND));
  EXPECT_FALSE(helix.ContainsPredicate(PredicateType_XOR));
  // Kinds match by equality alone: a helix node reports HELIX and is not found under the broader
  // secondary structure kind.
  EXPECT_FALSE(helix.ContainsPredicate(PredicateType_SECONDARY_STRUCTURE));
  // 38 is one past the last enumerator. The enum's fixed underlying type makes the cast well
  // defined, and a kind that no node reports is simply not found.
  EXPECT_FALSE(helix.ContainsPredicate(static_cast<PredicateType>(38)));
}

// Copying a selection copies the pointer to its root, which is sufficient because nodes are
// immutable. Equal GetRoot results prove the sharing, and the copy must still print its text after
// the selection it came from is destroyed.
TEST(KxSelectionTest, CopiesShareTheTree) {
  auto first = std::make_unique<KxSelection>(KxSelection::Parse("name CA and resn ALA"));
  KxSelection copy(*first);
  EXPECT_EQ(copy.GetRoot(), first->GetRoot());
  const PredicatePtr root = first->GetRoot();
  first.reset();
  EXPECT_EQ(copy.ToCanonical(), "(name CA and resn ALA)");

  KxSelection assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetRoot(), root);

  KxSelection moved = KxSelection::Parse("water");
  KxSelection target;
  target = std::move(moved);
  EXPECT_EQ(target.ToCanonical(), "water");
  moved = copy;  // a moved-from selection may be assigned to again
  EXPECT_EQ(moved.GetRoot(), root);
}

// The position is optional and defaults to 0. It must survive copying, since exceptions may be
// copied when thrown, and the message must also be readable through std::runtime_error, for
// callers that catch the base type.
TEST(KxSelectionTest, ErrorsCarryMessageAndPosition) {
  const SelectionError plain("bad");
  EXPECT_STREQ(plain.what(), "bad");
  EXPECT_EQ(plain.Position(), 0u);
  const SelectionError placed("worse", 7);
  const SelectionError copied = placed;
  EXPECT_STREQ(copied.what(), "worse");
  EXPECT_EQ(copied.Position(), 7u);
  const std::runtime_error& base = copied;
  EXPECT_STREQ(base.what(), "worse");

  // A fresh state has no operands, so the first pop already underflows; it must throw instead of
  // calling back() on an empty vector.
  ParserState state;
  try {
    state.PopOperand();
    ADD_FAILURE();
  } catch (const SelectionError& e) {
    EXPECT_STREQ(e.what(), "Internal parser error: operand stack underflow");
  }
}

// A leaf that answers a fixed value and counts how often it is asked, to observe the order
// and short-circuiting of the logical nodes.
class Probe : public Predicate {
 public:
  // The log is borrowed, not owned, and is shared by the probes of a test, so it must outlive
  // them.
  Probe(bool answer, std::vector<int>* log, int id) : m_answer(answer), m_log(log), m_id(id) {}
  bool Evaluate(EvaluationContext&, const KxChem::KxAtomBase&) const override {
    // Logged before answering, so the log holds the ids in call order and a child that was skipped
    // leaves no entry.
    m_log->push_back(m_id);
    return m_answer;
  }
  std::string ToString() const override { return "probe"; }
  PredicateType GetType() const override { return PredicateType_NAME; }
  PredicateList GetChildren() const override { return {}; }

 private:
  bool m_answer;
  std::vector<int>* m_log;
  int m_id;
};

TEST(PredicateTree, LogicalNodesShortCircuitInStoredOrder) {
  KxChem::KxDefaultMol mol;
  // Probes ignore the atom and the constants need none of its data, so one atom is enough for
  // every check.
  const KxChem::KxAtomBase& atom = *mol.NewAtom(6);
  EvaluationContext context(mol);
  std::vector<int> log;
  auto yes = [&](int id) { return std::make_shared<Probe>(true, &log, id); };
  auto no = [&](int id) { return std::make_shared<Probe>(false, &log, id); };

  EXPECT_FALSE(AndPredicate({yes(1), no(2), yes(3)}).Evaluate(context, atom));
  // Child 2 settles the result, and the absence of 3 shows that evaluation stopped there.
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  log.clear();
  EXPECT_TRUE(OrPredicate({no(1), yes(2), no(3)}).Evaluate(context, atom));
  EXPECT_EQ(log, (std::vector<int>{1, 2}));
  log.clear();
  EXPECT_TRUE(AndPredicate({yes(1), yes(2)}).Evaluate(context, atom));
  EXPECT_FALSE(OrPredicate({no(3), no(4)}).Evaluate(context, atom));
  // The log was not cleared between the two calls, so it holds both runs: when no child settles
  // the result early, each one is asked, 1 and 2 by the and, 3 and 4 by the or.
  EXPECT_EQ(log, (std::vector<int>{1, 2, 3, 4}));
  // Without children the loop has nothing to decide: and yields true, or yields false, matching
  // the texts "all" and "none" checked above.
  EXPECT_TRUE(AndPredicate({}).Evaluate(context, atom));
  EXPECT_FALSE(OrPredicate({}).Evaluate(context, atom));
  EXPECT_TRUE(NotPredicate(no(5)).Evaluate(context, atom));
  EXPECT_TRUE(TruePredicate().Evaluate(context, atom));
  EXPECT_TRUE(TruePredicateImpl().Evaluate(context, atom));
  EXPECT_FALSE(FalsePredicateImpl().Evaluate(context, atom));
}

}  // namespace
}  // namespace KxSel
