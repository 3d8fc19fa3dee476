/*
 * Checks the constant predicates, the combinators, the part predicate and the cast functor.
 * FlagPred counts its calls through a pointer to the test's own counter, which shows whether an
 * operand was asked at all. Several tests destroy the original before using its copy, so a copy
 * that shared operands would fail.
 */
#include "system/predicates.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "system/cast_functor.h"
#include "system/part_predicate.h"

namespace {

using namespace KxSystem;

struct Member {
  unsigned idx;
  bool flag;
  unsigned GetIdx() const { return idx; }
};

// Answers a member's flag and counts how often it was asked.
class FlagPred : public KxUnaryPredicate<Member> {
 public:
  explicit FlagPred(int* calls) : m_calls(calls) {}
  bool operator()(const Member& m) const override {
    ++*m_calls;
    return m.flag;
  }
  // The copy keeps the same counter pointer, so calls to the clones held by a combinator still
  // reach the test. The counter must outlive them all.
  KxUnaryPredicate<Member>* CreateCopy() const override { return new FlagPred(*this); }

 private:
  int* m_calls;
};

TEST(Predicates, ConstantPredicatesAndTheirCopies) {
  const Member m{0, false};
  std::unique_ptr<KxUnaryPredicate<Member>> t(KxUnaryTrue<Member>().CreateCopy());
  std::unique_ptr<KxUnaryPredicate<Member>> f(KxIsFalse<Member>().CreateCopy());
  EXPECT_TRUE(KxIsTrue<Member>()(m));
  EXPECT_TRUE((*t)(m));
  EXPECT_FALSE((*f)(m));
}

TEST(Predicates, CombinatorTruthTables) {
  const KxIsTrue<Member> yes;
  const KxIsFalse<Member> no;
  const Member m{0, false};
  const struct {
    // References, because the rows mix two classes behind one abstract base; notA depends on the
    // first operand alone.
    const KxUnaryPredicate<Member>& a;
    const KxUnaryPredicate<Member>& b;
    bool andResult, orResult, notA;
  } cases[] = {
      {yes, yes, true, true, false},
      {yes, no, false, true, false},
      {no, yes, false, true, true},
      {no, no, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KxAnd<Member>(c.a, c.b)(m), c.andResult);
    EXPECT_EQ(KxOr<Member>(c.a, c.b)(m), c.orResult);
    EXPECT_EQ(KxNot<Member>(c.a)(m), c.notA);
  }
}

TEST(Predicates, CombinatorsShortCircuit) {
  int firstCalls = 0, secondCalls = 0;
  const Member off{0, false}, on{1, true};
  // The extra parentheses matter: without them the line would declare a function with parameters
  // named firstCalls and secondCalls.
  KxAnd<Member> both((FlagPred(&firstCalls)), FlagPred(&secondCalls));
  EXPECT_FALSE(both(off));
  EXPECT_EQ(firstCalls, 1);
  EXPECT_EQ(secondCalls, 0);

  // The counters carry on from above: firstCalls rises to 2, while secondCalls must stay 0 because
  // the first operand already accepts.
  KxOr<Member> either((FlagPred(&firstCalls)), FlagPred(&secondCalls));
  EXPECT_TRUE(either(on));
  EXPECT_EQ(secondCalls, 0);
}

TEST(Predicates, CopiesOwnTheirOperands) {
  int calls = 0;
  const Member on{0, true};
  // The negated KxIsFalse accepts, so the conjunction goes on to FlagPred and the count becomes 1.
  auto* original = new KxAnd<Member>(KxNot<Member>(KxIsFalse<Member>()), FlagPred(&calls));
  std::unique_ptr<KxUnaryPredicate<Member>> copy(original->CreateCopy());
  delete original;
  EXPECT_TRUE((*copy)(on));
  EXPECT_EQ(calls, 1);

  // The temporary KxOr is gone by the end of this statement, so the next line relies on the copy's
  // own operands.
  std::unique_ptr<KxUnaryPredicate<Member>> orCopy(KxOr<Member>(KxIsFalse<Member>(), KxIsFalse<Member>()).CreateCopy());
  EXPECT_FALSE((*orCopy)(on));
}

TEST(Predicates, NotTakesOwnershipOfAGivenPointer) {
  const Member m{0, false};
  // The predicate now belongs to owning, so the test must not delete it.
  KxNot<Member> owning(new KxIsTrue<Member>());
  EXPECT_FALSE(owning(m));
  std::unique_ptr<KxUnaryPredicate<Member>> copy(owning.CreateCopy());
  EXPECT_FALSE((*copy)(m));
  // Without an inner predicate there is nothing to negate: everything passes.
  KxNot<Member> empty(static_cast<KxUnaryPredicate<Member>*>(nullptr));
  EXPECT_TRUE(empty(m));
  std::unique_ptr<KxUnaryPredicate<Member>> emptyCopy(empty.CreateCopy());
  EXPECT_TRUE((*emptyCopy)(m));
}

TEST(Predicates, PartPredicateSelectsOnePart) {
  const int table[] = {1, 2, 1};
  auto* pred = new KxPartPredT<Member>(table, 3, 1);
  std::unique_ptr<KxUnaryPredicate<Member>> copy(pred->CreateCopy());
  // Entries 0 and 2 of the table hold part 1, entry 1 holds part 2.
  const bool expected[] = {true, false, true};
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ((*pred)(Member{i, false}), expected[i]) << i;
  delete pred;
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ((*copy)(Member{i, false}), expected[i]) << i;
}

TEST(Predicates, PartPredicateOutsideItsTableAndChangedPart) {
  const std::vector<unsigned> labels = {1, 2, 2, 3};
  KxPartPredT<Member> pred(labels.data(), unsigned(labels.size()), 2);
  // Four labels make 3 the last index, so 4 is the first one outside.
  EXPECT_FALSE(pred(Member{4, false}));
  EXPECT_FALSE(pred(Member{1000000, false}));
  EXPECT_TRUE(pred(Member{2, false}));
  // After the change the label 2 at index 2 no longer matches, and the label 3 at index 3 does.
  pred.SetPart(3);
  EXPECT_FALSE(pred(Member{2, false}));
  EXPECT_TRUE(pred(Member{3, false}));
  // Index 0 is within the stated length of 5, so the rejection comes from the null table.
  KxPartPredT<Member> none(static_cast<const int*>(nullptr), 5, 0);
  EXPECT_FALSE(none(Member{0, false}));
}

struct BaseThing {
  int tag = 0;
};
struct DerivedThing : BaseThing {
  int extra = 0;
};

TEST(Functors, CastKeepsTheObjectAndNull) {
  DerivedThing d;
  // The cast goes from base to derived, which holds here because b points at a real DerivedThing.
  BaseThing* b = &d;
  BaseThing* none = nullptr;
  KxChem::Cast<BaseThing*, DerivedThing*> cast;
  EXPECT_EQ(cast(b), &d);
  EXPECT_EQ(cast(none), nullptr);
  std::unique_ptr<KxUnaryFunction<BaseThing*, DerivedThing*>> copy(cast.CreateCopy());
  EXPECT_EQ((*copy)(b), &d);
}

}  // namespace
