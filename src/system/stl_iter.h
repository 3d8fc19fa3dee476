// Iterator over a standard container that another object owns (strings, pairs, option values).
#pragma once

#include <cstdint>
#include <iterator>

#include "system/iter_base.h"

namespace KxSystem {

// Names the container a KxSTLIter walks and the const items it yields.
template <class Container>
struct ConstIterGuts {
  using container_type = Container;
  using value_type = const typename Container::value_type;
  using cursor_type = typename Container::const_iterator;
};

template <class Guts>
class KxSTLIter : public KxIterBase<typename Guts::value_type> {
 public:
  using C = typename Guts::container_type;
  using V = typename Guts::value_type;

  explicit KxSTLIter(const C* container)
      : m_container(container), m_limit(container ? container->size() : 0) {
    if (m_container) m_cursor = m_container->begin();
  }

  KxIterBase<V>* CreateCopy() const override { return new KxSTLIter(*this); }
  // The cursor moves only between positions inside the container, so it never passes its end;
  // stepping back from the first item wraps the position and leaves the iterator not valid.
  KxIterBase<V>& Next() override {
    const std::uint64_t next = m_position + 1;
    if (m_position < Limit() && next < Limit()) ++m_cursor;
    m_position = next;
    return *this;
  }
  KxIterBase<V>& Prev() override {
    const std::uint64_t prev = m_position - 1;
    if (m_position < Limit() && prev < Limit()) --m_cursor;
    m_position = prev;
    return *this;
  }
  KxIterBase<V>& ToFirst() override {
    if (m_container) m_cursor = m_container->begin();
    m_position = 0;
    return *this;
  }
  KxIterBase<V>& ToLast() override {
    if (Limit() == 0) return ToFirst();
    m_position = Limit() - 1;
    m_cursor = std::next(m_container->begin(), static_cast<std::ptrdiff_t>(m_position));
    return *this;
  }
  V& operator*() const override { return *m_cursor; }
  V* operator->() const override { return &*m_cursor; }
  bool IsValid() const override { return m_position < Limit(); }

 private:
  // Items appended after the iterator was made are not visited; removed ones are never read.
  std::uint64_t Limit() const {
    if (!m_container) return 0;
    const std::uint64_t size = m_container->size();
    return size < m_limit ? size : m_limit;
  }

  const C* m_container;
  std::uint64_t m_position = 0;
  typename Guts::cursor_type m_cursor{};
  std::uint64_t m_limit;
};

}  // namespace KxSystem
