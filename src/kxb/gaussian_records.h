// The KXB records of Gaussians: "KxGaussian" (one Gaussian) and "KxGaussianCont" (a container
// with all its Gaussians). Every number is a 5-byte cell: a kind byte whose low five bits are 1,
// then 4 value bytes in the writer's byte order; bit 0x80 of the kind byte marks a float, bit
// 0x40 an integer, stored in the opposite order, and the other bits are ignored.
#pragma once

#include "grid/gaussian_container_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// First and second parameter, integer parameter, centre x, y, z, then, when more follows, one
// record read into the Gaussian's generic data. 4 for a short payload, a missing kind byte or
// fewer than 4 value bytes; 2 for a kind other than 1; a failed generic-data record gives its
// status. The values are applied only when everything was read.
class KxGaussianReadFxn : public KxReadFxn<KxGaussianBase> {
 public:
  const char* GetTag() const override { return "KxGaussian"; }
  KxReadFxnBase* CreateCopy() const override { return new KxGaussianReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxGaussianBase& gaussian, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The six cells (30 bytes) and the Gaussian's generic data through the handler's first writer
// for KxBase. False, with nothing written, when that writer fails or the output does.
class KxGaussianWriteFxn : public KxWriteFxn<KxGaussianBase> {
 public:
  const char* GetTag() const override { return "KxGaussian"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxGaussianWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxGaussianBase& gaussian,
             const KxBinaryIOHandler& handler) const override;
};

// The count cell (swapped by bit 0x40), that many records each read into a fresh KxGaussian and
// added (AddGaussian) when it read with 0, then, when more follows, one record read into the
// container's generic data, whose status is the result. 4 for a short payload; 2 for a missing
// or wrong kind byte or a short count. A failed Gaussian record ends the reading with its
// status; the Gaussians added before it stay. The count only bounds the loop: nothing is
// allocated from it.
class KxGaussianContainerReadFxn : public KxReadFxn<KxGaussianContainerBase> {
 public:
  const char* GetTag() const override { return "KxGaussianCont"; }
  KxReadFxnBase* CreateCopy() const override { return new KxGaussianContainerReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxGaussianContainerBase& container, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The count cell, each Gaussian through the handler's first writer for KxGaussianBase in the
// container's order, and the container's generic data. False, with nothing written, at the
// first writer that fails, or when the output fails.
class KxGaussianContainerWriteFxn : public KxWriteFxn<KxGaussianContainerBase> {
 public:
  const char* GetTag() const override { return "KxGaussianCont"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxGaussianContainerWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxGaussianContainerBase& container,
             const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
