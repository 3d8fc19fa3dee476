// The selection grammar (a parsing-expression grammar) with the actions that build the
// predicate tree on an operand stack while the text is matched, and the parser driver.
#include <tao/pegtl.hpp>

#include <iterator>
#include <memory>
#include <string>
#include <utility>

#include "select/distance_predicates.h"
#include "select/expansion_predicates.h"
#include "select/keyword_predicates.h"
#include "select/logical_predicates.h"
#include "select/numeric_predicates.h"
#include "select/parser_state.h"
#include "select/selection_error.h"
#include "select/selection_numbers.h"
#include "select/selection_parser.h"
#include "select/text_predicates.h"

namespace KxSel {
namespace {

namespace pegtl = tao::pegtl;
using pegtl::one;
using pegtl::opt;
using pegtl::plus;
using pegtl::seq;
using pegtl::sor;
using pegtl::star;

// The grammar recurses once per nesting level (parentheses and prefixes); beyond this depth
// a text is refused rather than risking the stack.
constexpr int32_t kMaxNesting = 100;

// Thrown inside the parse for texts that match but are refused anyway; the driver turns it
// into the ordinary refusal message.
struct RefusedText {};

// ---- Character classes ------------------------------------------------------------------
// pegtl::space is exactly the blank and the control bytes 0x09 to 0x0D; pegtl::alpha and
// pegtl::digit are plain ASCII. Keywords are TAO_PEGTL_ISTRING: ASCII letters match in
// either case, every other byte (the underscore) exactly.
struct ws0 : star<pegtl::space> {};
// Required wherever two words would otherwise run together. ws0 is used where a bracket, an
// operator or the end of the text already separates.
struct ws1 : plus<pegtl::space> {};
struct Letter : pegtl::alpha {};
// The dash belongs to a name, so "name A-B" asks for one name and not a range. Wildcards pass
// through unchanged to the predicate.
struct NameChar : sor<pegtl::alnum, one<'*', '?', '_', '-'>> {};

// ---- Numbers ----------------------------------------------------------------------------
struct Digits : plus<pegtl::digit> {};
// Matches "12", "12." and "12.5" but not ".5" or "-1", because a digit has to come first.
struct DecimalNumber : seq<Digits, opt<one<'.'>, star<pegtl::digit>>> {};
struct IntegerValue : Digits {};
// The number rules are distinct types, even where they match the same text, because an action is
// chosen by rule type: this one fills the float slots, while RadiusValue fills the radius.
struct FloatValue : DecimalNumber {};
struct RadiusValue : DecimalNumber {};

// ---- Names ------------------------------------------------------------------------------
struct QuotedName : seq<one<'"'>, star<pegtl::not_one<'"'>>, one<'"'>> {};
// Excludes blanks and "+", which separates the names of a list; a name containing either has to be
// quoted.
struct BareName : plus<NameChar> {};
struct NameValue : sor<QuotedName, BareName> {};
struct NameValueList : seq<NameValue, star<one<'+'>, NameValue>> {};
struct ChainLetter : Letter {};
// Takes a second letter whenever there is one, so "elem Cl" is read as "Cl" and not as "C" with a
// letter left over.
struct ElemSymbol : seq<Letter, opt<Letter>> {};

// ---- Path selector: //chain/residue/name, nothing optional but the parts ----------------
struct PathStart : TAO_PEGTL_STRING("//") {};
struct PathChain : Letter {};
// May match nothing, as may the name part, so "//A//" is a complete path that gives the chain
// alone.
struct PathResidue : star<pegtl::digit> {};
struct PathName : star<NameChar> {};
struct PathSelector : seq<PathStart, opt<PathChain>, one<'/'>, PathResidue, one<'/'>, PathName> {};

// ---- Clauses ----------------------------------------------------------------------------
struct NameKeyword : TAO_PEGTL_ISTRING("name") {};
struct ResnKeyword : TAO_PEGTL_ISTRING("resn") {};
struct NameClause : seq<NameKeyword, ws1, NameValueList> {};
struct ResnClause : seq<ResnKeyword, ws1, NameValueList> {};
struct ChainClause : seq<TAO_PEGTL_ISTRING("chain"), ws1, ChainLetter> {};
struct AltClause : seq<TAO_PEGTL_ISTRING("alt"), ws1, ChainLetter> {};
struct ElemClause : seq<TAO_PEGTL_ISTRING("elem"), ws1, ElemSymbol> {};

// The two-character operators come first. If ">" were tried before ">=", it would match, the "="
// would be left where a number is expected, and the form would fail.
struct ComparisonOperator
    : sor<TAO_PEGTL_STRING(">="), TAO_PEGTL_STRING("<="), one<'>'>, one<'<'>> {};

// A numeric clause: keyword, white space, then a comparison, a range or one value. Node is
// the class built, T its value type, Value the number rule.
template <typename Node, typename T, typename Value>
struct ComparisonForm : seq<ComparisonOperator, ws0, Value> {};
// No white space is allowed around the dash: "5-10" is a range, but "5 - 10" leaves text over and
// is refused.
template <typename Node, typename T, typename Value>
struct RangeForm : seq<Value, one<'-'>, Value> {};
// Has to be tried after the range form, because it also matches the first number of a range;
// placed earlier, "5-10" would stop at 5.
template <typename Node, typename T, typename Value>
struct SingleForm : seq<Value> {};
// Passing Node, T and Value on to the forms lets one action template per form serve all numeric
// clauses.
template <typename Keyword, typename Node, typename T, typename Value>
struct ValuedClause : seq<Keyword, ws1,
                          sor<ComparisonForm<Node, T, Value>, RangeForm<Node, T, Value>,
                              SingleForm<Node, T, Value>>> {};

struct ResiClause : ValuedClause<TAO_PEGTL_ISTRING("resi"), ResiPredicate, int32_t, IntegerValue> {};
struct IndexClause
    : ValuedClause<TAO_PEGTL_ISTRING("index"), IndexPredicate, uint32_t, IntegerValue> {};
struct IdClause : ValuedClause<sor<TAO_PEGTL_ISTRING("serial"), TAO_PEGTL_ISTRING("id")>,
                               IdPredicate, int32_t, IntegerValue> {};
// The long keyword goes first. Once a choice has matched, the clause does not return to it, so
// with "b" in front "bfactor 20" would fail at the missing white space after "b". The fragment
// keywords follow the same rule.
struct BFactorClause : ValuedClause<sor<TAO_PEGTL_ISTRING("bfactor"), TAO_PEGTL_ISTRING("b")>,
                                    BFactorPredicate, float, FloatValue> {};
struct FragmentClause
    : ValuedClause<sor<TAO_PEGTL_ISTRING("fragment"), TAO_PEGTL_ISTRING("frag")>,
                   FragmentPredicate, uint32_t, IntegerValue> {};

// A bare keyword with its forms, longest first; matching it pushes a Node.
template <typename Node, typename... Forms>
struct KeywordRule : sor<Forms...> {};

// The order decides between forms that share a beginning ("bb" after "b", "index" before
// "id", "alt" before "all", "helix" and "heavy" before "h").
struct PrimaryExpr
    : sor<PathSelector, NameClause, ResnClause, ResiClause, ChainClause, ElemClause, IndexClause,
          IdClause, AltClause, BFactorClause, FragmentClause,
          KeywordRule<ProteinPredicate, TAO_PEGTL_ISTRING("protein")>,
          KeywordRule<LigandPredicate, TAO_PEGTL_ISTRING("ligand"), TAO_PEGTL_ISTRING("lig")>,
          KeywordRule<WaterPredicate, TAO_PEGTL_ISTRING("water")>,
          KeywordRule<SolventPredicate, TAO_PEGTL_ISTRING("solvent")>,
          KeywordRule<OrganicPredicate, TAO_PEGTL_ISTRING("organic")>,
          KeywordRule<BackbonePredicate, TAO_PEGTL_ISTRING("backbone"), TAO_PEGTL_ISTRING("bb")>,
          KeywordRule<SidechainPredicate, TAO_PEGTL_ISTRING("sidechain"), TAO_PEGTL_ISTRING("sc")>,
          KeywordRule<MetalPredicate, TAO_PEGTL_ISTRING("metals"), TAO_PEGTL_ISTRING("metal")>,
          KeywordRule<CappingPredicate, TAO_PEGTL_ISTRING("capping"), TAO_PEGTL_ISTRING("caps")>,
          KeywordRule<HelixPredicate, TAO_PEGTL_ISTRING("helix")>,
          KeywordRule<SheetPredicate, TAO_PEGTL_ISTRING("sheet")>,
          KeywordRule<TurnPredicate, TAO_PEGTL_ISTRING("turn")>,
          KeywordRule<LoopPredicate, TAO_PEGTL_ISTRING("loop")>,
          KeywordRule<HeavyPredicate, TAO_PEGTL_ISTRING("heavy")>,
          KeywordRule<PolarHydrogenPredicate, TAO_PEGTL_ISTRING("polar_hydrogens"),
                      TAO_PEGTL_ISTRING("polar_hydrogen"), TAO_PEGTL_ISTRING("polarh")>,
          KeywordRule<NonpolarHydrogenPredicate, TAO_PEGTL_ISTRING("nonpolar_hydrogens"),
                      TAO_PEGTL_ISTRING("nonpolar_hydrogen"), TAO_PEGTL_ISTRING("apolarh")>,
          KeywordRule<HydrogenPredicate, TAO_PEGTL_ISTRING("hydrogen"), TAO_PEGTL_ISTRING("h")>,
          KeywordRule<TruePredicateImpl, TAO_PEGTL_ISTRING("all")>,
          KeywordRule<FalsePredicateImpl, TAO_PEGTL_ISTRING("none")>> {};

// ---- Operators, loosest binding last ----------------------------------------------------
struct NotExpr;
// Declared ahead because parentheses contain a whole expression, which closes the circle of rules.
struct XorExpr;

// The brackets are rules of their own so that actions can open and close a frame of operator
// counts around the group.
struct ParenOpen : one<'('> {};
struct ParenClose : one<')'> {};
struct ParenExpr : seq<ParenOpen, ws0, XorExpr, ws0, ParenClose> {};

// The suffix is matched after its operand, so by the time its action runs the operand is already
// on top of the stack.
struct ExpandSuffix : seq<TAO_PEGTL_ISTRING("expand"), ws1, RadiusValue> {};
struct AroundSuffix : seq<TAO_PEGTL_ISTRING("around"), ws1, RadiusValue> {};
struct BeyondSuffix : seq<TAO_PEGTL_ISTRING("beyond"), ws1, RadiusValue> {};
// At most one suffix: a second one is left over and refuses the text.
struct Operand : seq<sor<ParenExpr, PrimaryExpr>,
                     opt<ws1, sor<ExpandSuffix, AroundSuffix, BeyondSuffix>>> {};

// A prefix takes the following operand together with its suffix: "not water around 5" negates
// "water around 5". It binds tighter than "and", so "not water and protein" negates only "water".
struct NotForm : seq<TAO_PEGTL_ISTRING("not"), ws1, NotExpr> {};
struct ByResExpr : seq<TAO_PEGTL_ISTRING("byres"), ws1, NotExpr> {};
struct ByChainExpr : seq<TAO_PEGTL_ISTRING("bychain"), ws1, NotExpr> {};
struct UnaryExpr : sor<NotForm, ByResExpr, ByChainExpr, Operand> {};
// Adds no pattern of its own. Parentheses and prefixes both lead back through this rule, which
// makes it the one place where Control can count nesting.
struct NotExpr : seq<UnaryExpr> {};

struct AndKeyword : TAO_PEGTL_ISTRING("and") {};
struct OrKeyword : TAO_PEGTL_ISTRING("or") {};
struct XorKeyword : TAO_PEGTL_ISTRING("xor") {};
// White space is needed on both sides of the keyword. If another word follows, the repetition
// gives the white space back, so that the "or" and "xor" levels can look for their own keyword at
// the same spot.
struct AndExpr : seq<NotExpr, star<ws1, AndKeyword, ws1, NotExpr>> {};
struct OrExpr : seq<AndExpr, star<ws1, OrKeyword, ws1, AndExpr>> {};
struct XorExpr : seq<OrExpr, star<ws1, XorKeyword, ws1, OrExpr>> {};

// Requires the end of the text, so anything left over, such as a second suffix or a dangling
// keyword, makes the whole match fail.
struct Selection : seq<ws0, XorExpr, ws0, pegtl::eof> {};

// ---- Actions ----------------------------------------------------------------------------
template <typename Rule>
struct Action : pegtl::nothing<Rule> {};

// One text slot serves chain, alternate location and element alike; the clause's action reads it
// before another clause can overwrite it.
template <>
struct Action<ChainLetter> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) { s.textValue = in.string(); }
};

template <>
struct Action<ElemSymbol> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) { s.textValue = in.string(); }
};

// Actions run as soon as a rule matches and are not undone when the parser backs out. The slots
// may therefore hold values from an abandoned form, and the form actions rely only on the numbers
// matched last.
template <>
struct Action<IntegerValue> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) {
    // Saves the old value before it is overwritten. For "5-10" this leaves 5 as the previous and
    // 10 as the last value, the two ends of the range.
    s.previousInteger = s.integerValue;
    s.integerValue = ParseInteger(in.string());
  }
};

template <>
struct Action<FloatValue> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) {
    s.previousFloat = s.floatValue;
    s.floatValue = ParseFloat(in.string());
  }
};

template <>
struct Action<RadiusValue> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) { s.radius = ParseFloat(in.string()); }
};

template <>
struct Action<ComparisonOperator> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) {
    const std::string op = in.string();
    // The kind is kept as a plain integer and cast back when the form completes. The final else
    // can only mean "<", since the rule matches nothing else.
    if (op == ">=") s.comparison = static_cast<int32_t>(ComparisonKind::GreaterEqual);
    else if (op == "<=") s.comparison = static_cast<int32_t>(ComparisonKind::LessEqual);
    else if (op == ">") s.comparison = static_cast<int32_t>(ComparisonKind::Greater);
    else s.comparison = static_cast<int32_t>(ComparisonKind::Less);
  }
};

// Starts an empty list, so the clause collects only the names that follow its own keyword.
template <>
struct Action<NameKeyword> {
  static void apply0(ParserState& s) { s.nameValues.clear(); }
};

template <>
struct Action<ResnKeyword> {
  static void apply0(ParserState& s) { s.nameValues.clear(); }
};

template <>
struct Action<NameValue> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) {
    std::string value = in.string();
    // Bare names cannot contain a quote, so this strips quoted ones only. The size test keeps a
    // lone quote from counting as both ends, which would make size() - 2 wrap around.
    if (value.size() > 1 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    s.textValue = value;
    s.nameValues.push_back(std::move(value));
  }
};

// One name becomes a plain node; several become an "or" over one node each, so "name CA+CB" gives
// two NamePredicates under an OrPredicate. The clause rules guarantee at least one name.
template <typename Node>
void PushNameNodes(ParserState& s) {
  if (s.nameValues.size() == 1) {
    s.PushOperand(std::make_shared<Node>(std::move(s.nameValues.front())));
  } else {
    PredicateList children;
    children.reserve(s.nameValues.size());
    for (std::string& value : s.nameValues) children.push_back(std::make_shared<Node>(std::move(value)));
    s.PushOperand(std::make_shared<OrPredicate>(std::move(children)));
  }
  // The strings have been moved from by now, so the list must not be read again before the next
  // clause fills it.
  s.nameValues.clear();
}

template <>
struct Action<NameClause> {
  static void apply0(ParserState& s) { PushNameNodes<NamePredicate>(s); }
};

template <>
struct Action<ResnClause> {
  static void apply0(ParserState& s) { PushNameNodes<ResnPredicate>(s); }
};

template <>
struct Action<ChainClause> {
  static void apply0(ParserState& s) { s.PushOperand(std::make_shared<ChainPredicate>(s.textValue)); }
};

template <>
struct Action<AltClause> {
  static void apply0(ParserState& s) { s.PushOperand(std::make_shared<AltPredicate>(s.textValue)); }
};

template <>
struct Action<ElemClause> {
  static void apply0(ParserState& s) { s.PushOperand(std::make_shared<ElemPredicate>(s.textValue)); }
};

// Where each number rule leaves its last and its previous value.
template <typename Value>
struct ValueSlot;
// Chosen at compile time by the number rule, so a form action reads the integer or the float slots
// without knowing which.
template <>
struct ValueSlot<IntegerValue> {
  static int32_t Last(const ParserState& s) { return s.integerValue; }
  static int32_t Previous(const ParserState& s) { return s.previousInteger; }
};
template <>
struct ValueSlot<FloatValue> {
  static float Last(const ParserState& s) { return s.floatValue; }
  static float Previous(const ParserState& s) { return s.previousFloat; }
};

// Runs once operator and value have both matched, so both are in the state. Clearing the
// comparison afterwards keeps it from reaching a later clause.
template <typename Node, typename T, typename Value>
struct Action<ComparisonForm<Node, T, Value>> {
  static void apply0(ParserState& s) {
    s.PushOperand(std::make_shared<Node>(static_cast<T>(ValueSlot<Value>::Last(s)),
                                         static_cast<ComparisonKind>(s.comparison)));
    s.comparison = 0;
  }
};

// Uses the constructor with two values instead of a value and a kind. The ends are passed in text
// order, so "10-5" reaches the node as 10 and 5.
template <typename Node, typename T, typename Value>
struct Action<RangeForm<Node, T, Value>> {
  static void apply0(ParserState& s) {
    s.PushOperand(std::make_shared<Node>(static_cast<T>(ValueSlot<Value>::Previous(s)),
                                         static_cast<T>(ValueSlot<Value>::Last(s))));
  }
};

// The failed attempt at a range has already stored the number once, so by now both slots hold it;
// only the last one is used.
template <typename Node, typename T, typename Value>
struct Action<SingleForm<Node, T, Value>> {
  static void apply0(ParserState& s) {
    s.PushOperand(std::make_shared<Node>(static_cast<T>(ValueSlot<Value>::Last(s)),
                                         ComparisonKind::Equal));
  }
};

// Covers each bare keyword: the node type comes from the rule, and which spelling matched makes no
// difference.
template <typename Node, typename... Forms>
struct Action<KeywordRule<Node, Forms...>> {
  static void apply0(ParserState& s) { s.PushOperand(std::make_shared<Node>()); }
};

template <>
struct Action<PathStart> {
  static void apply0(ParserState& s) {
    s.pathChain.clear();
    s.pathName.clear();
    // -1 stands for "no residue given". Digits alone cannot produce a negative text, and 0 remains
    // available as a real residue number.
    s.pathResidue = -1;
  }
};

template <>
struct Action<PathChain> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) { s.pathChain = in.string(); }
};

template <>
struct Action<PathResidue> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) {
    // The rule also matches an empty part, and the action runs then too; skipping it leaves the -1
    // in place.
    if (in.size() > 0) s.pathResidue = ParseInteger(in.string());
  }
};

template <>
struct Action<PathName> {
  template <typename Input>
  static void apply(const Input& in, ParserState& s) { s.pathName = in.string(); }
};

// Builds only the parts that were given. "//A/10/CA" becomes an "and" of chain, residue and name,
// "//A//" becomes the chain node alone, and "////" selects everything.
template <>
struct Action<PathSelector> {
  static void apply0(ParserState& s) {
    PredicateList parts;
    if (!s.pathChain.empty()) parts.push_back(std::make_shared<ChainPredicate>(s.pathChain));
    if (s.pathResidue >= 0) {
      parts.push_back(std::make_shared<ResiPredicate>(s.pathResidue, ComparisonKind::Equal));
    }
    if (!s.pathName.empty()) parts.push_back(std::make_shared<NamePredicate>(s.pathName));
    if (parts.empty()) {
      s.PushOperand(std::make_shared<TruePredicateImpl>());
    } else if (parts.size() == 1) {
      s.PushOperand(std::move(parts.front()));
    } else {
      s.PushOperand(std::make_shared<AndPredicate>(std::move(parts)));
    }
  }
};

// Counts keywords, not operands; ReduceRun adds one to get the number of operands they join.
template <>
struct Action<AndKeyword> {
  static void apply0(ParserState& s) { ++s.TopFrame().andCount; }
};

template <>
struct Action<OrKeyword> {
  static void apply0(ParserState& s) { ++s.TopFrame().orCount; }
};

template <>
struct Action<XorKeyword> {
  static void apply0(ParserState& s) { ++s.TopFrame().xorCount; }
};

// Gives the group its own counts. In "a and (b and c)" a shared count would be 2 when the inner
// run is reduced, and it would swallow all three operands instead of b and c.
template <>
struct Action<ParenOpen> {
  static void apply0(ParserState& s) { s.frames.emplace_back(); }
};

template <>
struct Action<ParenClose> {
  static void apply0(ParserState& s) {
    // The bottom frame belongs to the text outside all parentheses and has to stay, as TopFrame is
    // still needed there.
    if (s.frames.size() > 1) s.frames.pop_back();
  }
};

// Runs after the inner expression is complete, so nested prefixes build from the inside out: "not
// byres water" makes the "byres" node first and then negates it.
template <typename Node>
struct WrapAction {
  static void apply0(ParserState& s) { s.PushOperand(std::make_shared<Node>(s.PopOperand())); }
};

template <>
struct Action<NotForm> : WrapAction<NotPredicate> {};
template <>
struct Action<ByResExpr> : WrapAction<ByResPredicate> {};
template <>
struct Action<ByChainExpr> : WrapAction<ByChainPredicate> {};

// Wraps just the operand directly before the suffix: in "water or protein around 5" the radius
// applies to "protein" alone.
template <typename Node>
struct SuffixAction {
  static void apply0(ParserState& s) {
    PredicatePtr operand = s.PopOperand();
    s.PushOperand(std::make_shared<Node>(s.radius, std::move(operand)));
  }
};

template <>
struct Action<ExpandSuffix> : SuffixAction<ExpandPredicate> {};
template <>
struct Action<AroundSuffix> : SuffixAction<AroundPredicate> {};
template <>
struct Action<BeyondSuffix> : SuffixAction<BeyondPredicate> {};

// Turns the run of operands joined by `count` operator keywords into one n-ary node, with
// the operands in text order.
template <typename Node>
void ReduceRun(ParserState& s, int32_t& count) {
  // count refers into the frame, so its value is copied before the reset.
  const int32_t n = count;
  if (n <= 0) return;
  // One frame can see several runs, as in "a and b or c and d"; the second must start from zero.
  count = 0;
  // Two keywords join three operands: "a and b and c" gives n = 2 and take = 3.
  const size_t take = static_cast<size_t>(n) + 1;
  // A dangling keyword is counted although its operand never came. For "water and" take is 2 with
  // one operand on the stack; the run is left alone, and the text is then refused at its end.
  if (s.operands.size() < take) return;
  PredicateList children(std::make_move_iterator(s.operands.end() - static_cast<ptrdiff_t>(take)),
                         std::make_move_iterator(s.operands.end()));
  // Drops the emptied pointers at the end. Operands below the run belong to an enclosing
  // expression and stay untouched.
  s.operands.resize(s.operands.size() - take);
  s.PushOperand(std::make_shared<Node>(std::move(children)));
}

// Also runs for a lone operand, where the count is 0 and the stack stays as it is.
template <>
struct Action<AndExpr> {
  static void apply0(ParserState& s) { ReduceRun<AndPredicate>(s, s.TopFrame().andCount); }
};

// By now each "and" run has shrunk to one operand, so "a or b and c" finds two on the stack: a and
// the combined node.
template <>
struct Action<OrExpr> {
  static void apply0(ParserState& s) { ReduceRun<OrPredicate>(s, s.TopFrame().orCount); }
};

// No node evaluates "xor": a run of it is refused rather than silently meaning one operand.
template <>
struct Action<XorExpr> {
  static void apply0(ParserState& s) {
    if (s.TopFrame().xorCount > 0) throw RefusedText{};
  }
};

// ---- Control: bounds the nesting depth --------------------------------------------------
template <typename Rule>
struct Control : pegtl::normal<Rule> {};

// The parser calls these hooks around each attempt at a NotExpr. Success and failure both count
// down, so alternatives tried one after another do not add up; only real nesting does.
template <>
struct Control<NotExpr> : pegtl::normal<NotExpr> {
  template <typename Input>
  static void start(const Input&, ParserState& s) {
    // A depth of 100 still passes and 101 is refused. After the throw the count is not brought
    // back, which does not matter because ParseSelection gives up the state.
    if (++s.depth > kMaxNesting) throw RefusedText{};
  }
  template <typename Input>
  static void success(const Input&, ParserState& s) { --s.depth; }
  template <typename Input>
  static void failure(const Input&, ParserState& s) { --s.depth; }
};

}  // namespace

// Returns the root of the finished tree or throws SelectionError. The parser state is local, so
// calls share nothing, and the input reads the caller's text in place, which must stay unchanged
// during the parse.
PredicatePtr ParseSelection(const std::string& text) {
  ParserState state;
  pegtl::memory_input<pegtl::tracking_mode::lazy> in(text.data(), text.size(), "selection");
  bool matched = false;
  // Catches only the grammar's own refusal; any other exception, for instance one raised while
  // converting a number, passes through to the caller.
  try {
    matched = pegtl::parse<Selection, Action, Control>(in, state);
  } catch (const RefusedText&) {
    matched = false;
  }
  // Uses the constructor without a position, so Position() is 0 for both errors thrown here.
  if (!matched) throw SelectionError("Failed to parse selection: " + text);
  if (state.operands.empty()) throw SelectionError("No predicate created for: " + text);
  // After a full match the runs have been reduced, which leaves the root of the whole tree on top
  // of the stack.
  return state.operands.back();
}

}  // namespace KxSel
