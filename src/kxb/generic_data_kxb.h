// The generic data of any object as one KXB payload: the byte-order marks 01 3F, then per entry
// the tag's name as a KXB tag, a type code (generic_data_codes.h) and the value. Values of other
// types travel as nested records made by the handler's typed writers; records no reader knows
// are kept as KxUnknownKXBData and written back byte for byte.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "kxb/kxb_return.h"

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxSystem {

class KxBase;
class KxBinaryIOHandler;

// Whether the object holds an entry that KxWriteGenericDataKXB would consider; false means it
// writes nothing for the object.
bool KxHasKXBGenericData(const KxBase& object);

// Tags met without a name while the entries of many objects are looked at in a row (every atom
// of a molecule): the model's own few tags, on nearly every atom and bond, then skip the name
// lookup. A handed-out tag keeps its name, so a memo is good for the walk it was made for.
class KxUnnamedTagMemo {
 public:
  bool Holds(unsigned tag) const {
    for (unsigned i = 0; i < m_count; ++i)
      if (m_tags[i] == tag) return true;
    return false;
  }
  void Add(unsigned tag) {
    if (m_count < kSize) m_tags[m_count++] = tag;
  }

 private:
  static constexpr unsigned kSize = 4;
  unsigned m_tags[kSize] = {};
  unsigned m_count = 0;
};

// The same, with the memo's tags known to have no name and those found so added to it.
bool KxHasKXBGenericData(const KxBase& object, KxUnnamedTagMemo& memo);

// Writes the entries in insertion order; with a record name as one record of that name (its
// length is the payload's, marks included), else the payload alone for the caller to frame.
// Left out: entries whose tag has no name, false bools and values of other types that no typed
// writer of the handler takes, kept records under names beginning "KxUnknownKXB" (their owner's
// writer writes them back), entries whose name is too long for a tag or begins with
// "!HandledKXBTag:" (which a reader takes for a nested record). A typed writer that
// fails costs its entry, with the warning "Warning: Failed to write KxBase data for tag %s.
// Skipping...". An object with nothing to write writes nothing, not even the marks, and gives
// true. A name "UnknownKXB<n>" goes back as the code byte n (by name when n has a name of its
// own); false, with nothing written, when n's low byte is above 127 or when the payload would
// not fit a record length.
bool KxWriteGenericDataKXB(KxPlatform::kxostream& out, const KxBase& object, const std::string& recordName,
                           const KxBinaryIOHandler& handler);

// The same as one record whose payload starts with position, as a KXB length, before the marks:
// the records of atoms and bonds, which give the element's position. recordTag is the record's
// tag as KXBEncodeTag gives it, made once by a writer of many records. Nothing for an object with
// nothing to write, nor for an empty tag.
bool KxWriteGenericDataKXBAt(KxPlatform::kxostream& out, const KxBase& object, std::string_view recordTag,
                             unsigned position, const KxBinaryIOHandler& handler);

// Reads one payload of length bytes (marks included) and appends its entries with AddData, so
// existing entries of the same tags stay and reading twice doubles every entry. A nested record
// goes to the handler's first reader of its name for KxBase; with none it is kept whole, with
// SetData, under the name that starts its payload. Codes outside the table are skipped without
// a value. Arrays of length 0, which the writer writes for empty arrays, read as empty arrays.
// The length is trusted only as far as the input backs it.
//
// Status: 4 for a payload shorter than length or than its marks, a value cut short, a length
// that is not a whole number of elements, or records nested more than 64 deep; 6 for an unreadable
// tag, an unnamed code of 128 or more, or a nested marker other than 0x51; 8 for nested bytes
// that end before their record's length; 9 for a nested record of length 0; 11 for a nested
// record no reader takes whose payload does not start with a tag; a nested reader's own status.
// The entries read before a failure stay; the rest of the payload is consumed all the same.
KXBReturn KxReadGenericDataKXB(KxPlatform::kxistream& in, KxBase& object, std::uint64_t length,
                               const KxBinaryIOHandler& handler);

// The same with a fresh, empty handler: every nested record is kept unread.
KXBReturn KxReadGenericDataKXBDefault(KxPlatform::kxistream& in, KxBase& object, std::uint64_t length);

}  // namespace KxSystem
