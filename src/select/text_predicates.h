// Leaves that compare a text of the atom: atom name, residue name, chain, alternate location, element.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "select/predicate.h"

namespace KxChem {
class KxAtomBase;
class KxResidue;
}  // namespace KxChem

namespace KxSel {

// The first character of the record's chain id, or a space when the id is empty: the only
// part of a chain id that selections compare.
char ChainCharacter(const KxChem::KxResidue& residue);

// The atom's name without leading and trailing spaces, viewed in place; empty without a name.
std::string_view TrimmedAtomName(const KxChem::KxAtomBase& atom);

// "name": the atom name against a pattern that may hold `*` and `?` wildcards.
class NamePredicate : public Predicate {
 public:
  explicit NamePredicate(std::string pattern);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_NAME; }
  PredicateList GetChildren() const override { return {}; }

  const std::string& GetPattern() const { return m_pattern; }
  bool HasWildcard() const { return m_hasWildcard; }

 private:
  std::string m_pattern;
  bool m_hasWildcard;
};

// "resn": the residue name against a pattern, as NamePredicate.
class ResnPredicate : public Predicate {
 public:
  explicit ResnPredicate(std::string pattern);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_RESN; }
  PredicateList GetChildren() const override { return {}; }

  const std::string& GetPattern() const { return m_pattern; }
  bool HasWildcard() const { return m_hasWildcard; }

 private:
  std::string m_pattern;
  bool m_hasWildcard;
};

// "chain": one chain letter as written.
class ChainPredicate : public Predicate {
 public:
  explicit ChainPredicate(std::string value);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_CHAIN; }
  PredicateList GetChildren() const override { return {}; }

  const std::string& GetValue() const { return m_value; }

 private:
  std::string m_value;
};

// "alt": one alternate-location letter as written.
class AltPredicate : public Predicate {
 public:
  explicit AltPredicate(std::string value);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_ALT; }
  PredicateList GetChildren() const override { return {}; }

  const std::string& GetValue() const { return m_value; }

 private:
  std::string m_value;
};

// "elem": the atomic number of a symbol, looked up once; 0 when the symbol names no element.
class ElemPredicate : public Predicate {
 public:
  explicit ElemPredicate(const std::string& symbol);
  bool Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const override;
  void EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                   AtomMask& out) const override;
  std::string ToString() const override;
  PredicateType GetType() const override { return PredicateType_ELEM; }
  PredicateList GetChildren() const override { return {}; }

  int32_t GetAtomicNum() const { return m_atomicNum; }
  // The symbol with normalised case, kept for the canonical text.
  const std::string& GetSymbol() const { return m_symbol; }

 private:
  int32_t m_atomicNum;
  std::string m_symbol;
};

}  // namespace KxSel
