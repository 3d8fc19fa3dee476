#include "select/expansion_predicates.h"

#include <algorithm>
#include <functional>
#include <type_traits>
#include <vector>
#include <utility>

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/atom_mask.h"
#include "select/cache_key.h"
#include "select/evaluation_context.h"
#include "select/selection_arrays.h"
#include "select/text_predicates.h"
#include "system/iter_handle.h"

namespace KxSel {
namespace {

// A fixed set of packed keys by open addressing: the pass over every atom asks it once per
// residue, so a lookup costs about one multiply and one read.
class PackedKeys {
 public:
  explicit PackedKeys(std::vector<uint64_t> keys) {
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    size_t slots = 16;
    while (slots < 2 * keys.size()) slots *= 2;
    m_shift = 64 - __builtin_ctzll(slots);
    m_slots.assign(slots, kEmpty);
    for (uint64_t key : keys) {
      size_t s = Slot(key);
      while (m_slots[s] != kEmpty) s = (s + 1) & (slots - 1);
      m_slots[s] = key;
    }
  }
  bool Has(uint64_t key) const {
    for (size_t s = Slot(key);; s = (s + 1) & (m_slots.size() - 1)) {
      if (m_slots[s] == key) return true;
      if (m_slots[s] == kEmpty) return false;
    }
  }

 private:
  static constexpr uint64_t kEmpty = ~uint64_t{0};  // above every packed key (48 bits)
  size_t Slot(uint64_t key) const { return static_cast<size_t>((key * 0x9E3779B97F4A7C15ULL) >> m_shift); }
  std::vector<uint64_t> m_slots;
  int m_shift = 0;
};

// Two passes: the keys of the atoms the child selects, then every atom with one of those keys.
// Atoms of one residue or chain mostly follow one another, so the second pass asks the key set
// again only when the key changes from the previous atom's. Keys are packed into one integer
// read straight from the columns, so that the pass over every atom is a few loads and a compare.
template <class Keys>
AtomIndexSet Expand(EvaluationContext& context, const Predicate& child) {
  const SelectionColumns& columns = context.GetColumns(SelectionColumns::kResidueFields);
  const KxChem::KxAtomFieldColumns& arrays = *columns.fields;
  const AtomMask live = columns.live;
  const AtomMask matched = SelectAtoms(context, child, live);
  return Keys::With(arrays, [&](const auto& keyAt) {
    std::vector<uint64_t> matchedKeys;
    matched.ForEach([&](uint32_t i) {
      const uint64_t key = keyAt(i);
      if (matchedKeys.empty() || key != matchedKeys.back()) matchedKeys.push_back(key);
    });
    if (matchedKeys.empty()) return AtomIndexSet();
    const PackedKeys keys(std::move(matchedKeys));
    std::vector<uint64_t> words((static_cast<size_t>(arrays.size) + 63) / 64, 0);
    uint64_t* const bits = words.data();
    const size_t numWords = words.size();
    bool havePrevious = false, previousIn = false;
    uint64_t previous = 0;
    arrays.order.ForEach([&](uint32_t i) {
      const uint64_t key = keyAt(i);
      if (!havePrevious || key != previous) {
        previousIn = keys.Has(key);
        previous = key;
        havePrevious = true;
      }
      if (previousIn && i / 64 < numWords) bits[i / 64] |= uint64_t{1} << (i % 64);
    });
    return AtomIndexSet::FromWords(std::move(words));
  });
}

// Chain character, insert code and residue number: equal exactly when the ResidueKeys are. The
// numbers are read as the column holds them (`Number`), so the walk tests the width once.
template <class Number>
class ResidueKeysOf {
 public:
  ResidueKeysOf(const KxChem::KxAtomFieldColumns& columns, const Number* resi)
      : m_chain(columns.chain.data()), m_insertCode(columns.insertCode.data()), m_resi(resi) {}
  uint64_t operator()(uint32_t i) const {
    return uint64_t{static_cast<uint8_t>(m_chain[i])} | uint64_t{static_cast<uint8_t>(m_insertCode[i])} << 8 |
           uint64_t{static_cast<uint32_t>(int32_t{m_resi[i]})} << 16;
  }

 private:
  const char* m_chain;
  const char* m_insertCode;
  const Number* m_resi;
};

struct ResidueKeys {
  template <class Walk>
  static AtomIndexSet With(const KxChem::KxAtomFieldColumns& columns, Walk walk) {
    return columns.resi.With([&](const auto* resi) {
      using Number = std::remove_cv_t<std::remove_pointer_t<decltype(resi)>>;
      return walk(ResidueKeysOf<Number>(columns, resi));
    });
  }
};

class ChainKeys {
 public:
  explicit ChainKeys(const KxChem::KxAtomFieldColumns& columns) : m_chain(columns.chain.data()) {}
  uint64_t operator()(uint32_t i) const { return static_cast<uint8_t>(m_chain[i]); }
  template <class Walk>
  static AtomIndexSet With(const KxChem::KxAtomFieldColumns& columns, Walk walk) {
    return walk(ChainKeys(columns));
  }

 private:
  const char* m_chain;
};

// The set of `node`, found by the node's address after its first lookup; `fetch` gives it
// from the context's cache the first time.
template <class Fetch>
const AtomIndexSet& NodeSet(EvaluationContext& context, const Predicate& node, const std::string& key, Fetch fetch) {
  if (const AtomIndexSet* set = context.FindNodeExpansion(node, key)) return *set;
  const AtomIndexSet& set = fetch();
  context.RememberNode(node, key, set);
  return set;
}

}  // namespace

ResidueKey ResidueKey::FromAtom(const KxChem::KxAtomBase& atom) {
  const KxChem::KxResidue& residue = KxChem::KxAtomGetResidue(atom);
  return {ChainCharacter(residue), residue.GetResidueNumber(), residue.GetInsertCode()};
}

size_t ResidueKeyHash::operator()(const ResidueKey& key) const {
  return std::hash<char>()(key.chain) ^ (std::hash<int32_t>()(key.number) << 1) ^
         (std::hash<char>()(key.insertCode) << 2);
}

ByResPredicate::ByResPredicate(PredicatePtr child)
    : m_child(std::move(child)), m_key("byres_" + CacheKey(*m_child)) {}

const AtomIndexSet& ByResPredicate::GetBits(EvaluationContext& context) const {
  return NodeSet(context, *this, m_key, [&]() -> const AtomIndexSet& {
    if (!context.HasByResSet(m_key))
      context.StoreByResSet(m_key, Expand<ResidueKeys>(context, *m_child));
    return context.GetByResSet(m_key);
  });
}

bool ByResPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return GetBits(context).count(atom.GetIdx()) != 0;
}

void ByResPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                 AtomMask& out) const {
  out.OrAnd(candidates, GetBits(context).Words());
}

std::string ByResPredicate::ToString() const { return "byres " + m_child->ToString(); }

ByChainPredicate::ByChainPredicate(PredicatePtr child)
    : m_child(std::move(child)), m_key("bychain_" + CacheKey(*m_child)) {}

const AtomIndexSet& ByChainPredicate::GetBits(EvaluationContext& context) const {
  return NodeSet(context, *this, m_key, [&]() -> const AtomIndexSet& {
    if (!context.HasByChainSet(m_key))
      context.StoreByChainSet(m_key, Expand<ChainKeys>(context, *m_child));
    return context.GetByChainSet(m_key);
  });
}

bool ByChainPredicate::Evaluate(EvaluationContext& context, const KxChem::KxAtomBase& atom) const {
  return GetBits(context).count(atom.GetIdx()) != 0;
}

void ByChainPredicate::EvaluateSet(EvaluationContext& context, const AtomMask& candidates,
                                   AtomMask& out) const {
  out.OrAnd(candidates, GetBits(context).Words());
}

std::string ByChainPredicate::ToString() const { return "bychain " + m_child->ToString(); }

}  // namespace KxSel
