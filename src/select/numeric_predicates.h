// Leaves that compare a number of the atom: residue number, atom index, serial, B factor, fragment.
#pragma once

#include <cstdint>

#include "select/predicate.h"

namespace KxSel {

enum class ComparisonKind : int32_t {
  Equal = 0,
  Less = 1,
  LessEqual = 2,
  Greater = 3,
  GreaterEqual = 4,
  InRange = 5,  // lower bound <= value <= upper bound; bounds are never swapped
};

// Bounds and kind of one numeric clause. The comparison form leaves the upper bound 0.
template <typename T>
struct Comparison {
  T value;
  T upper;
  ComparisonKind kind;
};

// "resi": residue number, signed.
class ResiPredicate : public Predicate {
 public:
  ResiPredicate(int32_t value, ComparisonKind kind);
  ResiPredicate(int32_t lower, int32_t upper);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_RESI; }
  PredicateList GetChildren() const override { return {}; }

  const Comparison<int32_t>& GetComparison() const { return m_comparison; }

 private:
  Comparison<int32_t> m_comparison;
};

// "index": atom index, unsigned.
class IndexPredicate : public Predicate {
 public:
  IndexPredicate(uint32_t value, ComparisonKind kind);
  IndexPredicate(uint32_t lower, uint32_t upper);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_INDEX; }
  PredicateList GetChildren() const override { return {}; }

  const Comparison<uint32_t>& GetComparison() const { return m_comparison; }

 private:
  Comparison<uint32_t> m_comparison;
};

// "id" and "serial": serial number of the residue record, signed.
class IdPredicate : public Predicate {
 public:
  IdPredicate(int32_t value, ComparisonKind kind);
  IdPredicate(int32_t lower, int32_t upper);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_ID; }
  PredicateList GetChildren() const override { return {}; }

  const Comparison<int32_t>& GetComparison() const { return m_comparison; }

 private:
  Comparison<int32_t> m_comparison;
};

// "b" and "bfactor": B factor of the residue record.
class BFactorPredicate : public Predicate {
 public:
  BFactorPredicate(float value, ComparisonKind kind);
  BFactorPredicate(float lower, float upper);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_B_FACTOR; }
  PredicateList GetChildren() const override { return {}; }

  const Comparison<float>& GetComparison() const { return m_comparison; }

 private:
  Comparison<float> m_comparison;
};

// "frag" and "fragment": fragment number of the residue record, unsigned.
class FragmentPredicate : public Predicate {
 public:
  FragmentPredicate(uint32_t value, ComparisonKind kind);
  FragmentPredicate(uint32_t lower, uint32_t upper);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_FRAGMENT; }
  PredicateList GetChildren() const override { return {}; }

  const Comparison<uint32_t>& GetComparison() const { return m_comparison; }

 private:
  Comparison<uint32_t> m_comparison;
};

}  // namespace KxSel
