// The KXB records of regular grids and multi-grids ("KxIntGrid", "KxFloatGrid", "KxIntMultiGrid",
// "KxFloatMultiGrid"): each nests the grid's generic data, a "KxGridBase" geometry record and one
// value record of 4-byte values in memory order, x fastest, a multi-grid's sets one after another.
#pragma once

#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Tags are pointers kept from the constructors: static text, or text that outlives every copy.
//
// Instances: G = KxGrid<int>, KxGrid<float>, KxMultiGrid<int>, KxMultiGrid<float> for the
// readers, T = int, float for the value readers; the writers as listed with them.

// Reads a grid record's payload (a short one gives 4) record by record into the grid with the
// handler's readers for G, until it is used up or a record gives a status other than 0, which
// is the result. A payload of length 0 changes nothing.
template <class G>
class KxGridReadFxn : public KxReadFxn<G> {
 public:
  explicit KxGridReadFxn(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxGridReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, G& grid, size_t length, const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

// The "KxGridBase" record: marks (a count is byte-reversed unless its mark is 1, a mid or the
// spacing unless its mark is 0x3F), flags, counts, mids, spacing and the title. 8 when the
// payload ends within the first three bytes or right after them, 4 when it ends within the
// numbers or the title, or when it is shorter than its length. The title is taken only when
// its length is above 0 and below the record's, up to its first zero byte. SetDimensions is
// applied always, and then mids, spacing and title as the flags say; the setters' refusals
// (zero counts, NaN) keep the old values and still give 0.
//
// Counts that change the grid's are refused with 4 and the warning "KxGridBase record:
// %u x %u x %u points are more than the data after it can hold" when their values (of every set
// of a multi-grid, 4 bytes each) need more bytes than the input holds after the record: storage
// is made only for values the record's own payload can fill. Nothing is then applied.
template <class G>
class KxGridBaseReadFxn : public KxReadFxn<G> {
 public:
  explicit KxGridBaseReadFxn(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxGridBaseReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, G& grid, size_t length, const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

// A plain grid's values, copied as they stand into the values the grid has (after its
// "KxGridBase" record): at most GetSize() values, never beyond them. 0 when the record held
// exactly that many bytes or fewer and all arrived (the values after a shorter record stay as
// they were), 1 when the input ended first, 4 for a record longer than the grid's values (the
// values it fills are copied, the rest skipped).
template <class T>
class KxGridDataReadFxn : public KxReadFxn<KxGrid<T>> {
 public:
  explicit KxGridDataReadFxn(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxGridDataReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, KxGrid<T>& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

// A multi-grid's values: the record's length gives the number of sets, length / (4 GetSize()),
// and the grid gets that many (SetNumGrids) before the values are copied in, set 0 first. 4 for
// a length that is not a multiple of 4, that holds less than one set or more bytes than the
// input holds, for a set count the grid refuses, for an input that ends first, and for a length
// that is not a whole number of sets (the whole sets are copied, the rest skipped).
template <class T>
class KxMultiGridDataReadFxn : public KxReadFxn<KxMultiGrid<T>> {
 public:
  explicit KxMultiGridDataReadFxn(const char* tag) : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxMultiGridDataReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, KxMultiGrid<T>& grid, size_t length,
                 const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

// Writes one grid record (G = KxGrid<int>, KxGrid<float>): the grid's generic data through the
// handler's first writer for KxBase (its result is not looked at: when it fails the record goes
// without the data), the "KxGridBase" record, and the value record under dataTag holding all
// GetSize() values; both lengths in the 64-bit form. False, with nothing written, when the
// geometry cannot be written (a title too long for a record); false too when the output fails.
template <class G>
class KxGridWriteFxn : public KxWriteFxn<G> {
 public:
  KxGridWriteFxn(const char* gridTag, const char* dataTag) : m_tag(gridTag), m_dataTag(dataTag) {}
  const char* GetTag() const override { return m_tag; }
  KxWriteFxnBase* CreateCopy() const override { return new KxGridWriteFxn(m_tag, m_dataTag); }
  bool Write(KxPlatform::kxostream& out, const G& grid, const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
  const char* m_dataTag;
};

// The same for multi-grids (G = KxMultiGrid<int>, KxMultiGrid<float>, KxFixedMultiGrid<float>):
// the value record holds every set, GetSize() x GetNumGrids() values.
template <class G>
class KxMultiGridWriteFxn : public KxWriteFxn<G> {
 public:
  KxMultiGridWriteFxn(const char* gridTag, const char* dataTag) : m_tag(gridTag), m_dataTag(dataTag) {}
  const char* GetTag() const override { return m_tag; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMultiGridWriteFxn(m_tag, m_dataTag); }
  bool Write(KxPlatform::kxostream& out, const G& grid, const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
  const char* m_dataTag;
};

}  // namespace KxSystem
