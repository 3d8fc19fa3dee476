#include "kxb/generic_data_kxb.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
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

void PutByte(kxostream& out, unsigned char byte) { out.write(&byte, 1); }

template <class T>
void PutElements(kxostream& out, const T* elements, size_t count) {
  if constexpr (std::is_same_v<T, bool>) {
    for (size_t i = 0; i < count; ++i) PutByte(out, elements[i] ? 1 : 0);
  } else if (count > 0) {
    out.write(elements, count * sizeof(T));
  }
}

// L and the elements, after the entry's own mark where the code has one.
template <class T>
void PutSequence(kxostream& out, const KxGenericDataCode& row, const T* elements, size_t count) {
  if (row.order == KxGenericDataOrder::kEntry) PutByte(out, kHostIntOrderMark);
  KXBWriteDataLength(out, static_cast<std::uint64_t>(count * sizeof(T)));
  PutElements(out, elements, count);
}

// Each writer of a value is false, with nothing written, when the entry's holder is not the
// one its type id names.
template <class T>
bool PutScalar(kxostream& out, KxBaseData& entry) {
  const T* value = KxDataValue<T>(&entry, false);
  if (!value) return false;
  out.write(value, sizeof(T));
  return true;
}

template <class T>
bool PutArray(kxostream& out, const KxGenericDataCode& row, KxBaseData& entry) {
  T* const* elements = KxDataValue<T*>(&entry, false);
  if (!elements) return false;
  PutSequence(out, row, *elements, *elements ? entry.GetSize() : 0);
  return true;
}

template <class T>
bool PutVector(kxostream& out, const KxGenericDataCode& row, KxBaseData& entry) {
  const std::vector<T>* v = KxDataValue<std::vector<T>>(&entry, false);
  if (!v) return false;
  PutSequence(out, row, v->data(), v->size());
  return true;
}

bool PutBoolVector(kxostream& out, KxBaseData& entry) {
  const std::vector<bool>* v = KxDataValue<std::vector<bool>>(&entry, false);
  if (!v) return false;
  KXBWriteDataLength(out, static_cast<std::uint64_t>(v->size()));
  for (bool b : *v) PutByte(out, b ? 1 : 0);
  return true;
}

bool PutString(kxostream& out, const KxGenericDataCode& row, KxBaseData& entry) {
  const std::string* s = KxDataValue<std::string>(&entry, false);
  if (!s) return false;
  PutSequence(out, row, s->data(), s->size());
  return true;
}

// The value bytes of a code of the table other than 96. Integers and floats go in the host's
// order, which the payload's marks declare.
bool PutValue(kxostream& out, const KxGenericDataCode& row, KxBaseData& entry) {
  switch (row.code) {
    case 1: return PutScalar<int>(out, entry);
    case 2: return PutScalar<bool>(out, entry);
    case 3: return PutArray<bool>(out, row, entry);
    case 4: return PutScalar<float>(out, entry);
    case 5: return PutArray<float>(out, row, entry);
    case 6: return PutArray<char>(out, row, entry);
    case 7: return PutArray<unsigned char>(out, row, entry);
    case 8: return PutScalar<double>(out, entry);
    case 16: return PutString(out, row, entry);
    case 17: return PutArray<double>(out, row, entry);
    case 18: return PutArray<KxHalfFloat>(out, row, entry);
    case 32: return PutArray<int>(out, row, entry);
    case 64: return PutArray<unsigned>(out, row, entry);
    case 80: return PutBoolVector(out, entry);
    case 81: return PutVector<char>(out, row, entry);
    case 82: return PutVector<unsigned char>(out, row, entry);
    case 83: return PutVector<short>(out, row, entry);
    case 84: return PutVector<unsigned short>(out, row, entry);
    case 85: return PutVector<int>(out, row, entry);
    case 86: return PutVector<unsigned>(out, row, entry);
    case 87: return PutVector<float>(out, row, entry);
    case 88: return PutVector<double>(out, row, entry);
    case 97: return PutVector<KxHalfFloat>(out, row, entry);
    default: return false;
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

// The nested form after the entry's tag: code 96, the handled tag, the marker, L, the record.
void PutNested(kxostream& out, const char* name, const void* record, size_t size) {
  PutByte(out, kGenericDataNestedCode);
  KXBWriteTag(out, (std::string(kHandledPrefix) + name).c_str());
  PutByte(out, kNestedMarker);
  KXBWriteDataLength(out, static_cast<std::uint64_t>(size));
  out.write(record, size);
}

// The nested bytes of an entry that no code of the table holds: a kept record's bytes or what
// the handler's typed writer made of the value; false when the entry is left out.
bool NestedBytes(KxBaseData& entry, const char* name, const KxBinaryIOHandler& handler, KxKXBOutputLoan& made,
                 const std::vector<unsigned char>*& kept) {
  if (entry.GetType() == KxTypeId<KxUnknownKXBData>()) {
    if (StartsWith(name, "KxUnknownKXB", 12)) return false;
    const KxUnknownKXBData* unknown = KxDataValue<KxUnknownKXBData>(&entry, false);
    if (!unknown) return false;
    kept = &unknown->GetBytes();
    return !kept->empty();
  }
  const KxWriteFxn<KxBaseData>* writer = handler.FindTypedWriter(entry.GetType());
  if (!writer) return false;
  if (!writer->Write(made.stream(), entry, handler)) {
    KxWarning("Warning: Failed to write KxBase data for tag %s.  Skipping...", name);
    return false;
  }
  // A writer that succeeded without a record leaves nothing a reader could take.
  return !made.bytes().empty();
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
  return form;
}

// Appends one entry to the payload, its value made in value (emptied first); false only for an
// "UnknownKXB" name that no code byte holds.
bool PutEntry(kxostream& payload, KxBaseData& entry, const EntryTagForm& form, const KxBinaryIOHandler& handler,
              KxKXBOutputLoan& value) {
  const char* name = form.name;
  const KxGenericDataCode* row = KxFindGenericDataType(entry.GetType());
  if (row && row->code == 2) {
    const bool* flag = KxDataValue<bool>(&entry, false);
    if (!flag || !*flag) row = nullptr;
  }
  // The value goes first into its own buffer, so that an entry left out leaves no trace.
  value.Clear();
  const std::vector<unsigned char>* kept = nullptr;
  if (row) {
    if (!PutValue(value.stream(), *row, entry)) return true;
  } else if (kHandledPrefixSize + form.nameSize >= kKXBTagNameSize || !NestedBytes(entry, name, handler, value, kept)) {
    return true;
  }
  if (form.kind == EntryTag::kRefused) return false;
  payload.write(form.bytes);
  const std::string& bytes = value.bytes();
  if (row) {
    PutByte(payload, row->code);
    payload.write(bytes);
  } else if (kept) {
    PutNested(payload, name, kept->data(), kept->size());
  } else {
    PutNested(payload, name, bytes.data(), bytes.size());
  }
  return true;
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
  const KxBaseImpl* list = object.GetImpl();
  if (!list) return false;
  size_t nameSize;
  for (const KxBaseData* entry : list->GetEntries()) {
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
  const KxBaseImpl* list = object.GetImpl();
  if (!list) return false;
  size_t nameSize;
  for (const KxBaseData* entry : list->GetEntries()) {
    // The model's own entries, on nearly every atom and bond, have no name to measure.
    if (!*KxGetTagName(entry->GetTag())) continue;
    if (WrittenName(*entry, nameSize)) return true;
  }
  return false;
}

bool KxWriteGenericDataKXB(kxostream& out, const KxBase& object, const std::string& recordName,
                           const KxBinaryIOHandler& handler) {
  const KxBaseImpl* list = object.GetImpl();
  if (!list) return true;
  // The thread's memo, or one of this call's own once the thread's objects are gone.
  std::optional<EntryTagMemo> own;
  EntryTagMemo* thread = KxThreadMemo<EntryTagMemo>::Get();
  EntryTagMemo& memo = thread ? *thread : own.emplace();
  // Most atoms and bonds hold only the model's own unnamed entries: the streams are taken at the
  // first entry a record may carry.
  std::optional<KxKXBOutputLoan> payload, value;
  for (KxBaseData* entry : list->GetEntries()) {
    const EntryTagForm* form = EntryTagOf(memo, *entry);
    if (!form || !form->name) continue;
    if (!payload) {
      payload.emplace();
      value.emplace();
    }
    if (!PutEntry(payload->stream(), *entry, *form, handler, *value)) return false;
  }
  if (!payload) return true;
  const std::uint64_t size = payload->size();
  if (size == 0) return true;
  if (size > UINT32_MAX - 2) return false;
  if (!recordName.empty()) {
    if (!KXBWriteTag(out, recordName.c_str())) return false;
    KXBWriteDataLength(out, static_cast<unsigned>(size + 2));
  }
  PutByte(out, kHostIntOrderMark);
  PutByte(out, KxHostFloatOrderMark());
  return payload->MoveTo(out);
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
