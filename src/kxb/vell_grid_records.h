// The KXB records of scalar, skew and Vell grids ("KxScalarGrid", "KxSkewGrid", "KxVellGrid" with
// its "KxVellGridData", "KxVellGridFloatMultiGrid" and "KxVellGridIntMultiGrid"), and the
// initializer that enters them, the Gaussian records and the grids as generic-data values into
// a handler.
//
// Numbers in these payloads stand in the writer's byte order behind marks: the byte 1 before
// integers and 0x3F before floats; a reader reverses the numbers a different mark governs.
// Readers read their payload whole first (a short one gives 4) and an empty one changes
// nothing; nested records give their status unchanged, and what was read before a failure
// stays applied.
#pragma once

#include "grid/scalar_grid.h"
#include "grid/skew_grid.h"
#include "kxb/record_functors.h"

namespace KxSystem {

class KxBinaryIOHandler;

// Records of the Vell grid's payload, in whatever order and as often as they come; any other
// record, its "KxBase" generic data included, is kept on the grid as unknown-record data
// unless the handler has a reader of it for KxVellGrid (KxRegisterGridKXBFunctors adds one for
// "KxBase").
class KxVellGridReadFxn : public KxReadFxn<KxVellGrid> {
 public:
  const char* GetTag() const override { return "KxVellGrid"; }
  KxReadFxnBase* CreateCopy() const override { return new KxVellGridReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Marks (a missing one counts as different), the has-cell-matrix byte (missing: 8), the stored
// matrix, the float and int set counts, the axis flags byte (missing: 8; its bits 1, 2 and 4 are
// added to the grid's), and, when more follows, the cell, its point counts, space group and
// grid type; a short read after the has-cell-matrix byte gives 3. A set count above the
// multi-grid's sets grows it first (SetNumFloatGrids, SetNumIntGrids). The cell is applied as
// SetUnitCell applies it, and a stored matrix then replaces the derived one; a cell with a zero
// point count describes no lattice and is not applied (the derived matrix would be NaN).
//
// Set counts below 1, and counts that grow a multi-grid beyond what the input holds after the
// record (4 bytes per value), are refused with 4 and the warning "KxVellGridData record: %d
// value sets are more than the data after it can hold"; the counts are then not applied.
class KxVellGridDataReadFxn : public KxReadFxn<KxVellGrid> {
 public:
  const char* GetTag() const override { return "KxVellGridData"; }
  KxReadFxnBase* CreateCopy() const override { return new KxVellGridDataReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// A float mark (missing: 8) and one record read into the float multi-grid, whose values are all
// reversed afterwards when the mark is not 0x3F.
class KxVellGridFloatReadFxn : public KxReadFxn<KxVellGrid> {
 public:
  const char* GetTag() const override { return "KxVellGridFloatMultiGrid"; }
  KxReadFxnBase* CreateCopy() const override { return new KxVellGridFloatReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The same with an integer mark (1) and the int multi-grid.
class KxVellGridIntReadFxn : public KxReadFxn<KxVellGrid> {
 public:
  const char* GetTag() const override { return "KxVellGridIntMultiGrid"; }
  KxReadFxnBase* CreateCopy() const override { return new KxVellGridIntReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxVellGrid& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The grid's generic data (the handler's first writer for KxBase), then "KxVellGridData" (56
// bytes, 92 with a cell matrix), "KxVellGridFloatMultiGrid" and "KxVellGridIntMultiGrid", each
// holding its mark and its multi-grid as the handler's first writer for it writes it. The
// sub-writers' results are not looked at. False, with nothing written, for a payload beyond
// 4294967295 bytes, which no reader could take; false too when the output fails.
class KxVellGridWriteFxn : public KxWriteFxn<KxVellGrid> {
 public:
  const char* GetTag() const override { return "KxVellGrid"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxVellGridWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxVellGrid& grid, const KxBinaryIOHandler& handler) const override;
};

// One record read into the skew grid's own generic data, every "kx_deleteme" entry then
// removed, and one record read into its Vell grid; bytes after that are ignored.
class KxSkewGridReadFxn : public KxReadFxn<KxSkewGrid> {
 public:
  const char* GetTag() const override { return "KxSkewGrid"; }
  KxReadFxnBase* CreateCopy() const override { return new KxSkewGridReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxSkewGrid& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The skew grid's generic data, or, when that writes nothing, the placeholder (a container
// holding the int "kx_deleteme" = 1), then its Vell grid through the handler's first writer for
// KxVellGrid (result not looked at). False, with nothing written, when the generic-data writer
// fails or the payload is beyond 4294967295 bytes.
class KxSkewGridWriteFxn : public KxWriteFxn<KxSkewGrid> {
 public:
  const char* GetTag() const override { return "KxSkewGrid"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxSkewGridWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxSkewGrid& grid, const KxBinaryIOHandler& handler) const override;
};

// One record read into the grid's generic data, every "kx_deleteme" entry then removed
// whatever the result; marks (missing: 8), the value-order flag, the grid type (left as it is
// when its 4 bytes are not there), and the records that follow read as a KxGrid<float>. The
// values are reversed at the end when the flag is not 0 and the float mark is not 0x3F.
class KxScalarGridReadFxn : public KxReadFxn<KxScalarGrid> {
 public:
  const char* GetTag() const override { return "KxScalarGrid"; }
  KxReadFxnBase* CreateCopy() const override { return new KxScalarGridReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxScalarGrid& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The placeholder's generic data, marks, the value-order flag 1, the grid type, then the grid
// as a KxGrid<float> through the handler's first writer for it (which carries the grid's own
// generic data; result not looked at). False, with nothing written, when the placeholder's
// writer fails or the payload is beyond 4294967295 bytes.
class KxScalarGridWriteFxn : public KxWriteFxn<KxScalarGrid> {
 public:
  const char* GetTag() const override { return "KxScalarGrid"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxScalarGridWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxScalarGrid& grid, const KxBinaryIOHandler& handler) const override;
};

// Registers, in this order: the Vell grid writer; the float, int, Vell grid and Vell grid data
// readers; the skew grid writer and reader; the scalar grid writer and reader; the Gaussian
// writer and reader and the Gaussian container writer and reader; the generic-data functors of
// scalar, skew and Vell grids ("KxBaseKxScalarGrid", "KxBaseKxSkewGrid", "KxBaseKxVellGrid");
// then the "KxBase" reader of the Vell grid, so that its own generic data comes back as entries.
// Always true. The first of the default initializers.
bool KxRegisterGridKXBFunctors(KxBinaryIOHandler& handler);

}  // namespace KxSystem
