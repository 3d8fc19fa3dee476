// Test and fuzz helper: the small Gaussian container the records are tried on, since the
// library ships none; it keeps copies of its Gaussians in order.
#pragma once

#include <memory>
#include <vector>

#include "grid/gaussian.h"
#include "grid/gaussian_container_base.h"
#include "system/iter_base.h"

namespace KxSystem {
namespace kxb_test {

// Owns its Gaussians as copies made by CreateCopy, so a caller may change or destroy what it
// passed in. Iterators hold a pointer to the item vector and an index rather than a snapshot, so
// the list has to outlive them.
class GaussianList : public KxGaussianContainerBase {
  KX_CLASS_IDENTITY(GaussianList, KxGaussianContainerBase, "KxSystem::kxb_test::GaussianList")

  GaussianList() = default;
  // A vector of unique_ptr cannot be copied, so each Gaussian is cloned in turn; the base
  // constructor handles the inherited part.
  GaussianList(const GaussianList& other) : KxGaussianContainerBase(other) {
    for (const auto& g : other.m_items) m_items.emplace_back(g->CreateCopy());
  }
  GaussianList* CreateCopy() const override { return new GaussianList(*this); }

  unsigned GetNumGaussians() const override { return static_cast<unsigned>(m_items.size()); }
  void AddGaussian(const KxGaussianBase& gaussian) override { m_items.emplace_back(gaussian.CreateCopy()); }
  // Each call makes a new iterator at index 0, which the caller has to delete.
  KxIterBase<KxGaussianBase>* GetGaussians() const override { return new Iter(&m_items, 0); }
  const KxGaussianBase& At(unsigned i) const { return *m_items[i]; }

 private:
  using Items = std::vector<std::unique_ptr<KxGaussianBase>>;

  class Iter : public KxOffsetIterBase<KxGaussianBase> {
   public:
    Iter(const Items* items, unsigned index) : KxOffsetIterBase(index), m_items(items) {}
    KxIterBase<KxGaussianBase>* CreateCopy() const override { return new Iter(m_items, m_index); }
    KxIterBase<KxGaussianBase>& ToLast() override {
      // For an empty list 0 - 1 wraps to the largest unsigned value, which IsValid rejects because
      // no index is below a size of 0.
      m_index = static_cast<unsigned>(m_items->size()) - 1;
      return *this;
    }
    KxGaussianBase& operator*() const override { return *(*m_items)[m_index]; }
    KxGaussianBase* operator->() const override { return (*m_items)[m_index].get(); }
    bool IsValid() const override { return m_index < m_items->size(); }

   private:
    const Items* m_items;
  };

  Items m_items;
};

}  // namespace kxb_test
}  // namespace KxSystem
