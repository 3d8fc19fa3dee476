#include "kxb/binary_io_handler.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/index_iters.h"
#include "system/type_id.h"

namespace KxSystem {

namespace {

// A tag must fit the 1024-byte name buffer of a read with its terminating zero.
template <class Fxn>
bool HandlerTagFits(const Fxn& fxn, const char* refusal) {
  const char* tag = fxn.GetTag();
  if (tag && std::strlen(tag) >= kKXBTagNameSize) {
    KxError("%s", refusal);
    return false;
  }
  return true;
}

bool SameHandlerTag(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

std::uint64_t ReaderKey(const char* tag, std::uint64_t typeId) { return KxFnv1a64(tag ? tag : "", typeId); }

template <class Fxn>
void DeleteAll(std::vector<Fxn*>& list) {
  for (Fxn* fxn : list) delete fxn;
  list.clear();
}

template <class Fxn>
void CopyAll(const std::vector<Fxn*>& from, std::vector<Fxn*>& to) {
  to.reserve(from.size());
  for (const Fxn* fxn : from) to.push_back(static_cast<Fxn*>(fxn->CreateCopy()));
}

// The position of the first functor of fxn's type id whose tag is name, or fxn's own tag when
// name is empty; the list's size when there is none.
template <class Fxn>
size_t Match(const std::vector<Fxn*>& list, const Fxn& fxn, const std::string& name) {
  const char* wanted = name.empty() ? fxn.GetTag() : name.c_str();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i]->GetTypeId() == fxn.GetTypeId() && SameHandlerTag(list[i]->GetTag(), wanted)) return i;
  return list.size();
}

template <class Fxn>
bool Holds(const std::vector<Fxn*>& list, const Fxn& fxn, const std::string& name) {
  return Match(list, fxn, name) < list.size();
}

// Puts a copy of fxn in the place Match finds, which the caller has made sure of; returns it.
template <class Fxn>
size_t Replace(std::vector<Fxn*>& list, const Fxn& fxn, const std::string& name) {
  const size_t at = Match(list, fxn, name);
  std::unique_ptr<Fxn> copy(static_cast<Fxn*>(fxn.CreateCopy()));
  delete list[at];
  list[at] = copy.release();
  return at;
}

// Room for one more entry before a functor is released into the list, growing geometrically
// (the standard set is a hundred functors, registered one by one).
template <class Entry>
void Reserve(std::vector<Entry>& list) {
  if (list.size() == list.capacity()) list.reserve(std::max<size_t>(16, 2 * list.size()));
}

template <class Fxn>
bool Add(std::vector<Fxn*>& list, Fxn*& byDefault, const Fxn& fxn, bool asDefault) {
  std::unique_ptr<Fxn> copy(static_cast<Fxn*>(fxn.CreateCopy()));
  if (asDefault) {
    delete byDefault;
    byDefault = copy.release();
  } else {
    Reserve(list);
    list.push_back(copy.release());
  }
  return true;
}

}  // namespace

KxBinaryIOHandlerBase::~KxBinaryIOHandlerBase() = default;

KxBinaryIOHandler::Functors::Functors() : defaultReader(new KxDefaultReader), defaultWriter(new KxDefaultWriter) {}

KxBinaryIOHandler::Functors::Functors(const Functors& other)
    : readerKeys(other.readerKeys),
      // The copies sit at the same positions under the same tags and type ids.
      readerIndex(other.readerIndex),
      typedWriterIds(other.typedWriterIds),
      defaultReader(nullptr),
      defaultWriter(nullptr) {
  std::unique_ptr<KxReadFxnBase> reader(other.defaultReader->CreateCopy());
  std::unique_ptr<KxWriteFxnBase> writer(other.defaultWriter->CreateCopy());
  defaultReader = reader.release();
  defaultWriter = writer.release();
  CopyAll(other.readers, readers);
  CopyAll(other.writers, writers);
  CopyAll(other.typedWriters, typedWriters);
}

KxBinaryIOHandler::Functors::~Functors() {
  DeleteAll(readers);
  DeleteAll(writers);
  DeleteAll(typedWriters);
  delete defaultReader;
  delete defaultWriter;
}

void KxBinaryIOHandler::Functors::IndexReader(std::uint32_t position) {
  if (2 * (size_t(position) + 1) > readerIndex.size()) {
    RebuildReaderIndex(std::max<size_t>(64, 2 * readerIndex.size()));
    return;
  }
  const KxReadFxnBase& reader = *readers[position];
  const std::uint64_t key = readerKeys[position];
  const size_t mask = readerIndex.size() - 1;
  for (size_t slot = key & mask;; slot = (slot + 1) & mask) {
    ReaderSlot& at = readerIndex[slot];
    if (at.reader == 0) {
      at = {key, position + 1};
      return;
    }
    // The first registered stays the one found.
    const KxReadFxnBase& held = *readers[at.reader - 1];
    if (at.key == key && held.GetTypeId() == reader.GetTypeId() && SameHandlerTag(held.GetTag(), reader.GetTag()))
      return;
  }
}

void KxBinaryIOHandler::Functors::RebuildReaderIndex(size_t slots) {
  readerIndex.clear();
  if (readers.empty()) return;
  size_t size = 64;
  while (size < slots || size < 2 * readers.size()) size *= 2;
  readerIndex.resize(size);
  for (std::uint32_t i = 0; i < readers.size(); ++i) IndexReader(i);
}

std::shared_ptr<KxBinaryIOHandler::Functors> KxBinaryIOHandler::Share(const std::shared_ptr<Functors>& functors) {
  return functors->handedOut ? std::make_shared<Functors>(*functors) : functors;
}

KxBinaryIOHandler::Functors& KxBinaryIOHandler::Own() {
  // Only handlers hold the functors: a count of one means no other handler can read them.
  if (m_functors.use_count() > 1) m_functors = std::make_shared<Functors>(*m_functors);
  return *m_functors;
}

KxBinaryIOHandler::Functors& KxBinaryIOHandler::HandOut() const {
  Functors& functors = const_cast<KxBinaryIOHandler*>(this)->Own();
  functors.handedOut = true;
  return functors;
}

KxBinaryIOHandler::KxBinaryIOHandler() : m_functors(std::make_shared<Functors>()) {}

KxBinaryIOHandler::KxBinaryIOHandler(const KxBinaryIOHandler& other)
    : KxBinaryIOHandlerBase(other), m_functors(Share(other.m_functors)) {}

KxBinaryIOHandler& KxBinaryIOHandler::operator=(const KxBinaryIOHandler& other) {
  if (this == &other) return *this;
  KxBase::operator=(other);
  m_functors = Share(other.m_functors);
  return *this;
}

KxBinaryIOHandler::~KxBinaryIOHandler() = default;

void KxBinaryIOHandler::Clear() {
  KxBase::Clear();
  m_functors = std::make_shared<Functors>();
}

KxBinaryIOHandler* KxBinaryIOHandler::CreateCopy() const { return new KxBinaryIOHandler(*this); }

bool KxBinaryIOHandler::AddReader(const KxReadFxnBase& reader, bool asDefault) {
  if (!HandlerTagFits(reader, "Attempt to register reader function which has a tag length of > 1024 bytes"))
    return false;
  Functors& own = Own();
  if (asDefault) return Add(own.readers, own.defaultReader, reader, true);
  Reserve(own.readerKeys);
  const bool added = Add(own.readers, own.defaultReader, reader, false);
  own.readerKeys.push_back(ReaderKey(reader.GetTag(), reader.GetTypeId()));
  own.IndexReader(static_cast<std::uint32_t>(own.readers.size() - 1));
  return added;
}

bool KxBinaryIOHandler::AddWriter(const KxWriteFxnBase& writer, bool asDefault) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  Functors& own = Own();
  return Add(own.writers, own.defaultWriter, writer, asDefault);
}

bool KxBinaryIOHandler::AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  Functors& own = Own();
  Reserve(own.typedWriters);
  own.typedWriters.push_back(static_cast<KxWriteFxn<KxBaseData>*>(writer.CreateCopy()));
  own.typedWriterIds.push_back(own.typedWriters.back()->GetTypeId());
  return true;
}

bool KxBinaryIOHandler::ReplaceReader(const KxReadFxnBase& reader, std::string name) {
  if (!Holds(m_functors->readers, reader, name)) return false;
  Functors& own = Own();
  const size_t at = Replace(own.readers, reader, name);
  // The new reader may bear another tag than the one it replaces.
  own.readerKeys[at] = ReaderKey(reader.GetTag(), reader.GetTypeId());
  own.RebuildReaderIndex(own.readerIndex.size());
  return true;
}

bool KxBinaryIOHandler::ReplaceWriter(const KxWriteFxnBase& writer, std::string name) {
  if (!Holds(m_functors->writers, writer, name)) return false;
  Replace(Own().writers, writer, name);
  return true;
}

bool KxBinaryIOHandler::HasReader(const KxReadFxnBase& reader) const {
  return Holds(m_functors->readers, reader, std::string());
}

bool KxBinaryIOHandler::HasWriter(const KxWriteFxnBase& writer) const {
  return Holds(m_functors->writers, writer, std::string());
}

KxIterBase<KxReadFxnBase>* KxBinaryIOHandler::GetReaders() const {
  return new KxVectorPtrIter<KxReadFxnBase>(&HandOut().readers);
}

KxIterBase<KxWriteFxnBase>* KxBinaryIOHandler::GetWriters() const {
  return new KxVectorPtrIter<KxWriteFxnBase>(&HandOut().writers);
}

KxIterBase<KxWriteFxn<KxBaseData>>* KxBinaryIOHandler::GetTypedWriters() const {
  return new KxVectorPtrIter<KxWriteFxn<KxBaseData>>(&HandOut().typedWriters);
}

const KxReadFxnBase* KxBinaryIOHandler::FindReader(const char* tag, std::uint64_t typeId) const {
  const Functors& functors = *m_functors;
  if (functors.readerIndex.empty()) return nullptr;
  const std::uint64_t key = ReaderKey(tag, typeId);
  const size_t mask = functors.readerIndex.size() - 1;
  for (size_t slot = key & mask; functors.readerIndex[slot].reader != 0; slot = (slot + 1) & mask) {
    if (functors.readerIndex[slot].key != key) continue;
    const KxReadFxnBase* reader = functors.readers[functors.readerIndex[slot].reader - 1];
    if (reader->GetTypeId() == typeId && SameHandlerTag(reader->GetTag(), tag)) return reader;
  }
  return nullptr;
}

const KxWriteFxnBase* KxBinaryIOHandler::FindWriter(std::uint64_t typeId) const {
  for (const KxWriteFxnBase* writer : m_functors->writers)
    if (writer->GetTypeId() == typeId) return writer;
  return nullptr;
}

const KxWriteFxn<KxBaseData>* KxBinaryIOHandler::FindTypedWriter(std::uint64_t typeId) const {
  const Functors& functors = *m_functors;
  for (size_t i = 0; i < functors.typedWriterIds.size(); ++i)
    if (functors.typedWriterIds[i] == typeId) return functors.typedWriters[i];
  return nullptr;
}

KXBReturn KxDefaultReader::ReadRecord(KxPlatform::kxistream& in, void*, size_t length, const KxBinaryIOHandler&) const {
  in.skip(static_cast<int64_t>(length));
  return KXBSuccess;
}

}  // namespace KxSystem
