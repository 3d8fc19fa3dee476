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

template <typename T>
std::string FormatNumber(T value) {
  char buffer[16];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string FormatNumber(float value) { return FormatRadius(value); }

template <typename T>
std::string ComparisonText(const char* keyword, const Comparison<T>& c) {
  std::string out = keyword;
  switch (c.kind) {
    case ComparisonKind::Less: out += " < "; break;
    case ComparisonKind::LessEqual: out += " <= "; break;
    case ComparisonKind::Greater: out += " > "; break;
    case ComparisonKind::GreaterEqual: out += " >= "; break;
    case ComparisonKind::InRange:
      return out + " " + FormatNumber(c.value) + "-" + FormatNumber(c.upper);
    default: out += " "; break;
  }
  return out + FormatNumber(c.value);
}

// A NaN field fails every comparison; a reversed range holds for nothing.
template <typename T>
bool Holds(const Comparison<T>& c, T x) {
  switch (c.kind) {
    case ComparisonKind::Equal: return x == c.value;
    case ComparisonKind::Less: return x < c.value;
    case ComparisonKind::LessEqual: return x <= c.value;
    case ComparisonKind::Greater: return x > c.value;
    case ComparisonKind::GreaterEqual: return x >= c.value;
    case ComparisonKind::InRange: return c.value <= x && x <= c.upper;
  }
  return false;
}

}  // namespace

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
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  a.resi.With([&](const auto* resi) {
    candidates.Filter(out, [&](uint32_t i) { return Holds<int32_t>(m_comparison, resi[i]); });
  });
}

void IndexPredicate::EvaluateSet(EvaluationContext&, const AtomMask& candidates,
                                 AtomMask& out) const {
  candidates.Filter(out, [&](uint32_t i) { return Holds<uint32_t>(m_comparison, i); });
}

void IdPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                              AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  a.serial.With([&](const auto* serial) {
    candidates.Filter(out, [&](uint32_t i) { return Holds<int32_t>(m_comparison, serial[i]); });
  });
}

void BFactorPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  candidates.Filter(out, [&](uint32_t i) { return Holds<float>(m_comparison, a.bFactor[i]); });
}

void FragmentPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                    AtomMask& out) const {
  const KxChem::KxAtomFieldColumns& a = *context.GetColumns(SelectionColumns::kResidueFields).fields;
  a.fragment.With([&](const auto* fragment) {
    candidates.Filter(out, [&](uint32_t i) { return Holds<uint32_t>(m_comparison, fragment[i]); });
  });
}

ResiPredicate::ResiPredicate(int32_t value, ComparisonKind kind) : m_comparison{value, 0, kind} {}
ResiPredicate::ResiPredicate(int32_t lower, int32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string ResiPredicate::ToString() const { return ComparisonText("resi", m_comparison); }

IndexPredicate::IndexPredicate(uint32_t value, ComparisonKind kind)
    : m_comparison{value, 0, kind} {}
IndexPredicate::IndexPredicate(uint32_t lower, uint32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string IndexPredicate::ToString() const { return ComparisonText("index", m_comparison); }

IdPredicate::IdPredicate(int32_t value, ComparisonKind kind) : m_comparison{value, 0, kind} {}
IdPredicate::IdPredicate(int32_t lower, int32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string IdPredicate::ToString() const { return ComparisonText("id", m_comparison); }

BFactorPredicate::BFactorPredicate(float value, ComparisonKind kind)
    : m_comparison{value, 0.0f, kind} {}
BFactorPredicate::BFactorPredicate(float lower, float upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string BFactorPredicate::ToString() const { return ComparisonText("b", m_comparison); }

FragmentPredicate::FragmentPredicate(uint32_t value, ComparisonKind kind)
    : m_comparison{value, 0, kind} {}
FragmentPredicate::FragmentPredicate(uint32_t lower, uint32_t upper)
    : m_comparison{lower, upper, ComparisonKind::InRange} {}
std::string FragmentPredicate::ToString() const { return ComparisonText("frag", m_comparison); }

}  // namespace KxSel
