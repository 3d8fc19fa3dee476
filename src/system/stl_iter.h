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
      : container_(container), limit_(container ? container->size() : 0) {
    if (container_) cursor_ = container_->begin();
  }

  KxIterBase<V>* CreateCopy() const override { return new KxSTLIter(*this); }
  // The cursor moves only between positions inside the container, so it never passes its end;
  // stepping back from the first item wraps the position and leaves the iterator not valid.
  KxIterBase<V>& Next() override {
    const std::uint64_t next = position_ + 1;
    if (position_ < Limit() && next < Limit()) ++cursor_;
    position_ = next;
    return *this;
  }
  KxIterBase<V>& Prev() override {
    const std::uint64_t prev = position_ - 1;
    if (position_ < Limit() && prev < Limit()) --cursor_;
    position_ = prev;
    return *this;
  }
  KxIterBase<V>& ToFirst() override {
    if (container_) cursor_ = container_->begin();
    position_ = 0;
    return *this;
  }
  KxIterBase<V>& ToLast() override {
    if (Limit() == 0) return ToFirst();
    position_ = Limit() - 1;
    cursor_ = std::next(container_->begin(), static_cast<std::ptrdiff_t>(position_));
    return *this;
  }
  V& operator*() const override { return *cursor_; }
  V* operator->() const override { return &*cursor_; }
  bool IsValid() const override { return position_ < Limit(); }

 private:
  // Items appended after the iterator was made are not visited; removed ones are never read.
  std::uint64_t Limit() const {
    if (!container_) return 0;
    const std::uint64_t size = container_->size();
    return size < limit_ ? size : limit_;
  }

  const C* container_;
  std::uint64_t position_ = 0;
  typename Guts::cursor_type cursor_{};
  std::uint64_t limit_;
};

}  // namespace KxSystem
