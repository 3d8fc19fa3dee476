/*
 * Serialises a grid's geometry into one tagged record. The payload is built in a borrowed memory
 * buffer first, because its length has to stand before it in the output, and is then appended
 * behind tag and length.
 */
#include "kxb/grid_base_kxb.h"

#include <cstdint>
#include <string>

#include "grid/grid_base.h"
#include "kxb/byte_order_marks.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "platform/byte_stream.h"

namespace KxSystem {

namespace {

// Marks, flags, three dimensions, three mids and the spacing.
constexpr std::uint64_t kFixedGridBaseBytes = 31;

template <class T>
void Put(KxPlatform::kxostream& out, T value) {
  out.write(&value, sizeof(T));
}

}  // namespace

bool KxWriteGridBaseKXB(KxPlatform::kxostream& out, const KxGridBase& grid) {
  const std::string title = grid.GetTitle();
  const std::uint64_t titleBytes = title.size();
  // Checked before anything reaches out, so a refusal leaves no partial record. The 10 is the most
  // a 64-bit length can take at seven bits a byte.
  if (titleBytes > UINT32_MAX - kFixedGridBaseBytes - 10) return false;
  KxKXBOutputLoan payload;
  KxPlatform::kxostream& p = payload.stream();
  Put<unsigned char>(p, 0x01);
  Put<unsigned char>(p, KxHostFloatOrderMark());
  // The title bit tells an unset title from an empty one, both of which have length 0.
  const unsigned char flags = (grid.HasXMid() ? 1 : 0) | (grid.HasYMid() ? 2 : 0) | (grid.HasZMid() ? 4 : 0) |
                              (grid.HasSpacing() ? 8 : 0) | (grid.HasTitle() ? 16 : 0);
  Put(p, flags);
  Put<std::uint32_t>(p, grid.GetXDim());
  Put<std::uint32_t>(p, grid.GetYDim());
  Put<std::uint32_t>(p, grid.GetZDim());
  Put<float>(p, grid.GetXMid());
  Put<float>(p, grid.GetYMid());
  Put<float>(p, grid.GetZMid());
  Put<float>(p, grid.GetSpacing());
  KXBWriteDataLength(p, titleBytes);
  p.write(title);
  const std::string& bytes = payload.bytes();
  KXBWriteTag(out, "KxGridBase");
  KXBWriteDataLength(out, static_cast<unsigned>(bytes.size()));
  out.write(bytes);
  return true;
}

}  // namespace KxSystem
