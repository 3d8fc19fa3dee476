/*
 * Converts scalar, skew and Vell grids to and from nested KXB records and registers the functors
 * that do so. The Vell grid reader leaves its payload to a group reader, which passes each nested
 * record on by tag; the other readers load their payload and parse it through a loan stream. Skew
 * and scalar payloads open with a generic-data record, and the skew grid then nests a whole Vell
 * grid record. Writers assemble payloads in memory before touching the output, because a record's
 * length stands ahead of its bytes. Order marks written beside the numbers tell the readers what
 * to reverse.
 */
#include "kxb/vell_grid_records.h"

#include <cstdint>
#include <string>

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "grid/vell_grid.h"
#include "kxb/base_kxb_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/byte_order_marks.h"
#include "kxb/gaussian_records.h"
#include "kxb/group_read_fxn.h"
#include "kxb/input_holds.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/record_dispatch.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/container.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

// WritePlaceholder and DeletePlaceholders share this tag. Readers recognise the entry by it alone,
// so a different spelling would leave the entry of records already written on the grids read from
// them.
constexpr const char* kPlaceholderTag = "kx_deleteme";
constexpr unsigned char kIntMark = 1;

// The bytes go out in the host's order, and T alone sets the width: the call sites name unsigned
// char for a 1-byte field and std::int32_t for a 4-byte one, so that the layout does not depend on
// the argument's type.
template <class T>
void PutVellNumber(KxPlatform::kxostream& out, T value) {
  out.write(&value, sizeof(T));
}

// The scalar and skew records start with generic data; with nothing of the object's own to
// write, that of a container holding this one entry.
bool WritePlaceholder(KxPlatform::kxostream& out, const KxBinaryIOHandler& handler) {
  KxContainer placeholder;
  placeholder.SetData<int>(kPlaceholderTag, 1);
  return KxWriteKXBObject<KxBase>(out, placeholder, handler);
}

void DeletePlaceholders(KxBase& object) { object.DeleteData(kPlaceholderTag); }

// The tag and 64-bit length of a nested record of a payload.
std::string RecordFrame(const char* tag, std::uint64_t length) {
  KxPlatform::kxosstream frame;
  KXBWriteTag(frame, tag);
  KXBWriteDataLength(frame, length);
  return frame.str();
}

// The payload must be complete before the call, since its size goes into the frame written ahead
// of it.
void PutRecord(KxPlatform::kxostream& out, const char* tag, const std::string& payload) {
  out.write(RecordFrame(tag, payload.size()));
  out.write(payload);
}

// 4 bytes into value, reversed with swap; false when they are not all there.
template <class T>
bool Get32(KxPlatform::kxistream& in, T& value, bool swap) {
  // The read below is fixed at 4 bytes, so a wider T would be left partly unset and a narrower one
  // overrun.
  static_assert(sizeof(T) == 4, "a 4-byte value");
  return KxPlatform::KxReadSwapped32(in, &value, 4, swap);
}

template <class T>
void ReverseValues(KxMultiGrid<T>& grid) {
  // The product is taken in size_t so that it cannot wrap in 32 bits. Two sets of a 3 x 4 x 2 grid
  // make 48 values, each reversed within its own bytes.
  KxPlatform::KxSwapByteOrder(grid.GetValues(), std::size_t(grid.GetNumGrids()) * grid.GetSize(), sizeof(T));
}

// A count of value sets that the grid may take: at least 1, and growing it only as far as the
// bytes after the record can fill.
template <class T>
bool SetCountFits(KxPlatform::kxistream& in, const KxMultiGrid<T>& grid, std::int32_t count) {
  // Rejecting zero and negative counts first also makes the unsigned cast on the next line keep
  // the value.
  if (count < 1) return false;
  if (static_cast<unsigned>(count) <= grid.GetNumGrids()) return true;
  // The 64-bit product is the size of all sets together, not just the added ones. Going from 1 to
  // 3 float sets on a grid of 24 points needs 3 * 24 * 4 = 288 bytes still to come.
  return KxInputHolds(in, std::uint64_t(count) * grid.GetSize() * sizeof(T));
}

// The body of the two multi-grid wrappers: mark, then one record into the multi-grid.
template <class T>
KXBReturn ReadMarkedMultiGrid(KxPlatform::kxistream& in, KxMultiGrid<T>& grid, size_t length, bool floatMark,
                              const KxBinaryIOHandler& handler) {
  // There is neither a mark nor a record to take here, so an empty wrapper is an end of file,
  // whereas the Vell, skew and scalar grid readers accept an empty payload.
  if (length == 0) return KXBEndOfFile;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  const int mark = loan.stream().get();
  const KXBReturn status = KxBinaryReadRecord<KxMultiGrid<T>>(loan.stream(), grid, handler);
  // The values are reversed once, after the record is in, and only if it was read whole; a failed
  // read leaves them as they were stored.
  if (status == KXBSuccess && (floatMark ? KxFloatOrderDiffers(mark) : KxIntOrderDiffers(mark)))
    ReverseValues(grid);
  return status;
}

}  // namespace

KXBReturn KxVellGridReadFxn::Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                                  const KxBinaryIOHandler& handler) const {
  if (length == 0) return KXBSuccess;
  // The temporary group reader gets this reader's own tag and does the walk over the nested
  // records, finding their readers in the handler.
  return KxGroupReadFxn<KxVellGrid, KxVellGrid>(GetTag()).Read(in, grid, length, handler);
}

KXBReturn KxVellGridDataReadFxn::Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                                      const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxPlatform::kxistream& p = loan.stream();
  const bool swapInt = KxIntOrderDiffers(p.get());
  const bool swapFloat = KxFloatOrderDiffers(p.get());
  const int hasMatrix = p.get();
  // The stream gives a negative value at its end, which is why the byte is kept as an int and
  // tested before it is used as a flag.
  if (hasMatrix < 0) return KXBEndOfFile;
  float matrix[9];
  if (hasMatrix != 0) {
    if (!KxPlatform::KxReadSwapped32(p, matrix, sizeof matrix, swapFloat)) return KXBStreamFailed;
    // Setting the matrix already here covers payloads that end after the axis flags or carry a
    // cell with a zero count, where the second call further down is not reached.
    grid.SetCellMatrix(matrix);
  }
  std::int32_t floatSets, intSets;
  if (!Get32(p, floatSets, swapInt) || !Get32(p, intSets, swapInt)) return KXBStreamFailed;
  // The check looks at the outer stream, not at the payload: the values belong to records that
  // follow this one, and the payload read has already moved that stream past this record.
  const bool floatSetsFit = SetCountFits(in, grid.GetFloatMultiGrid(), floatSets);
  // Both counts are judged before either is applied, so a bad int count also leaves the float
  // count alone. When the float count fails, the int count is not examined and the warning reports
  // the float count.
  if (!floatSetsFit || !SetCountFits(in, grid.GetIntMultiGrid(), intSets)) {
    KxWarning("KxVellGridData record: %d value sets are more than the data after it can hold",
              floatSetsFit ? intSets : floatSets);
    return KXBIncorrectSize;
  }
  grid.SetNumFloatGrids(static_cast<unsigned>(floatSets));
  grid.SetNumIntGrids(static_cast<unsigned>(intSets));
  const int axisFlags = p.get();
  if (axisFlags < 0) return KXBEndOfFile;
  if (axisFlags & 1) grid.SetAxisFlagA();
  if (axisFlags & 2) grid.SetAxisFlagB();
  if (axisFlags & 4) grid.SetAxisFlagC();
  // A payload may stop after the axis flags; the cell, space group and grid type then keep the
  // values the grid had.
  if (p.peek() < 0) return KXBSuccess;
  float cell[6];
  std::uint32_t counts[3];
  if (!KxPlatform::KxReadSwapped32(p, cell, sizeof cell, swapFloat) ||
      !KxPlatform::KxReadSwapped32(p, counts, sizeof counts, swapInt))
    return KXBStreamFailed;
  if (counts[0] != 0 && counts[1] != 0 && counts[2] != 0) {
    grid.SetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5], counts[0], counts[1], counts[2]);
    // SetUnitCell has just derived a matrix from the cell, so the stored one is set again to win
    // over it.
    if (hasMatrix != 0) grid.SetCellMatrix(matrix);
  }
  std::int32_t spaceGroup, gridType;
  // Both numbers are read before either is set, so a cut grid type leaves the space group
  // unchanged too.
  if (!Get32(p, spaceGroup, swapInt) || !Get32(p, gridType, swapInt)) return KXBStreamFailed;
  grid.SetSpaceGroup(spaceGroup);
  grid.SetGridType(gridType);
  return KXBSuccess;
}

KXBReturn KxVellGridFloatReadFxn::Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                                       const KxBinaryIOHandler& handler) const {
  return ReadMarkedMultiGrid(in, grid.GetFloatMultiGrid(), length, true, handler);
}

KXBReturn KxVellGridIntReadFxn::Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                                     const KxBinaryIOHandler& handler) const {
  return ReadMarkedMultiGrid(in, grid.GetIntMultiGrid(), length, false, handler);
}

bool KxVellGridWriteFxn::Write(KxPlatform::kxostream& out, const KxVellGrid& grid,
                               const KxBinaryIOHandler& handler) const {
  // The small head (generic data and cell) is assembled whole; the value records are kept apart
  // and move on as they are, their values held where the grid keeps them until the output.
  KxKXBOutputLoan head;
  KxWriteKXBObject<KxBase>(head.stream(), grid, handler);
  {
    // The inner scope ends this loan once PutRecord has copied its bytes into the head.
    KxKXBOutputLoan data;
    KxPlatform::kxostream& d = data.stream();
    PutVellNumber(d, kIntMark);
    PutVellNumber(d, KxHostFloatOrderMark());
    float matrix[9];
    const bool hasMatrix = grid.GetCellMatrix(matrix);
    PutVellNumber<unsigned char>(d, hasMatrix ? 1 : 0);
    if (hasMatrix) d.write(matrix, sizeof matrix);
    PutVellNumber<std::int32_t>(d, grid.GetNumFloatGrids());
    PutVellNumber<std::int32_t>(d, grid.GetNumIntGrids());
    // The flags take one byte in the record, so bits above the lowest eight are dropped; the
    // reader looks at bits 1, 2 and 4.
    PutVellNumber<unsigned char>(d, static_cast<unsigned char>(grid.GetAxisFlags() & 0xFF));
    float cell[6];
    grid.GetUnitCell(cell[0], cell[1], cell[2], cell[3], cell[4], cell[5]);
    d.write(cell, sizeof cell);
    std::int32_t counts[3];
    grid.GetCellCounts(counts[0], counts[1], counts[2]);
    d.write(counts, sizeof counts);
    PutVellNumber<std::int32_t>(d, grid.GetSpaceGroup());
    PutVellNumber<std::int32_t>(d, grid.GetGridType());
    PutRecord(head.stream(), "KxVellGridData", data.bytes());
  }
  KxKXBOutputLoan floats;
  PutVellNumber(floats.stream(), KxHostFloatOrderMark());
  KxWriteKXBObject<KxMultiGrid<float>>(floats.stream(), grid.GetFloatMultiGrid(), handler);
  KxKXBOutputLoan ints;
  PutVellNumber(ints.stream(), kIntMark);
  KxWriteKXBObject<KxMultiGrid<int>>(ints.stream(), grid.GetIntMultiGrid(), handler);
  const std::string& headBytes = head.bytes();
  // The frames are built apart from the values, so the large payloads need no joined copy, and
  // their sizes are taken before MoveTo passes them on.
  const std::string floatFrame = RecordFrame("KxVellGridFloatMultiGrid", floats.size());
  const std::string intFrame = RecordFrame("KxVellGridIntMultiGrid", ints.size());
  // Adding in 64 bits keeps an oversized total visible: 5000000000 bytes would wrap to 705032704
  // in 32 bits and pass the check below. Nothing has reached the output by then.
  const std::uint64_t length =
      std::uint64_t(headBytes.size()) + floatFrame.size() + floats.size() + intFrame.size() + ints.size();
  if (length > UINT32_MAX) return false;
  bool ok = KXBWriteTag(out, "KxVellGrid");
  // The call stands left of the && here and below, so every part is still attempted after an
  // earlier one failed, while ok stays false once it has become false.
  ok = KXBWriteDataLength(out, static_cast<unsigned>(length)) && ok;
  ok = out.write(headBytes) == headBytes.size() && ok;
  ok = out.write(floatFrame) == floatFrame.size() && ok;
  ok = floats.MoveTo(out) && ok;
  ok = out.write(intFrame) == intFrame.size() && ok;
  ok = ints.MoveTo(out) && ok;
  return ok;
}

KXBReturn KxSkewGridReadFxn::Read(KxPlatform::kxistream& in, KxSkewGrid& grid, size_t length,
                                  const KxBinaryIOHandler& handler) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxBase& own = grid;
  KXBReturn status = KxBinaryReadRecord<KxBase>(loan.stream(), own, handler);
  // This runs whatever the status, and it also removes entries of that tag the grid held before
  // the read.
  DeletePlaceholders(grid);
  if (status == KXBSuccess && loan.stream().peek() >= 0)
    status = KxBinaryReadRecord<KxVellGrid>(loan.stream(), *grid.GetImpl().grid, handler);
  return status;
}

bool KxSkewGridWriteFxn::Write(KxPlatform::kxostream& out, const KxSkewGrid& grid,
                               const KxBinaryIOHandler& handler) const {
  KxKXBOutputLoan payload;
  const KxBase& own = grid;
  if (!KxWriteKXBObject<KxBase>(payload.stream(), own, handler)) return false;
  // The reader takes the first record as generic data without looking at its tag. Without the
  // placeholder, the Vell grid record would land in that place.
  if (payload.size() == 0 && !WritePlaceholder(payload.stream(), handler)) return false;
  KxWriteKXBObject<KxVellGrid>(payload.stream(), *grid.GetImpl().grid, handler);
  return KxWriteWholeKXBRecord(out, "KxSkewGrid", payload);
}

KXBReturn KxScalarGridReadFxn::Read(KxPlatform::kxistream& in, KxScalarGrid& grid, size_t length,
                                    const KxBinaryIOHandler& handler) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan loan(payload.data(), payload.size());
  KxPlatform::kxistream& p = loan.stream();
  KxBase& own = grid;
  KXBReturn status = KxBinaryReadRecord<KxBase>(p, own, handler);
  DeletePlaceholders(grid);
  if (status != KXBSuccess) return status;
  const int intMark = p.get();
  const int floatMark = p.get();
  if (intMark < 0 || floatMark < 0) return KXBEndOfFile;
  const int valueOrder = p.get();
  std::int32_t gridType;
  // The integer mark governs this number, and the float mark only the values at the end.
  if (Get32(p, gridType, KxIntOrderDiffers(intMark))) grid.SetGridType(gridType);
  // The base reference selects the records meant for KxGrid<float> instead of those for
  // KxScalarGrid, which would lead back into this reader.
  KxGrid<float>& values = grid;
  while (status == KXBSuccess && p.peek() >= 0) status = KxBinaryReadRecord<KxGrid<float>>(p, values, handler);
  // Reversal waits until the loop is done, because reversing twice restores the stored order:
  // doing it per record would flip values read earlier back.
  if (status == KXBSuccess && valueOrder != 0 && KxFloatOrderDiffers(floatMark))
    KxPlatform::KxSwapByteOrder(grid.GetValues(), grid.GetSize(), sizeof(float));
  return status;
}

bool KxScalarGridWriteFxn::Write(KxPlatform::kxostream& out, const KxScalarGrid& grid,
                                 const KxBinaryIOHandler& handler) const {
  KxKXBOutputLoan payload;
  KxPlatform::kxostream& p = payload.stream();
  // The placeholder is written even if the grid has generic data, since that data travels in the
  // KxGrid<float> record below.
  if (!WritePlaceholder(p, handler)) return false;
  PutVellNumber(p, kIntMark);
  PutVellNumber(p, KxHostFloatOrderMark());
  // A flag other than 0 tells the reader that the float mark applies to the values as well.
  PutVellNumber<unsigned char>(p, 1);
  PutVellNumber<std::int32_t>(p, grid.GetGridType());
  const KxGrid<float>& values = grid;
  // The nested writer's status is dropped, so the result rests on the placeholder and on the final
  // write of the whole record.
  KxWriteKXBObject<KxGrid<float>>(p, values, handler);
  return KxWriteWholeKXBRecord(out, "KxScalarGrid", payload);
}

bool KxRegisterGridKXBFunctors(KxBinaryIOHandler& handler) {
  // The handler uses the first writer it holds for a type, so the order of these calls decides
  // which one wins if another is added for the same type.
  handler.AddWriter(KxVellGridWriteFxn());
  handler.AddReader(KxVellGridFloatReadFxn());
  handler.AddReader(KxVellGridIntReadFxn());
  handler.AddReader(KxVellGridReadFxn());
  handler.AddReader(KxVellGridDataReadFxn());
  handler.AddWriter(KxSkewGridWriteFxn());
  handler.AddReader(KxSkewGridReadFxn());
  handler.AddWriter(KxScalarGridWriteFxn());
  handler.AddReader(KxScalarGridReadFxn());
  handler.AddWriter(KxGaussianWriteFxn());
  handler.AddReader(KxGaussianReadFxn());
  handler.AddWriter(KxGaussianContainerWriteFxn());
  handler.AddReader(KxGaussianContainerReadFxn());
  // Each of these calls adds a reader that works on a KxBase and a typed writer for the grid
  // class, which lets a grid be stored as an entry of another object's generic data.
  handler.AddBaseKXBFunctors<KxScalarGrid>("KxBaseKxScalarGrid");
  handler.AddBaseKXBFunctors<KxSkewGrid>("KxBaseKxSkewGrid");
  handler.AddBaseKXBFunctors<KxVellGrid>("KxBaseKxVellGrid");
  handler.AddReader(KxGroupReadFxn<KxVellGrid, KxBase>("KxBase"));
  return true;
}

}  // namespace KxSystem
