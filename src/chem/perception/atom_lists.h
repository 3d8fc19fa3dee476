// The neighbours or bonds of one atom in bond order, held inline for the usual few, for
// perception loops that read them more than once without a heap allocation per atom.
#pragma once

#include <cstddef>
#include <vector>

namespace KxChem {

class KxAtomBase;
class KxBondBase;

// A list of pointers: the first eight inline, the rest (rare) on the heap.
template <class T>
class KxInlineList {
 public:
  void push_back(T* value) {
    if (m_size < kInline) {
      m_inline[m_size] = value;
    } else {
      if (m_size == kInline) m_heap.assign(m_inline, m_inline + kInline);
      m_heap.push_back(value);
    }
    ++m_size;
  }
  size_t size() const { return m_size; }
  bool empty() const { return m_size == 0; }
  T* operator[](size_t i) const { return data()[i]; }
  T* const* begin() const { return data(); }
  T* const* end() const { return data() + m_size; }

 private:
  static constexpr size_t kInline = 8;
  T* const* data() const { return m_size <= kInline ? m_inline : m_heap.data(); }

  T* m_inline[kInline] = {};
  std::vector<T*> m_heap;
  size_t m_size = 0;
};

KxInlineList<KxAtomBase> KxListNbrs(const KxAtomBase& atom);
KxInlineList<KxBondBase> KxListBonds(const KxAtomBase& atom);

}  // namespace KxChem
