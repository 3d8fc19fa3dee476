/*
 * Runs selection texts through KxSelection::Parse and checks the result at three levels: canonical
 * text, shape of the predicate tree, and values held by single leaves. Tables pair an input with
 * what is expected, and a trace of the input names the row that fails. Refused texts must end in a
 * SelectionError, even when nested 100,000 levels deep. Canonical text and tree differ in operand
 * order, so neither check can stand in for the other.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "select/logical_predicates.h"
#include "select/numeric_predicates.h"
#include "select/selection.h"
#include "select/selection_error.h"
#include "select/text_predicates.h"

namespace KxSel {
namespace {

std::string Canonical(const std::string& text) { return KxSelection::Parse(text).ToCanonical(); }

// Operands come out sorted as plain text: "(name CB or name CG)" precedes "name CA" because "("
// sorts before "n". Duplicates stay, as in "all and all". Keywords lose their case and synonyms
// share one spelling, but names keep theirs, so "name CA" and "name ca" remain two operands.
TEST(SelectionParser, CanonicalTextOfAcceptedTexts) {
  // Canonical text is not limited to what the parser accepts: name "C A" loses its quotes, and
  // 15000000000 prints as 1.5e+10 although an exponent is refused in "b 1e3".
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "all"},
      {"water or ligand or metal", "(ligand or metal or water)"},
      {"water and ligand or metal and heavy", "((heavy and metal) or (ligand and water))"},
      {"water or protein and heavy", "((heavy and protein) or water)"},
      {"(water or ligand) and heavy", "((ligand or water) and heavy)"},
      {"//A/10/CA", "(chain A and name CA and resi 10)"},
      {"//A//", "chain A"},
      {"///10/", "resi 10"},
      {"//A/0/", "(chain A and resi 0)"},
      {"////", "all"},
      {"name CA+CB", "(name CA or name CB)"},
      {"name CA+CB+N", "(name CA or name CB or name N)"},
      {"name \"C A\"", "name C A"},
      {"name \"a+b 'c\"", "name a+b 'c"},
      {"name \"\"", "name "},
      {"name H*", "name H*"},
      {"resn ALA+GLY", "(resn ALA or resn GLY)"},
      {"elem FE", "elem Fe"},
      {"elem fe", "elem Fe"},
      {"elem Fe", "elem Fe"},
      {"serial >= 5", "id >= 5"},
      {"id <=7", "id <= 7"},
      {"bfactor < 30", "b < 30"},
      {"fragment 2", "frag 2"},
      {"frag 1-3", "frag 1-3"},
      {"b 20.", "b 20"},
      {"b 20.5", "b 20.5"},
      {"bfactor 10-20.5", "b 10-20.5"},
      {"b >12.25", "b > 12.25"},
      {"resi 5", "resi 5"},
      {"resi >5", "resi > 5"},
      {"resi > 5", "resi > 5"},
      {"resi >= 5", "resi >= 5"},
      {"resi 5-10", "resi 5-10"},
      {"resi 10-5", "resi 10-5"},
      {"resi 007", "resi 7"},
      {"resi 2147483647", "resi 2147483647"},
      {"index 4", "index 4"},
      {"index < 4", "index < 4"},
      {"chain a", "chain a"},
      {"alt B", "alt B"},
      {"polarh", "polar_hydrogen"},
      {"polar_hydrogens", "polar_hydrogen"},
      {"apolarh", "nonpolar_hydrogen"},
      {"nonpolar_hydrogens", "nonpolar_hydrogen"},
      {"bb", "backbone"},
      {"sc", "sidechain"},
      {"lig", "ligand"},
      {"metals", "metal"},
      {"caps", "capping"},
      {"h", "hydrogen"},
      {"HeLiX", "helix"},
      {"WATER", "water"},
      {"Water", "water"},
      {"heavy and hydrogen", "(heavy and hydrogen)"},
      {"sheet or turn or loop", "(loop or sheet or turn)"},
      {"organic and solvent", "(organic and solvent)"},
      {"none", "none"},
      {" water ", "water"},
      {"water\nand\nligand", "(ligand and water)"},
      {"( water ) and ( ligand )", "(ligand and water)"},
      {"(all)", "all"},
      {"all and all", "(all and all)"},
      {"ligand around 15000000000", "ligand around 1.5e+10"},
      {"ligand around 5", "ligand around 5"},
      {"ligand expand 4.5", "ligand expand 4.5"},
      {"ligand beyond 10", "ligand beyond 10"},
      {"ligand around 0.00001", "ligand around 1e-05"},
      {"(ligand around 5) around 3", "ligand around 5 around 3"},
      {"not ligand around 5", "not ligand around 5"},
      {"not not water", "not not water"},
      {"not byres ligand", "not byres ligand"},
      {"byres not ligand", "byres not ligand"},
      {"bychain (name CA and resn ALA)", "bychain (name CA and resn ALA)"},
      {"byres (resn ALA and name CA)", "byres (name CA and resn ALA)"},
      {"(byres ligand) around 5", "byres ligand around 5"},
      {"name CA and name ca", "(name CA and name ca)"},
      {"name CA and (name CB or name CG)", "((name CB or name CG) and name CA)"},
  };
  for (const auto& [text, canonical] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(Canonical(text), canonical);
  }
}

// Two kinds of message are expected. A well-formed number that is out of range is reported by its
// digits alone, even inside a path such as "//A/2147483648/"; the other texts come back whole,
// spaces included, after the fixed prefix.
TEST(SelectionParser, RefusedTextsReportTheWholeTextAtPositionZero) {
  const std::string fail = "Failed to parse selection: ";
  // Forty nines are close to 1e40, beyond the largest float of about 3.4e38, so the grammar takes
  // the digits and the conversion refuses them.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"resi 2147483648", "Invalid integer value: 2147483648"},
      {"resi 3000000000", "Invalid integer value: 3000000000"},
      {"index 99999999999999999999", "Invalid integer value: 99999999999999999999"},
      {"//A/2147483648/", "Invalid integer value: 2147483648"},
      {"b " + std::string(40, '9'), "Invalid numeric value: " + std::string(40, '9')},
      {"ligand around " + std::string(40, '9'), "Invalid numeric value: " + std::string(40, '9')},
      {" ", fail + " "},
      {"water )", fail + "water )"},
      {"resi>5", fail + "resi>5"},
      {"id<=7", fail + "id<=7"},
      {"(water)and(ligand)", fail + "(water)and(ligand)"},
      {"waterx", fail + "waterx"},
      {"hydrogens", fail + "hydrogens"},
      {"heavyatoms", fail + "heavyatoms"},
      {"resi 5 - 10", fail + "resi 5 - 10"},
      {"resi = 5", fail + "resi = 5"},
      {"resi == 5", fail + "resi == 5"},
      {"resi -5", fail + "resi -5"},
      {"resi 5-", fail + "resi 5-"},
      {"b .5", fail + "b .5"},
      {"b 1e3", fail + "b 1e3"},
      {"chain AB", fail + "chain AB"},
      {"chain 1", fail + "chain 1"},
      {"chainA", fail + "chainA"},
      {"elem Fe2", fail + "elem Fe2"},
      {"name CA + CB", fail + "name CA + CB"},
      {"ligand around 5 around 3", fail + "ligand around 5 around 3"},
      {"ligand around", fail + "ligand around"},
      {"///", fail + "///"},
      {"//AB/1/CA", fail + "//AB/1/CA"},
      {"water xor ligand", fail + "water xor ligand"},
      {"(water xor ligand) and heavy", fail + "(water xor ligand) and heavy"},
      {"water xor", fail + "water xor"},
      {"not(water)", fail + "not(water)"},
      {"(water", fail + "(water"},
      {"water and", fail + "water and"},
  };
  for (const auto& [text, message] : cases) {
    SCOPED_TRACE(text);
    try {
      KxSelection::Parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const SelectionError& e) {
      EXPECT_EQ(e.what(), message);
      EXPECT_EQ(e.Position(), 0u);
    }
  }
  // The explicit length keeps the NUL as a sixth character. Built from the literal alone, the
  // string would end at "water", which is accepted.
  EXPECT_THROW(KxSelection::Parse(std::string("water\0", 6)), SelectionError);
}

std::vector<PredicateType> ChildTypes(const PredicatePtr& node) {
  std::vector<PredicateType> types;
  for (const PredicatePtr& child : node->GetChildren()) types.push_back(child->GetType());
  return types;
}

// Order counts in these comparisons, unlike in canonical text: water, ligand, metal is expected
// just as written. A run of one operator must be a single node with three children, not a pair
// inside a pair.
TEST(SelectionParser, TreesKeepTextOrderAndReduceRunsToOneNode) {
  PredicatePtr root = KxSelection::Parse("water or ligand or metal").GetRoot();
  EXPECT_NE(dynamic_cast<OrPredicate*>(root.get()), nullptr);
  EXPECT_EQ(ChildTypes(root), (std::vector<PredicateType>{PredicateType_WATER, PredicateType_LIGAND,
                                                          PredicateType_METAL}));

  // `and` binds tighter than `or`, so both children of the root are AND nodes.
  root = KxSelection::Parse("water and ligand or metal and heavy").GetRoot();
  EXPECT_EQ(ChildTypes(root), (std::vector<PredicateType>{PredicateType_AND, PredicateType_AND}));
  EXPECT_EQ(ChildTypes(root->GetChildren()[0]),
            (std::vector<PredicateType>{PredicateType_WATER, PredicateType_LIGAND}));

  // A path becomes an ordinary AND of its filled fields in path order; the canonical text of the
  // same input puts the name before the residue number.
  root = KxSelection::Parse("//A/10/CA").GetRoot();
  EXPECT_EQ(root->GetType(), PredicateType_AND);
  EXPECT_EQ(ChildTypes(root), (std::vector<PredicateType>{PredicateType_CHAIN, PredicateType_RESI,
                                                          PredicateType_NAME}));

  // A single operand, bare or in parentheses, must give the leaf itself with no wrapping node.
  EXPECT_EQ(KxSelection::Parse("water").GetRoot()->GetType(), PredicateType_WATER);
  EXPECT_EQ(KxSelection::Parse("(water)").GetRoot()->GetType(), PredicateType_WATER);

  // Prefix operators nest in the order written, leftmost outermost, so swapping `not` and `byres`
  // gives a different tree.
  root = KxSelection::Parse("not byres ligand").GetRoot();
  EXPECT_EQ(root->GetType(), PredicateType_NOT);
  EXPECT_EQ(ChildTypes(root), std::vector<PredicateType>{PredicateType_BY_RES});
  root = KxSelection::Parse("byres not ligand").GetRoot();
  EXPECT_EQ(root->GetType(), PredicateType_BY_RES);
  EXPECT_EQ(ChildTypes(root), std::vector<PredicateType>{PredicateType_NOT});
  // `byres` takes just the operand after it: `heavy` is its sibling under the root, not part of
  // its argument.
  root = KxSelection::Parse("byres ligand and heavy").GetRoot();
  EXPECT_EQ(ChildTypes(root), (std::vector<PredicateType>{PredicateType_BY_RES, PredicateType_HEAVY}));

  root = KxSelection::Parse("name CA+CB+N").GetRoot();
  std::vector<std::string> patterns;
  for (const PredicatePtr& child : root->GetChildren()) {
    // The reference cast throws std::bad_cast on a child of another class, so a wrong node fails
    // the test instead of being read through a null pointer.
    patterns.push_back(dynamic_cast<NamePredicate&>(*child).GetPattern());
  }
  EXPECT_EQ(patterns, (std::vector<std::string>{"CA", "CB", "N"}));
}

TEST(SelectionParser, LeafValues) {
  auto name = std::dynamic_pointer_cast<NamePredicate>(KxSelection::Parse("name \"C A\"").GetRoot());
  ASSERT_TRUE(name);
  EXPECT_EQ(name->GetPattern(), "C A");
  EXPECT_FALSE(name->HasWildcard());
  EXPECT_TRUE(std::dynamic_pointer_cast<NamePredicate>(KxSelection::Parse("name C?").GetRoot())->HasWildcard());
  EXPECT_TRUE(std::dynamic_pointer_cast<ResnPredicate>(KxSelection::Parse("resn *A").GetRoot())->HasWildcard());

  auto resi = std::dynamic_pointer_cast<ResiPredicate>(KxSelection::Parse("resi 10-5").GetRoot());
  ASSERT_TRUE(resi);
  // The bounds are kept as written, 10 then 5, neither swapped nor refused.
  EXPECT_EQ(resi->GetComparison().value, 10);
  EXPECT_EQ(resi->GetComparison().upper, 5);
  EXPECT_EQ(resi->GetComparison().kind, ComparisonKind::InRange);

  auto id = std::dynamic_pointer_cast<IdPredicate>(KxSelection::Parse("id > 3").GetRoot());
  ASSERT_TRUE(id);
  EXPECT_EQ(id->GetComparison().kind, ComparisonKind::Greater);
  EXPECT_EQ(id->GetComparison().upper, 0);

  // A comparison leaves no kind behind for the next clause.
  auto two = KxSelection::Parse("resi < 3 and resi 4").GetRoot()->GetChildren();
  // Index 1 is `resi 4`, as children keep text order; had the `<` carried over, its kind would not
  // be Equal.
  EXPECT_EQ(std::dynamic_pointer_cast<ResiPredicate>(two[1])->GetComparison().kind,
            ComparisonKind::Equal);

  // Symbols match without regard to case, an unknown one such as Xx gives 0 rather than an error,
  // and D counts as hydrogen with 1.
  const std::vector<std::pair<std::string, int32_t>> elements = {
      {"elem FE", 26}, {"elem c", 6}, {"elem Xx", 0}, {"elem D", 1}};
  for (const auto& [text, z] : elements) {
    SCOPED_TRACE(text);
    EXPECT_EQ(std::dynamic_pointer_cast<ElemPredicate>(KxSelection::Parse(text).GetRoot())->GetAtomicNum(), z);
  }

  // Canonical text is "all" for both "////" and the empty text, so the class of the node is
  // checked instead.
  EXPECT_NE(dynamic_cast<TruePredicateImpl*>(KxSelection::Parse("////").GetRoot().get()), nullptr);
  EXPECT_NE(dynamic_cast<TruePredicateImpl*>(KxSelection::Parse("all").GetRoot().get()), nullptr);
  EXPECT_NE(dynamic_cast<TruePredicate*>(KxSelection::Parse("").GetRoot().get()), nullptr);
}

// Ninety levels must be accepted and 100,000 refused; the exact limit between them is left open
// here. Refusal has to come as an ordinary exception, since recursion that deep could exhaust the
// stack and end the whole test program.
TEST(SelectionParser, DeepNestingIsBoundedNotFatal) {
  auto nested = [](int depth) {
    return std::string(static_cast<size_t>(depth), '(') + "water" +
           std::string(static_cast<size_t>(depth), ')');
  };
  EXPECT_EQ(Canonical(nested(90)), "water");
  std::string prefixes;
  for (int i = 0; i < 90; ++i) prefixes += "not ";
  EXPECT_EQ(KxSelection::Parse(prefixes + "water").GetRoot()->GetType(), PredicateType_NOT);

  std::string deepNot;
  for (int i = 0; i < 100000; ++i) deepNot += "not ";
  // The second text is also unclosed, so it would be refused at any depth; it checks that a long
  // opening run with no operand still ends in an exception.
  const std::vector<std::string> refused = {nested(100000), std::string(100000, '('),
                                            deepNot + "water"};
  for (const std::string& text : refused) {
    try {
      KxSelection::Parse(text);
      ADD_FAILURE() << "accepted";
    } catch (const SelectionError& e) {
      EXPECT_EQ(std::string(e.what()), "Failed to parse selection: " + text);
    }
  }
}

// The length of a run is not nesting, so the depth limit must not count it: water plus 20,000
// repeats of ligand give 20,001 children under one root, duplicates kept.
TEST(SelectionParser, LongFlatRunsBecomeOneNode) {
  std::string text = "water";
  for (int i = 0; i < 20000; ++i) text += " or ligand";
  PredicatePtr root = KxSelection::Parse(text).GetRoot();
  EXPECT_EQ(root->GetChildren().size(), 20001u);
}

}  // namespace
}  // namespace KxSel
