// The standard record set as tables: one row per functor (or per reader and typed writer pair)
// with the feature bits it needs, in registration order, which is lookup order.
#pragma once

#include <cstddef>

#include "system/bit_vector.h"

namespace KxSystem {

class KxBinaryIOHandler;

// The read and the write feature mask of one registration.
struct KxFeatureMasks {
  KxBitVector read;
  KxBitVector write;
};

// The bits a row needs: none, or one or two bits of one of the masks.
struct KxFeatureNeed {
  enum Mask : unsigned char { kAlways, kRead, kWrite };
  Mask mask;
  unsigned char bit;
  unsigned char alsoBit;  // 0: no second bit

  bool MetBy(const KxFeatureMasks& masks) const;
};

struct KxDefaultRow;
// Registers the row's functors; some look at further bits of the masks (which torsion readers,
// which molecule and multi-conformer writer).
using KxAddDefaultRow = void (*)(KxBinaryIOHandler& handler, const KxDefaultRow& row, const KxFeatureMasks& masks);

struct KxDefaultRow {
  const char* tag;
  // The value record of a grid writer; null elsewhere.
  const char* dataTag;
  KxFeatureNeed need;
  KxAddDefaultRow add;
};

struct KxDefaultRows {
  const KxDefaultRow* rows;
  size_t size;
};

// The readers and the typed writers of generic-data values (each before the reader of its
// tag), then the writers; the annotation functors come after both from their own registration.
KxDefaultRows KxDefaultReaderRows();
KxDefaultRows KxDefaultWriterRows();

}  // namespace KxSystem
