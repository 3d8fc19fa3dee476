// The regular grid records, and their instances at the end of this file.
#include "kxb/grid_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "kxb/byte_order_marks.h"
#include "kxb/grid_base_kxb.h"
#include "kxb/group_read_fxn.h"
#include "kxb/input_holds.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

// The same bits that KxWriteGridBaseKXB sets; the two have to change together.
constexpr unsigned char kGridBaseHasXMid = 1, kGridBaseHasYMid = 2, kGridBaseHasZMid = 4;
constexpr unsigned char kGridBaseHasSpacing = 8, kGridBaseHasTitle = 16;

// How many sets of values the grid holds over its points. Multi grids are recognised at compile
// time by their base, so GetNumGrids is not required of a plain grid.
template <class G>
unsigned GridValueSets(const G& grid) {
  if constexpr (std::is_base_of_v<KxFixedMultiGrid<int>, G> || std::is_base_of_v<KxFixedMultiGrid<float>, G>) {
    return grid.GetNumGrids();
  } else {
    return 1;
  }
}

// 4 bytes per value of x * y * z points in each of sets: whether that many bytes are in the
// input, computed so that no product overflows.
bool InputHoldsValues(KxPlatform::kxistream& in, unsigned x, unsigned y, unsigned z, unsigned sets) {
  std::uint64_t bytes = 4;
  for (std::uint64_t factor : {std::uint64_t(x), std::uint64_t(y), std::uint64_t(z), std::uint64_t(sets)}) {
    // Dividing first keeps the product below 2^64: with x and y both 4294967295 the second step
    // already gives false. The test for 0 avoids a division by zero, and a zero factor leaves 0
    // bytes to ask for.
    if (factor != 0 && bytes > UINT64_MAX / factor) return false;
    bytes *= factor;
  }
  return KxInputHolds(in, bytes);
}

// The grid record: tag, 64-bit length, head (generic data and geometry), the value record's
// tag and length, and the values.
bool WriteGridRecord(KxPlatform::kxostream& out, const char* tag, const char* dataTag, const KxGridBase& grid,
                     const void* values, std::uint64_t count, const KxBinaryIOHandler& handler) {
  // The head and the value record's tag and length are built in memory, since the outer length
  // counts them and stands before them. The values themselves are not copied into a buffer.
  KxKXBOutputLoan head;
  KxWriteKXBObject<KxBase>(head.stream(), grid, handler);
  if (!KxWriteGridBaseKXB(head.stream(), grid)) return false;
  const std::string& headBytes = head.bytes();
  if (headBytes.empty()) return false;
  // Both value types in use, int and float, have 4 bytes.
  const std::uint64_t valueBytes = 4 * count;
  KxKXBOutputLoan data;
  if (!KXBWriteTag(data.stream(), dataTag)) return false;
  KXBWriteDataLength(data.stream(), valueBytes);
  const std::string& dataBytes = data.bytes();
  // The call stands left of "&& ok" in the steps below, so each write is still tried after an
  // earlier one failed, while ok keeps the first failure.
  bool ok = KXBWriteTag(out, tag);
  ok = KXBWriteDataLength(out, static_cast<std::uint64_t>(headBytes.size() + dataBytes.size()) + valueBytes) && ok;
  ok = out.write(headBytes) == headBytes.size() && ok;
  ok = out.write(dataBytes) == dataBytes.size() && ok;
  if (valueBytes > 0) ok = KxKXBWriteLasting(out, values, static_cast<size_t>(valueBytes)) == valueBytes && ok;
  return ok;
}

}  // namespace

template <class G>
KXBReturn KxGridReadFxn<G>::Read(KxPlatform::kxistream& in, G& grid, size_t length,
                                 const KxBinaryIOHandler& handler) const {
  // An empty record is accepted and leaves the grid as it was.
  if (length == 0) return KXBSuccess;
  return KxGroupReadFxn<G, G>(m_tag).Read(in, grid, length, handler);
}

template <class G>
KXBReturn KxGridBaseReadFxn<G>::Read(KxPlatform::kxistream& in, G& grid, size_t length,
                                     const KxBinaryIOHandler& handler) const {
  // Takes the whole record out of in first. From here on in stands at the data behind the record,
  // which the size check below depends on.
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxPlatform::kxistream& p = loan.stream();
  const int intMark = p.get();
  const int floatMark = p.get();
  const int flags = p.get();
  // get gives a negative value at the end of the input, so testing the flags covers missing marks
  // too. peek asks for at least one byte of geometry.
  if (flags < 0 || p.peek() < 0) return KXBEndOfFile;
  std::uint32_t counts[3];
  float mids[3];
  float spacing;
  if (!KxPlatform::KxReadSwapped32(p, counts, sizeof counts, KxIntOrderDiffers(intMark)) ||
      !KxPlatform::KxReadSwapped32(p, mids, sizeof mids, KxFloatOrderDiffers(floatMark)) ||
      !KxPlatform::KxReadSwapped32(p, &spacing, sizeof spacing, KxFloatOrderDiffers(floatMark)))
    return KXBIncorrectSize;
  const std::uint64_t titleLength = KXBReadDataLength(p, UINT32_MAX);
  std::string title;
  // A length of 0, or one not below the record's own, leaves the title empty without failing the
  // record.
  if (titleLength > 0 && titleLength < length) {
    if (p.read(title, static_cast<size_t>(titleLength)) != titleLength) return KXBIncorrectSize;
    // Cuts the title at its first zero byte: "a", zero, "b" is read as "a", though the writer puts
    // out all three bytes.
    title.resize(std::strlen(title.c_str()));
  }
  // Unchanged dimensions need no new room and skip the check. New ones are believed only if the
  // input can still hold their values: 1000 x 1000 x 1000 points ask for 4000000000 bytes per set.
  // This has to come before SetDimensions, which would act on the counts.
  const bool newCounts = counts[0] != grid.GetXDim() || counts[1] != grid.GetYDim() || counts[2] != grid.GetZDim();
  if (newCounts && !InputHoldsValues(in, counts[0], counts[1], counts[2], GridValueSets(grid))) {
    KxWarning("KxGridBase record: %u x %u x %u points are more than the data after it can hold", counts[0],
              counts[1], counts[2]);
    return KXBIncorrectSize;
  }
  // The first change to the grid; a failure above leaves it as it was. Mids, spacing and title
  // without their flag keep their old state.
  grid.SetDimensions(counts[0], counts[1], counts[2]);
  if (flags & kGridBaseHasXMid) grid.SetXMid(mids[0]);
  if (flags & kGridBaseHasYMid) grid.SetYMid(mids[1]);
  if (flags & kGridBaseHasZMid) grid.SetZMid(mids[2]);
  if (flags & kGridBaseHasSpacing) grid.SetSpacing(spacing);
  if (flags & kGridBaseHasTitle) grid.SetTitle(title);
  return KXBSuccess;
}

template <class T>
KXBReturn KxGridDataReadFxn<T>::Read(KxPlatform::kxistream& in, KxGrid<T>& grid, size_t length,
                                     const KxBinaryIOHandler& handler) const {
  // The grid's size must already be set by the geometry record. With 8 points there is room for 32
  // bytes: a record of 20 fills five values and succeeds, one of 40 fills all, skips 8 to keep the
  // stream at the record's end and reports the wrong size.
  const std::uint64_t room = std::uint64_t(grid.GetSize()) * sizeof(T);
  const size_t copied = static_cast<size_t>(std::min<std::uint64_t>(length, room));
  if (in.read(grid.GetValues(), copied) != copied) return KXBNoParentClass;
  if (length == copied) return KXBSuccess;
  in.skip(static_cast<std::int64_t>(length - copied));
  return KXBIncorrectSize;
}

template <class T>
KXBReturn KxMultiGridDataReadFxn<T>::Read(KxPlatform::kxistream& in, KxMultiGrid<T>& grid, size_t length,
                                          const KxBinaryIOHandler& handler) const {
  // The number of sets is derived from the record's length. With 8 points a set has 32 bytes, so
  // 100 bytes give 3 sets, 96 bytes copied, 4 skipped and KXBIncorrectSize.
  const std::uint64_t setBytes = std::uint64_t(grid.GetSize()) * sizeof(T);
  if (length % sizeof(T) != 0 || setBytes == 0) return KXBIncorrectSize;
  const std::uint64_t sets = length / setBytes;
  // Refuses less than one set, a total of values beyond 32 bits, and a length the input cannot
  // hold, before the grid is resized. The division cannot be by zero, since setBytes is not 0.
  if (sets == 0 || sets > UINT32_MAX / grid.GetSize() || !KxInputHolds(in, length)) return KXBIncorrectSize;
  // Has to precede GetValues below, so that the pointer belongs to the resized grid.
  if (!grid.SetNumGrids(static_cast<unsigned>(sets))) return KXBIncorrectSize;
  const size_t copied = static_cast<size_t>(sets * setBytes);
  if (in.read(grid.GetValues(), copied) != copied) return KXBIncorrectSize;
  if (length == copied) return KXBSuccess;
  in.skip(static_cast<std::int64_t>(length - copied));
  return KXBIncorrectSize;
}

template <class G>
bool KxGridWriteFxn<G>::Write(KxPlatform::kxostream& out, const G& grid, const KxBinaryIOHandler& handler) const {
  return WriteGridRecord(out, m_tag, m_dataTag, grid, grid.GetValues(), grid.GetSize(), handler);
}

template <class G>
bool KxMultiGridWriteFxn<G>::Write(KxPlatform::kxostream& out, const G& grid,
                                   const KxBinaryIOHandler& handler) const {
  // Widened before the multiplication, as points times sets may exceed 32 bits.
  return WriteGridRecord(out, m_tag, m_dataTag, grid, grid.GetValues(),
                         std::uint64_t(grid.GetSize()) * grid.GetNumGrids(), handler);
}

// The member templates are defined in this source file, so other sources can link only against the
// types instantiated here; a new value or grid type needs its own lines.
template class KxGridReadFxn<KxGrid<int>>;
template class KxGridReadFxn<KxGrid<float>>;
template class KxGridReadFxn<KxMultiGrid<int>>;
template class KxGridReadFxn<KxMultiGrid<float>>;
template class KxGridBaseReadFxn<KxGrid<int>>;
template class KxGridBaseReadFxn<KxGrid<float>>;
template class KxGridBaseReadFxn<KxMultiGrid<int>>;
template class KxGridBaseReadFxn<KxMultiGrid<float>>;
template class KxGridDataReadFxn<int>;
template class KxGridDataReadFxn<float>;
template class KxMultiGridDataReadFxn<int>;
template class KxMultiGridDataReadFxn<float>;
template class KxGridWriteFxn<KxGrid<int>>;
template class KxGridWriteFxn<KxGrid<float>>;
template class KxMultiGridWriteFxn<KxMultiGrid<int>>;
template class KxMultiGridWriteFxn<KxMultiGrid<float>>;
// The fixed multi grid gets a writer here but no reader.
template class KxMultiGridWriteFxn<KxFixedMultiGrid<float>>;

}  // namespace KxSystem
