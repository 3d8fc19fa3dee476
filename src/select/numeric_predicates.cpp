/*
 * Selects atoms by comparing one numeric field with a value or an inclusive range. Evaluate reads
 * the field from a single atom, while EvaluateSet filters a candidate mask over columns obtained
 * from the context, or over the bare atom index. Both apply the same comparison after converting
 * to the same type, and they must stay in step so that an atom gets the same answer either way.
 * ToString renders the comparison as selection text.
 */
#include "select/numeric_predicates.h"

#include <charconv>

#include "chem/model/atom_base.h"
#include "chem/perception/residue_atom.h"
#include "select/atom_mask.h"
#include "select/evaluation_context.h"
#include "select/format_radius.h"
#include "select/selection_arrays.h"

namespace KxSel {
namespace {

// The buffer suffices for the 32-bit integers used here: the longest, -2147483648, takes 11
// characters. That is why the error code is not examined. to_chars writes no terminator, so the
// string is built from the end pointer.
template <typename T>
std::string FormatNumber(T value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

// As a non-template this overload wins for float. It has to be declared before ComparisonText,
// because a built-in type brings in no later declarations when the template is instantiated.
std::string FormatNumber(float value) { return FormatRadius(value); }

// Equality prints no operator: the keyword "resi" gives "resi 5" for equal, "resi < 5" for less
// and "resi 5-10" for a range.
template <typename T>
std::string ComparisonText(const char* keyword, const Comparison<T>& c) {
  std::string out = keyword;
  switch (c.kind) {
    case ComparisonKind::Less: out += " < "; break;
    case ComparisonKind::LessEqual: out += " <= "; break;
    case ComparisonKind::Greater: out += " > "; break;
    case ComparisonKind::GreaterEqual: out += " >= "; break;
    case ComparisonKind::InRange:
      // Signs are kept next to the dash, so a range from -5 to -1 prints as "-5--1".
      return out + " " + FormatNumber(c.value) + "-" + FormatNumber(c.upper);
    default: out += " "; break;
  }
  return out + FormatNumber(c.value);
}

// A NaN field fails every comparison; a reversed range holds for nothing.
template <typename T>
bool Holds(const Comparison<T>& c, T x) {
  // Equality on a float field is exact, with no tolerance.
  switch (c.kind) {
    case ComparisonKind::Equal: return x == c.value;
    case ComparisonKind::Less: return x < c.value;
    case ComparisonKind::LessEqual: return x <= c.value;
    case ComparisonKind::Greater: return x > c.value;
    case ComparisonKind::GreaterEqual: return x >= c.value;
    // Both ends belong to the range: 5-10 holds for 5 and for 10.
    case ComparisonKind::InRange: return c.value <= x && x <= c.upper;
  }
  // Reached when the kind is none of the values above; nothing matches then, and FilterHolding
  // likewise adds nothing.
  return false;
}

// The candidates whose field (`field` of an index, converted to T) satisfies the comparison, as
// Holds decides it: the kind is chosen once, not per atom, so that each test is one comparison
// over a dense column (as vector code), both bounds of a range tested without a branch.
template <typename T, class Field>
void FilterHolding(const Comparison<T>& c, const AtomMask& candidates, AtomMask& out, Field field) {
  // The upper bound has a meaning for ranges alone; the other cases ignore it.
  const T v = c.value, w = c.upper;
  // Converting before comparing keeps signed and unsigned values from being mixed, and gives the
  // set path the same type that Holds uses for a single atom.
  const auto x = [&field](size_t i) { return static_cast<T>(field(i)); };
  switch (c.kind) {
    case ComparisonKind::Equal: return candidates.Filter(out, [&](size_t i) { return x(i) == v; });
    case ComparisonKind::Less: return candidates.Filter(out, [&](size_t i) { return x(i) < v; });
    case ComparisonKind::LessEqual: return candidates.Filter(out, [&](size_t i) { return x(i) <= v; });
    case ComparisonKind::Greater: return candidates.Filter(out, [&](size_t i) { return x(i) > v; });
    case ComparisonKind::GreaterEqual: return candidates.Filter(out, [&](size_t i) { return x(i) >= v; });
    case ComparisonKind::InRange:
      return candidates.Filter(out, [&](size_t i) {
        return static_cast<uint8_t>(v <= x(i)) & static_cast<uint8_t>(x(i) <= w);
      });
  }
}

}  // namespace

// Needs nothing from the context: the number comes straight from the atom's residue record.
bool ResiPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return Holds<int32_t>(m_comparison, KxChem::KxAtomGetResidue(atom).GetResidueNumber());
}

bool IndexPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return Holds<uint32_t>(m_comparison, atom.GetIdx());
}

bool IdPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return Holds<int32_t>(m_comparison, KxChem::KxAtomGetResidue(atom).GetSerialNumber());
}

bool BFactorPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return Holds<float>(m_comparison, KxChem::KxAtomGetResidue(atom).GetBFactor());
}

// The record keeps a signed number; the clause compares it as unsigned.
bool FragmentPredicate::Evaluate(EvaluationContext&, const KxChem::KxAtomBase& atom) const {
  return Holds<uint32_t>(m_comparison,
                         static_cast<uint32_t>(KxChem::KxAtomGetResidue(atom).GetFragmentNumber()));
}

void ResiPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                AtomMask& out) const {
  // Asks for the residue fields as columns indexed by atom, in place of fetching a residue record
  // per atom.
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  // The element type of the column is left to deduction, so the filter is instantiated for
  // whichever type With passes; FilterHolding then converts to int32_t.
  a.resi.With([&](const auto* resi) {
    FilterHolding<int32_t>(m_comparison, candidates, out, [resi](size_t i) { return resi[i]; });
  });
}

void IndexPredicate::EvaluateSet(EvaluationContext&, const AtomMask& candidates,
                                 AtomMask& out) const {
  // The position in the mask is itself the atom index, so no column is requested.
  FilterHolding<uint32_t>(m_comparison, candidates, out, [](size_t i) { return i; });
}

void IdPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                              AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  a.serial.With([&](const auto* serial) {
    FilterHolding<int32_t>(m_comparison, candidates, out, [serial](size_t i) { return serial[i]; });
  });
}

void BFactorPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  // This column is read directly as float, without the type dispatch the integer columns go
  // through.
  const float* bFactor = a.bFactor.data();
  FilterHolding<float>(m_comparison, candidates, out, [bFactor](size_t i) { return bFactor[i]; });
}

void FragmentPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                    AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  a.fragment.With([&](const auto* fragment) {
    // The conversion to uint32_t happens inside FilterHolding and must match the cast in Evaluate:
    // a stored -1 compares as 4294967295 in both, so it satisfies "frag > 5".
    FilterHolding<uint32_t>(m_comparison, candidates, out, [fragment](size_t i) { return fragment[i]; });
  });
}

// For the single-value kinds; the upper bound is set to 0 and not read. A range has to come
// through the two-value constructor, since InRange passed here would take 0 as its upper end.
ResiPredicate::ResiPredicate(int32_t value, ComparisonKind kind) : m_comparison{value, 0, kind} {}
// The bounds are stored as given, without swapping, so 10 and 5 make a range that no residue
// number satisfies.
ResiPredicate::ResiPredicate(int32_t lower, int32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string ResiPredicate::ToString() const { return ComparisonText("resi", m_comparison); }

IndexPredicate::IndexPredicate(uint32_t value, ComparisonKind kind)
    : m_comparison{value, 0, kind} {}
IndexPredicate::IndexPredicate(uint32_t lower, uint32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string IndexPredicate::ToString() const { return ComparisonText("index", m_comparison); }

// The value is compared with the serial number in the residue record, not with the atom's index,
// which IndexPredicate covers.
IdPredicate::IdPredicate(int32_t value, ComparisonKind kind) : m_comparison{value, 0, kind} {}
IdPredicate::IdPredicate(int32_t lower, int32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string IdPredicate::ToString() const { return ComparisonText("id", m_comparison); }

BFactorPredicate::BFactorPredicate(float value, ComparisonKind kind)
    : m_comparison{value, 0.0f, kind} {}
BFactorPredicate::BFactorPredicate(float lower, float upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
// Goes through the float overload of FormatNumber, so the digits printed are those FormatRadius
// chooses.
std::string BFactorPredicate::ToString() const { return ComparisonText("b", m_comparison); }

// The value is unsigned, so a negative fragment number in a record can be matched only through its
// wrapped value.
FragmentPredicate::FragmentPredicate(uint32_t value, ComparisonKind kind)
    : m_comparison{value, 0, kind} {}
FragmentPredicate::FragmentPredicate(uint32_t lower, uint32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string FragmentPredicate::ToString() const { return ComparisonText("frag", m_comparison); }

}  // namespace KxSel
