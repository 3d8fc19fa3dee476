/*
 * Turns Gaussians and containers of Gaussians into KXB records and back. The writers gather a
 * whole payload in memory, cells first and generic data last, before anything goes to the output.
 * The readers take the payload out of the input first and parse it from memory, so the end of that
 * stream is the end of the payload. The container functions reach the Gaussian records through the
 * handler rather than by direct calls, so the handler has to serve KxGaussianBase as well as
 * KxBase.
 */
#include "kxb/gaussian_records.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "grid/gaussian.h"
#include "grid/gaussian_container_base.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"

namespace KxSystem {

namespace {

constexpr unsigned char kFourByteCell = 1;
// The order bits lie outside this mask: 0x81 & 0x1F and 0x41 & 0x1F are both 1, so a swapped cell
// still counts as a four-byte one.
constexpr int kCellKindBits = 0x1F;
constexpr int kSwappedInt = 0x40, kSwappedFloat = 0x80;

template <class T>
bool PutCell(KxPlatform::kxostream& out, T value) {
  // The length written is a fixed 4 and T is often deduced from a getter, so a getter changed to
  // return double stops here instead of losing half its bytes.
  static_assert(sizeof(T) == 4, "a 4-byte cell");
  return out.write(&kFourByteCell, 1) == 1 && out.write(&value, 4) == 4;
}

enum class CellRead { kDone, kNoKind, kWrongKind, kShort };

template <class T>
CellRead GetCell(KxPlatform::kxistream& in, T& value) {
  static_assert(sizeof(T) == 4, "a 4-byte cell");
  const int kind = in.get();
  if (kind < 0) return CellRead::kNoKind;
  if ((kind & kCellKindBits) != kFourByteCell) return CellRead::kWrongKind;
  // Only the bit for T's own family counts: 0x40 on a float cell or 0x80 on an integer cell swaps
  // nothing.
  const bool swap = (kind & (std::is_floating_point_v<T> ? kSwappedFloat : kSwappedInt)) != 0;
  return KxPlatform::KxReadSwapped32(in, &value, 4, swap) ? CellRead::kDone : CellRead::kShort;
}

}  // namespace

KXBReturn KxGaussianReadFxn::Read(KxPlatform::kxistream& in, KxGaussianBase& gaussian, size_t length,
                                  const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxPlatform::kxistream& p = loan.stream();
  float first, second, x, y, z;
  std::int32_t integer;
  // A braced list is evaluated left to right, which keeps the reads in payload order. All six run
  // before the first check, even when an early one fails, but the loop returns on the earliest
  // failure, so what later reads took from a wrong position has no effect.
  for (CellRead read : {GetCell(p, first), GetCell(p, second), GetCell(p, integer), GetCell(p, x), GetCell(p, y),
                        GetCell(p, z)}) {
    if (read == CellRead::kWrongKind) return KXBCheckFailed;
    if (read != CellRead::kDone) return KXBIncorrectSize;
  }
  if (p.peek() >= 0) {
    KxBase& data = gaussian;
    const KXBReturn status = KxBinaryReadRecord<KxBase>(p, data, handler);
    if (status != KXBSuccess) return status;
  }
  gaussian.SetFirstParameter(first);
  gaussian.SetSecondParameter(second);
  gaussian.SetIntParameter(integer);
  gaussian.SetCenterX(x);
  gaussian.SetCenterY(y);
  gaussian.SetCenterZ(z);
  return KXBSuccess;
}

bool KxGaussianWriteFxn::Write(KxPlatform::kxostream& out, const KxGaussianBase& gaussian,
                               const KxBinaryIOHandler& handler) const {
  KxKXBOutputLoan payload;
  KxPlatform::kxostream& p = payload.stream();
  if (!PutCell(p, gaussian.GetFirstParameter()) || !PutCell(p, gaussian.GetSecondParameter()) ||
      !PutCell<std::int32_t>(p, gaussian.GetIntParameter()) || !PutCell(p, gaussian.GetCenterX()) ||
      !PutCell(p, gaussian.GetCenterY()) || !PutCell(p, gaussian.GetCenterZ()))
    return false;
  const KxBase& data = gaussian;
  if (!KxWriteKXBObject<KxBase>(p, data, handler)) return false;
  return KxWriteWholeKXBRecord(out, "KxGaussian", payload);
}

KXBReturn KxGaussianContainerReadFxn::Read(KxPlatform::kxistream& in, KxGaussianContainerBase& container,
                                           size_t length, const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxPlatform::kxistream& p = loan.stream();
  std::uint32_t count;
  if (GetCell(p, count) != CellRead::kDone) return KXBCheckFailed;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A new object per record keeps one Gaussian's generic data from carrying over to the next.
    KxGaussian gaussian;
    KxGaussianBase& target = gaussian;
    const KXBReturn status = KxBinaryReadRecord<KxGaussianBase>(p, target, handler);
    if (status != KXBSuccess) return status;
    container.AddGaussian(gaussian);
  }
  if (p.peek() < 0) return KXBSuccess;
  KxBase& data = container;
  return KxBinaryReadRecord<KxBase>(p, data, handler);
}

bool KxGaussianContainerWriteFxn::Write(KxPlatform::kxostream& out, const KxGaussianContainerBase& container,
                                        const KxBinaryIOHandler& handler) const {
  KxKXBOutputLoan payload;
  KxPlatform::kxostream& p = payload.stream();
  // The reader finds the end of the Gaussian records by this count alone, so it has to equal the
  // number of Gaussians the iterator yields.
  if (!PutCell<std::uint32_t>(p, container.GetNumGaussians())) return false;
  // The unique_ptr takes over the iterator and deletes it on each return path. In **it the first
  // star gives the iterator, the second its Gaussian.
  const std::unique_ptr<KxIterBase<KxGaussianBase>> it(container.GetGaussians());
  for (; it && it->IsValid(); it->Next())
    if (!KxWriteKXBObject<KxGaussianBase>(p, **it, handler)) return false;
  const KxBase& data = container;
  if (!KxWriteKXBObject<KxBase>(p, data, handler)) return false;
  return KxWriteWholeKXBRecord(out, "KxGaussianCont", payload);
}

}  // namespace KxSystem
