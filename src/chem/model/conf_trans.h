// Torsion records and coordinate transforms that conformers are built from or changed by.
#pragma once

#include <deque>
#include <memory>

#include "chem/model/atom_base.h"

namespace KxChem {

// Four atoms and an angle in radians.
struct KxTorsion {
  KxAtomBase* a = nullptr;
  KxAtomBase* b = nullptr;
  KxAtomBase* c = nullptr;
  KxAtomBase* d = nullptr;
  double angle = 0;
};

// A coordinate transform applied in place to count single-precision points (x, y, z each).
class KxTransBase {
 public:
  virtual ~KxTransBase() = default;
  virtual void Apply(float* xyz, unsigned count) const = 0;
};

// An ordered sequence of owned transforms, applied first to last.
class KxTrans {
 public:
  KxTrans() = default;
  KxTrans(KxTrans&&) = default;
  KxTrans& operator=(KxTrans&&) = default;
  KxTrans(const KxTrans&) = delete;
  KxTrans& operator=(const KxTrans&) = delete;

  // Takes ownership.
  void Add(KxTransBase* trans) {
    std::unique_ptr<KxTransBase> held(trans);
    if (held) transforms_.push_back(std::move(held));
  }
  bool IsEmpty() const { return transforms_.empty(); }
  size_t Size() const { return transforms_.size(); }
  void Apply(float* xyz, unsigned count) const {
    for (const auto& t : transforms_) t->Apply(xyz, count);
  }

 private:
  std::deque<std::unique_ptr<KxTransBase>> transforms_;
};

}  // namespace KxChem
