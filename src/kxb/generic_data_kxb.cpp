#include "kxb/generic_data_kxb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <forward_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "kxb/binary_io_handler.h"
#include "kxb/byte_order_marks.h"
#include "kxb/generic_data_codes.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/kxb_tag_code_table.h"
#include "kxb/payload_streams.h"
#include "kxb/record_nesting.h"
#include "kxb/tag_id_memo.h"
#include "kxb/unknown_kxb_data.h"
#include "kxb/write_batch.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"
#include "system/base.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

using KxPlatform::KxHalfFloat;
using KxPlatform::kxistream;
using KxPlatform::kxostream;

static_assert(sizeof(KxHalfFloat) == 2, "half floats are stored as their 16 bits");

constexpr char kHandledPrefix[] = "!HandledKXBTag:";
constexpr size_t kHandledPrefixSize = sizeof(kHandledPrefix) - 1;
constexpr char kUnknownCodePrefix[] = "UnknownKXB";
constexpr size_t kUnknownCodePrefixSize = sizeof(kUnknownCodePrefix) - 1;
constexpr unsigned char kNestedMarker = 0x51;
constexpr unsigned char kHostIntOrderMark = 0x01;

bool StartsWith(const char* text, const char* prefix, size_t n) { return std::strncmp(text, prefix, n) == 0; }

// ---- writing ----


// Where an entry's value lies, so that its bytes can be counted before any is written.
struct ValueView {
  enum class Form : unsigned char { kScalar, kSequence, kBoolArray, kBoolVector };
  Form form = Form::kScalar;
  const void* data = nullptr;
  size_t count = 0;
  size_t elementSize = 0;
  const std::vector<bool>* bits = nullptr;
};

// Each view of a value is false when the entry's holder is not the one its type id names.
template <class T>
bool ViewScalar(KxBaseData& entry, ValueView& view) {
  const T* value = nullptr;
  // An unsigned holder under the int code (the two share a type id) is taken as it is: the
  // general lookup failed a cast for it first, on every atom that carries a parity.
  if constexpr (std::is_same_v<T, int>) {
    if (&typeid(entry) == &typeid(KxBaseDataT<unsigned>))
      value = reinterpret_cast<const int*>(&static_cast<KxBaseDataT<unsigned>&>(entry).GetValue());
  }
  if (!value) value = KxDataValue<T>(&entry, false);
  if (!value) return false;
  view.form = ValueView::Form::kScalar;
  view.data = value;
  view.elementSize = sizeof(T);
  return true;
}

template <class T>
bool ViewArray(KxBaseData& entry, ValueView& view) {
  T* const* elements = KxDataValue<T*>(&entry, false);
  if (!elements) return false;
  view.form = std::is_same_v<T, bool> ? ValueView::Form::kBoolArray : ValueView::Form::kSequence;
  view.data = *elements;
  view.count = *elements ? entry.GetSize() : 0;
  view.elementSize = sizeof(T);
  return true;
}

template <class T>
bool ViewVector(KxBaseData& entry, ValueView& view) {
  const std::vector<T>* v = KxDataValue<std::vector<T>>(&entry, false);
  if (!v) return false;
  view.form = ValueView::Form::kSequence;
  view.data = v->data();
  view.count = v->size();
  view.elementSize = sizeof(T);
  return true;
}

bool ViewBoolVector(KxBaseData& entry, ValueView& view) {
  const std::vector<bool>* v = KxDataValue<std::vector<bool>>(&entry, false);
  if (!v) return false;
  view.form = ValueView::Form::kBoolVector;
  view.bits = v;
  view.count = v->size();
  view.elementSize = 1;
  return true;
}

bool ViewString(KxBaseData& entry, ValueView& view) {
  const std::string* s = KxDataValue<std::string>(&entry, false);
  if (!s) return false;
  view.form = ValueView::Form::kSequence;
  view.data = s->data();
  view.count = s->size();
  view.elementSize = 1;
  return true;
}

// The value of a code of the table other than 96. Integers and floats go in the host's order,
// which the payload's marks declare.
bool ViewValue(const KxGenericDataCode& row, KxBaseData& entry, ValueView& view) {
  switch (row.code) {
    case 1: return ViewScalar<int>(entry, view);
    case 2: return ViewScalar<bool>(entry, view);
    case 3: return ViewArray<bool>(entry, view);
    case 4: return ViewScalar<float>(entry, view);
    case 5: return ViewArray<float>(entry, view);
    case 6: return ViewArray<char>(entry, view);
    case 7: return ViewArray<unsigned char>(entry, view);
    case 8: return ViewScalar<double>(entry, view);
    case 16: return ViewString(entry, view);
    case 17: return ViewArray<double>(entry, view);
    case 18: return ViewArray<KxHalfFloat>(entry, view);
    case 32: return ViewArray<int>(entry, view);
    case 64: return ViewArray<unsigned>(entry, view);
    case 80: return ViewBoolVector(entry, view);
    case 81: return ViewVector<char>(entry, view);
    case 82: return ViewVector<unsigned char>(entry, view);
    case 83: return ViewVector<short>(entry, view);
    case 84: return ViewVector<unsigned short>(entry, view);
    case 85: return ViewVector<int>(entry, view);
    case 86: return ViewVector<unsigned>(entry, view);
    case 87: return ViewVector<float>(entry, view);
    case 88: return ViewVector<double>(entry, view);
    case 97: return ViewVector<KxHalfFloat>(entry, view);
    default: return false;
  }
}

// The bytes PutValue writes for the view.
std::uint64_t ValueSize(const KxGenericDataCode& row, const ValueView& view) {
  const std::uint64_t bytes = std::uint64_t(view.count) * view.elementSize;
  switch (view.form) {
    case ValueView::Form::kScalar: return view.elementSize;
    case ValueView::Form::kBoolVector: return KXBDataLengthSize(bytes) + bytes;
    case ValueView::Form::kSequence:
    case ValueView::Form::kBoolArray: break;
  }
  return (row.order == KxGenericDataOrder::kEntry ? 1 : 0) + KXBDataLengthSize(bytes) + bytes;
}

// An entry is mostly a few small pieces: they go out in batches.
using PayloadBatch = KxKXBWriteBatch<2048>;

// The value's bytes: L and the elements after the entry's own mark where the code has one, or
// the scalar's bytes.
void PutValue(PayloadBatch& out, const KxGenericDataCode& row, const ValueView& view) {
  if (view.form == ValueView::Form::kScalar) return out.Put(view.data, view.elementSize);
  if (view.form == ValueView::Form::kBoolVector) {
    out.Length(view.count);
    for (bool b : *view.bits) out.Byte(b ? 1 : 0);
    return;
  }
  if (row.order == KxGenericDataOrder::kEntry) out.Byte(kHostIntOrderMark);
  out.Length(std::uint64_t(view.count) * view.elementSize);
  if (view.form == ValueView::Form::kBoolArray) {
    const bool* elements = static_cast<const bool*>(view.data);
    for (size_t i = 0; i < view.count; ++i) out.Byte(elements[i] ? 1 : 0);
  } else if (view.count > 0) {
    out.Put(view.data, view.count * view.elementSize);
  }
}

bool CodeHasName(unsigned char code) {
  for (const KxKXBTagCode& assigned : kKXBTagCodes)
    if (assigned.code == code) return true;
  return false;
}

// How an entry's tag is written: the code byte an "UnknownKXB<n>" name stands for, or the name.
enum class EntryTag { kNamed, kCode, kRefused };

EntryTag ClassifyEntryTag(const char* name, unsigned char& code) {
  if (!StartsWith(name, kUnknownCodePrefix, kUnknownCodePrefixSize)) return EntryTag::kNamed;
  const char* digits = name + kUnknownCodePrefixSize;
  // Only a number stands for a code; any other name of this form is an ordinary name, and a
  // zero byte would start a named tag that is not there.
  if (*digits == 0 || std::strspn(digits, "0123456789") != std::strlen(digits)) return EntryTag::kNamed;
  const unsigned long n = std::strtoul(digits, nullptr, 10);
  const unsigned low = static_cast<unsigned>(n & 0xFF);
  if (low > 127) return EntryTag::kRefused;
  // The reader makes these names for unassigned codes only: an assigned one would come back
  // under the code's own name.
  if (low == 0 || CodeHasName(static_cast<unsigned char>(low))) return EntryTag::kNamed;
  code = static_cast<unsigned char>(low);
  return EntryTag::kCode;
}

// The nested bytes of an entry that no code of the table holds: a kept record's bytes, or what
// the handler's typed writer makes of the value, gathered into made; null when the entry is
// left out. A value no typed writer takes (on nearly every molecule) takes no stream.
const unsigned char* NestedBytes(KxBaseData& entry, const char* name, const KxBinaryIOHandler& handler,
                                 std::forward_list<std::string>& made, size_t& size) {
  if (entry.GetType() == KxTypeId<KxUnknownKXBData>()) {
    if (StartsWith(name, "KxUnknownKXB", 12)) return nullptr;
    const KxUnknownKXBData* unknown = KxDataValue<KxUnknownKXBData>(&entry, false);
    if (!unknown || unknown->GetBytes().empty()) return nullptr;
    size = unknown->GetBytes().size();
    return unknown->GetBytes().data();
  }
  const KxWriteFxn<KxBaseData>* writer = handler.FindTypedWriter(entry.GetType());
  if (!writer) return nullptr;
  KxKXBOutputLoan record;
  if (!writer->Write(record.stream(), entry, handler)) {
    KxWarning("Warning: Failed to write KxBase data for tag %s.  Skipping...", name);
    return nullptr;
  }
  // A writer that succeeded without a record leaves nothing a reader could take.
  const std::string& bytes = record.bytes();
  if (bytes.empty()) return nullptr;
  const std::string& kept = made.emplace_front(bytes);
  size = kept.size();
  return reinterpret_cast<const unsigned char*>(kept.data());
}

// The entry's name when a record may carry it, else null: the model's own tags have no name,
// and a reader takes a handled name for the start of a nested record.
const char* WrittenName(const KxBaseData& entry, size_t& nameSize) {
  const char* name = KxGetTagName(entry.GetTag());
  nameSize = std::strlen(name);
  if (nameSize == 0 || nameSize >= kKXBTagNameSize) return nullptr;
  return StartsWith(name, kHandledPrefix, kHandledPrefixSize) ? nullptr : name;
}

// What an entry's tag comes to in a payload, worked out once per named tag: the same few names
// recur on every molecule and atom written, and their lookup, measure, classification and
// encoding showed in every entry.
struct EntryTagForm {
  // Null when a record may not carry the name (WrittenName).
  const char* name = nullptr;
  size_t nameSize = 0;
  EntryTag kind = EntryTag::kNamed;
  // The tag as written before the entry's value: the code byte, or the name's tag.
  std::string bytes;
  // The handled tag of the nested form ("!HandledKXBTag:" and the name); empty when the two do
  // not fit a tag, and then no nested record is written.
  std::string handled;
};

using EntryTagMemo = KxTagIdMemo<EntryTagForm>;

// The entry's tag form; null for a tag without a name, which no record carries.
const EntryTagForm* EntryTagOf(EntryTagMemo& memo, const KxBaseData& entry) {
  const unsigned tag = entry.GetTag();
  if (const EntryTagForm* form = memo.Find(tag)) return form;
  const char* name = KxGetTagName(tag);
  if (!*name) return nullptr;
  EntryTagForm* form = &memo.Keep(tag);
  form->name = WrittenName(entry, form->nameSize);
  form->bytes.clear();
  if (!form->name) return form;
  unsigned char code = 0;
  form->kind = ClassifyEntryTag(form->name, code);
  if (form->kind == EntryTag::kCode) {
    form->bytes.assign(1, static_cast<char>(code));
  } else if (form->kind == EntryTag::kNamed) {
    unsigned char bytes[kKXBTagBytesMax];
    form->bytes.assign(reinterpret_cast<const char*>(bytes), KXBEncodeTag(form->name, form->nameSize, bytes));
  }
  form->handled.clear();
  if (kHandledPrefixSize + form->nameSize < kKXBTagNameSize) {
    const std::string handled = std::string(kHandledPrefix) + form->name;
    unsigned char bytes[kKXBTagBytesMax];
    form->handled.assign(reinterpret_cast<const char*>(bytes), KXBEncodeTag(handled.data(), handled.size(), bytes));
  }
  return form;
}

// An entry that goes into the payload: its tag, and its value as a view (a code of the table)
// or as the bytes of a nested record.
struct PlannedEntry {
  const EntryTagForm* form;
  const KxGenericDataCode* row;
  ValueView view;
  const unsigned char* nested;
  size_t nestedSize;

  std::uint64_t Size() const {
    if (row) return form->bytes.size() + 1 + ValueSize(*row, view);
    return form->bytes.size() + 2 + form->handled.size() + KXBDataLengthSize(std::uint64_t(nestedSize)) + nestedSize;
  }
};

// The entries of one object, the first few in place: an atom or a molecule carries one or two.
class PlannedEntries {
 public:
  PlannedEntries() = default;
  PlannedEntries(const PlannedEntries&) = delete;
  PlannedEntries& operator=(const PlannedEntries&) = delete;

  void Add(const PlannedEntry& entry) {
    if (m_count < kInPlace)
      m_inPlace[m_count] = entry;
    else
      m_more.push_back(entry);
    ++m_count;
  }
  size_t size() const { return m_count; }
  const PlannedEntry& operator[](size_t i) const { return i < kInPlace ? m_inPlace[i] : m_more[i - kInPlace]; }

 private:
  static constexpr size_t kInPlace = 8;
  static_assert(std::is_trivially_copyable_v<PlannedEntry>);
  PlannedEntry m_inPlace[kInPlace];
  std::vector<PlannedEntry> m_more;
  size_t m_count = 0;
};

// Decides how the entry goes into the payload and adds it to planned: left out (nothing added)
// or added; false only for an "UnknownKXB" name that no code byte holds. Records made by typed
// writers are kept in made until the payload is out.
bool PlanEntry(KxBaseData& entry, const EntryTagForm& form, const KxBinaryIOHandler& handler, PlannedEntries& planned,
               std::forward_list<std::string>& made) {
  PlannedEntry plan{&form, KxFindGenericDataType(entry.GetType()), {}, nullptr, 0};
  if (plan.row && plan.row->code == 2) {
    const bool* flag = KxDataValue<bool>(&entry, false);
    if (!flag || !*flag) plan.row = nullptr;
  }
  if (plan.row) {
    if (!ViewValue(*plan.row, entry, plan.view)) return true;
  } else {
    if (form.handled.empty()) return true;
    plan.nested = NestedBytes(entry, form.name, handler, made, plan.nestedSize);
    if (!plan.nested) return true;
  }
  if (form.kind == EntryTag::kRefused) return false;
  planned.Add(plan);
  return true;
}

void PutEntry(PayloadBatch& out, const PlannedEntry& entry) {
  out.Put(entry.form->bytes.data(), entry.form->bytes.size());
  if (entry.row) {
    out.Byte(entry.row->code);
    PutValue(out, *entry.row, entry.view);
    return;
  }
  // The nested form after the entry's tag: code 96, the handled tag, the marker, L, the record.
  out.Byte(kGenericDataNestedCode);
  out.Put(entry.form->handled.data(), entry.form->handled.size());
  out.Byte(kNestedMarker);
  out.Length(entry.nestedSize);
  out.Put(entry.nested, entry.nestedSize);
}

// ---- reading ----

// The payload being read, in memory: every length is checked against what is left of it.
struct Payload {
  kxistream& in;
  const unsigned char* data;
  size_t size;
  bool swapInts;
  bool swapFloats;

  size_t Used() { return static_cast<size_t>(in.tell()); }
  size_t Left() { return size - Used(); }

  // A KXB length that the rest of the payload holds; a stored 0 is the single byte 80.
  bool ReadLength(std::uint64_t& length) {
    if (in.peek() == 0x80) {
      in.get();
      length = 0;
      return true;
    }
    length = KXBReadDataLength(in, UINT32_MAX);
    return length != 0 && length <= Left();
  }
};

bool SwapFor(Payload& p, const KxGenericDataCode& row, int entryMark) {
  switch (row.order) {
    case KxGenericDataOrder::kInt: return p.swapInts;
    case KxGenericDataOrder::kFloat: return p.swapFloats;
    case KxGenericDataOrder::kEntry: return KxIntOrderDiffers(entryMark);
    case KxGenericDataOrder::kNone: break;
  }
  return false;
}

template <class T>
KXBReturn ReadScalar(Payload& p, const KxGenericDataCode& row, KxBase& object, unsigned tag) {
  T value;
  if (p.in.read(&value, sizeof(T)) != sizeof(T)) return KXBIncorrectSize;
  if (SwapFor(p, row, 1)) KxPlatform::KxSwapByteOrder(&value, 1, sizeof(T));
  object.AddData<T>(tag, value);
  return KXBSuccess;
}

// The elements of an array or a vector: the entry's mark where the code has one, L (a whole
// number of elements, within the payload), the elements in the host's order.
template <class T>
KXBReturn ReadElements(Payload& p, const KxGenericDataCode& row, std::vector<T>& elements) {
  int mark = 1;
  if (row.order == KxGenericDataOrder::kEntry && (mark = p.in.get()) < 0) return KXBIncorrectSize;
  std::uint64_t length = 0;
  if (!p.ReadLength(length) || length % sizeof(T) != 0) return KXBIncorrectSize;
  elements.resize(static_cast<size_t>(length / sizeof(T)));
  if (length > 0 && p.in.read(elements.data(), static_cast<size_t>(length)) != length) return KXBIncorrectSize;
  if (sizeof(T) > 1 && SwapFor(p, row, mark))
    KxPlatform::KxSwapByteOrder(elements.data(), elements.size(), sizeof(T));
  return KXBSuccess;
}

template <class T>
KXBReturn ReadArray(Payload& p, const KxGenericDataCode& row, KxBase& object, unsigned tag) {
  std::vector<T> elements;
  const KXBReturn status = ReadElements(p, row, elements);
  if (status == KXBSuccess) object.AddData<T>(tag, elements.data(), static_cast<unsigned>(elements.size()));
  return status;
}

template <class T>
KXBReturn ReadVector(Payload& p, const KxGenericDataCode& row, KxBase& object, unsigned tag) {
  std::vector<T> elements;
  const KXBReturn status = ReadElements(p, row, elements);
  if (status == KXBSuccess) object.AddData<std::vector<T>>(tag, elements);
  return status;
}

// One byte per element, any non-zero byte true.
template <class Store>
KXBReturn ReadBools(Payload& p, const KxGenericDataCode& row, Store store) {
  std::vector<unsigned char> bytes;
  const KXBReturn status = ReadElements(p, row, bytes);
  if (status != KXBSuccess) return status;
  std::unique_ptr<bool[]> bools(new bool[bytes.size() + 1]);
  for (size_t i = 0; i < bytes.size(); ++i) bools[i] = bytes[i] != 0;
  store(bools.get(), bytes.size());
  return KXBSuccess;
}

KXBReturn ReadValue(Payload& p, const KxGenericDataCode& row, KxBase& object, unsigned tag) {
  switch (row.code) {
    case 1: return ReadScalar<int>(p, row, object, tag);
    case 2: {
      const int byte = p.in.get();
      if (byte < 0) return KXBIncorrectSize;
      object.AddData<bool>(tag, byte != 0);
      return KXBSuccess;
    }
    case 3:
      return ReadBools(p, row, [&](const bool* b, size_t n) {
        object.AddData<bool>(tag, b, static_cast<unsigned>(n));
      });
    case 4: return ReadScalar<float>(p, row, object, tag);
    case 5: return ReadArray<float>(p, row, object, tag);
    case 6: return ReadArray<char>(p, row, object, tag);
    case 7: return ReadArray<unsigned char>(p, row, object, tag);
    case 8: return ReadScalar<double>(p, row, object, tag);
    case 16: {
      std::vector<char> bytes;
      const KXBReturn status = ReadElements(p, row, bytes);
      if (status == KXBSuccess) object.AddData<std::string>(tag, std::string(bytes.data(), bytes.size()));
      return status;
    }
    case 17: return ReadArray<double>(p, row, object, tag);
    case 18: return ReadArray<KxHalfFloat>(p, row, object, tag);
    case 32: return ReadArray<int>(p, row, object, tag);
    case 64: return ReadArray<unsigned>(p, row, object, tag);
    case 80:
      return ReadBools(p, row, [&](const bool* b, size_t n) {
        object.AddData<std::vector<bool>>(tag, std::vector<bool>(b, b + n));
      });
    case 81: return ReadVector<char>(p, row, object, tag);
    case 82: return ReadVector<unsigned char>(p, row, object, tag);
    case 83: return ReadVector<short>(p, row, object, tag);
    case 84: return ReadVector<unsigned short>(p, row, object, tag);
    case 85: return ReadVector<int>(p, row, object, tag);
    case 86: return ReadVector<unsigned>(p, row, object, tag);
    case 87: return ReadVector<float>(p, row, object, tag);
    case 88: return ReadVector<double>(p, row, object, tag);
    case 97: return ReadVector<KxHalfFloat>(p, row, object, tag);
    default: return KXBSuccess;
  }
}

// The name of a tag read with its code: an unassigned compact code n is "UnknownKXB<n>"; false
// for a code no name can stand for.
bool TagName(char* name, unsigned char code) {
  if (name[0] != 0) return true;
  if (code == 0 || code > 127) return false;
  std::snprintf(name, kKXBTagNameSize, "%s%u", kUnknownCodePrefix, code);
  return true;
}

// A tag that may be the last thing in its bytes (the tag name alone of an empty value).
bool ReadTagToEnd(kxistream& in, char* name, unsigned char& code) {
  name[0] = 0;
  const bool read = KXBReadTag(in, name, &code);
  if (!read && !(in.peek() < 0 && (name[0] != 0 || code != 0))) return false;
  return TagName(name, code);
}

// One record from the nested bytes of an entry: to the handler's reader of its name for
// KxBase, else kept whole under the name that starts its payload.
KXBReturn ReadNestedRecord(const unsigned char* bytes, size_t size, KxBase& object, const KxBinaryIOHandler& handler) {
  const KxKXBNestingLevel level;
  if (!level.Entered()) return KXBIncorrectSize;
  if (size == 0) return KXBEndOfFile;
  KxKXBInputLoan record(bytes, size);
  kxistream& in = record.stream();
  char name[kKXBTagNameSize];
  unsigned char code = 0;
  if (!KXBReadTag(in, name, &code))
    return in.peek() < 0 && (name[0] != 0 || code != 0) ? KXBEndOfFile : KXBReadTagFailed;
  if (name[0] == 0 && code == 0) return KXBReadTagFailed;
  const std::uint64_t length = KXBReadDataLength(in, UINT32_MAX);
  if (length == 0) return in.peek() < 0 ? KXBEndOfFile : KXBReadLengthFailed;
  if (const KxReadFxnBase* reader = handler.FindReader(name, KxTypeId<KxBase>()))
    return reader->ReadRecord(in, static_cast<void*>(&object), static_cast<size_t>(length), handler);
  const size_t start = static_cast<size_t>(in.tell());
  if (length > size - start) return KXBEndOfFile;
  KxKXBInputLoan payload(bytes + start, static_cast<size_t>(length));
  char owner[kKXBTagNameSize];
  unsigned char ownerCode = 0;
  if (!ReadTagToEnd(payload.stream(), owner, ownerCode)) return KXBIncorrectHandlerType;
  KxUnknownKXBData kept(std::vector<unsigned char>(bytes, bytes + size), KxTypeId<KxBase>(), name, code);
  object.SetData<KxUnknownKXBData>(KxGetTag(owner), kept);
  return KXBSuccess;
}

// After the handled tag and its marker: L and the nested bytes.
KXBReturn ReadNestedBytes(Payload& p, KxBase& object, const KxBinaryIOHandler& handler) {
  std::uint64_t length = 0;
  if (!p.ReadLength(length)) return KXBIncorrectSize;
  const size_t at = p.Used();
  p.in.skip(static_cast<std::int64_t>(length));
  return ReadNestedRecord(p.data + at, static_cast<size_t>(length), object, handler);
}

KXBReturn ReadEntry(Payload& p, KxBase& object, const KxBinaryIOHandler& handler) {
  char name[kKXBTagNameSize];
  unsigned char code = 0;
  if (!KXBReadTag(p.in, name, &code) || !TagName(name, code)) return KXBReadTagFailed;
  const int typeCode = p.in.get();
  if (typeCode < 0) return KXBIncorrectSize;
  // The handled tag itself in the entry's place: the byte just read was its marker.
  if (StartsWith(name, kHandledPrefix, kHandledPrefixSize)) return ReadNestedBytes(p, object, handler);
  const KxGenericDataCode* row = KxFindGenericDataCode(static_cast<unsigned char>(typeCode));
  if (!row) return KXBSuccess;
  if (row->shape != KxGenericDataShape::kNested) return ReadValue(p, *row, object, KxGetTag(name));
  char handled[kKXBTagNameSize];
  if (!KXBReadTag(p.in, handled)) return KXBReadTagFailed;
  const int marker = p.in.get();
  if (marker < 0) return KXBIncorrectSize;
  if (marker != kNestedMarker) return KXBReadTagFailed;
  return ReadNestedBytes(p, object, handler);
}

}  // namespace

bool KxHasKXBGenericData(const KxBase& object, KxUnnamedTagMemo& memo) {
  const KxEntries entries = object.Entries();
  size_t nameSize;
  for (const KxBaseData* entry : entries) {
    const unsigned tag = entry->GetTag();
    if (memo.Holds(tag)) continue;
    if (!*KxGetTagName(tag)) {
      memo.Add(tag);
      continue;
    }
    if (WrittenName(*entry, nameSize)) return true;
  }
  return false;
}

bool KxHasKXBGenericData(const KxBase& object) {
  const KxEntries entries = object.Entries();
  size_t nameSize;
  for (const KxBaseData* entry : entries) {
    // The model's own entries, on nearly every atom and bond, have no name to measure.
    if (!*KxGetTagName(entry->GetTag())) continue;
    if (WrittenName(*entry, nameSize)) return true;
  }
  return false;
}

namespace {

// Writes the object's payload: with a record name, or its tag as KXBEncodeTag gives it, as one
// record whose payload has the position first where one is given; else the payload alone. The
// name is encoded only once there is something to write, as most objects have nothing.
bool WriteGenericData(kxostream& out, const KxBase& object, const char* recordName, std::string_view recordTag,
                      const unsigned* position, const KxBinaryIOHandler& handler) {
  const KxEntries entries = object.Entries();
  if (entries.empty()) return true;
  // The thread's memo, or one of this call's own once the thread's objects are gone.
  std::optional<EntryTagMemo> own;
  EntryTagMemo* thread = KxPlatform::KxThreadMemo<EntryTagMemo>::Get();
  EntryTagMemo& memo = thread ? *thread : own.emplace();
  // Every entry is decided and sized before a byte is written: the record's length comes first,
  // and an entry that fails the whole write leaves nothing behind. The payload then goes out
  // without a stream of its own between (most atoms and bonds hold only the model's own unnamed
  // entries, and most objects that hold more hold one or two).
  PlannedEntries planned;
  // A list, which allocates nothing until a record is made and moves none of them after.
  std::forward_list<std::string> made;
  std::uint64_t size = 0;
  for (KxBaseData* entry : entries) {
    const EntryTagForm* form = EntryTagOf(memo, *entry);
    if (!form || !form->name) continue;
    const size_t before = planned.size();
    if (!PlanEntry(*entry, *form, handler, planned, made)) return false;
    if (planned.size() != before) size += planned[before].Size();
  }
  if (size == 0) return true;
  if (size > UINT32_MAX - 2) return false;
  PayloadBatch batch(out);
  unsigned char encoded[kKXBTagBytesMax];
  if (*recordName) {
    // As a C string, as the tag writers take names.
    const size_t n = KXBEncodeTag(recordName, std::strlen(recordName), encoded);
    if (n == 0) return false;
    recordTag = std::string_view(reinterpret_cast<const char*>(encoded), n);
  }
  if (!recordTag.empty()) {
    batch.Put(recordTag.data(), recordTag.size());
    if (position) {
      batch.Length(KXBDataLengthSize(*position) + size + 2);
      batch.Length(*position);
    } else {
      batch.Length(size + 2);
    }
  }
  batch.Byte(kHostIntOrderMark);
  batch.Byte(KxHostFloatOrderMark());
  for (size_t i = 0; i < planned.size(); ++i) PutEntry(batch, planned[i]);
  return batch.Finish();
}

}  // namespace

bool KxWriteGenericDataKXB(kxostream& out, const KxBase& object, const std::string& recordName,
                           const KxBinaryIOHandler& handler) {
  return WriteGenericData(out, object, recordName.c_str(), {}, nullptr, handler);
}

bool KxWriteGenericDataKXBAt(kxostream& out, const KxBase& object, std::string_view recordTag, unsigned position,
                             const KxBinaryIOHandler& handler) {
  return recordTag.empty() || WriteGenericData(out, object, "", recordTag, &position, handler);
}

KXBReturn KxReadGenericDataKXB(kxistream& in, KxBase& object, std::uint64_t length, const KxBinaryIOHandler& handler) {
  KxKXBPayload bytes;
  if (!bytes.Read(in, length) || bytes.size() < 2) return KXBIncorrectSize;
  KxKXBInputLoan loan(bytes.data(), bytes.size());
  Payload p{loan.stream(), bytes.data(), bytes.size(), KxIntOrderDiffers(bytes.data()[0]),
            KxFloatOrderDiffers(bytes.data()[1])};
  p.in.skip(2);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && p.Left() > 0) status = ReadEntry(p, object, handler);
  return status;
}

KXBReturn KxReadGenericDataKXBDefault(kxistream& in, KxBase& object, std::uint64_t length) {
  // One for the process, as reads only look into it: a handler made per call cost two functors
  // made and destroyed for every atom record read. Never destroyed, so that reads from the
  // destructors of other static objects still find it.
  static const KxBinaryIOHandler& handler = *new KxBinaryIOHandler;
  return KxReadGenericDataKXB(in, object, length, handler);
}

}  // namespace KxSystem
