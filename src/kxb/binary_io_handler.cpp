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

template <class Fxn>
bool Replace(std::vector<Fxn*>& list, const Fxn& fxn, const std::string& name) {
  const char* wanted = name.empty() ? fxn.GetTag() : name.c_str();
  for (Fxn*& held : list) {
    if (held->GetTypeId() != fxn.GetTypeId() || !SameHandlerTag(held->GetTag(), wanted)) continue;
    std::unique_ptr<Fxn> copy(static_cast<Fxn*>(fxn.CreateCopy()));
    delete held;
    held = copy.release();
    return true;
  }
  return false;
}

template <class Fxn>
bool Holds(const std::vector<Fxn*>& list, const Fxn& fxn) {
  for (const Fxn* held : list)
    if (held->GetTypeId() == fxn.GetTypeId() && SameHandlerTag(held->GetTag(), fxn.GetTag())) return true;
  return false;
}

// Room for one more pointer before a functor is released into the list, growing geometrically
// (the standard set is a hundred functors, registered one by one for every stream).
template <class Fxn>
void Reserve(std::vector<Fxn*>& list) {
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

KxBinaryIOHandler::KxBinaryIOHandler()
    : m_defaultReader(new KxDefaultReader), m_defaultWriter(new KxDefaultWriter) {}

KxBinaryIOHandler::KxBinaryIOHandler(const KxBinaryIOHandler& other) : KxBinaryIOHandlerBase(other) {
  CopyFunctors(other);
}

KxBinaryIOHandler& KxBinaryIOHandler::operator=(const KxBinaryIOHandler& other) {
  if (this == &other) return *this;
  KxBase::operator=(other);
  DeleteFunctors();
  CopyFunctors(other);
  return *this;
}

KxBinaryIOHandler::~KxBinaryIOHandler() { DeleteFunctors(); }

void KxBinaryIOHandler::CopyFunctors(const KxBinaryIOHandler& other) {
  m_defaultReader = other.m_defaultReader->CreateCopy();
  m_defaultWriter = other.m_defaultWriter->CreateCopy();
  CopyAll(other.m_readers, m_readers);
  CopyAll(other.m_writers, m_writers);
  CopyAll(other.m_typedWriters, m_typedWriters);
  m_typedWriterIds = other.m_typedWriterIds;
  // The copies sit at the same positions under the same tags and type ids.
  m_readerIndex = other.m_readerIndex;
}

void KxBinaryIOHandler::IndexReader(std::uint32_t position) {
  if (2 * (size_t(position) + 1) > m_readerIndex.size()) {
    RebuildReaderIndex(std::max<size_t>(64, 2 * m_readerIndex.size()));
    return;
  }
  const KxReadFxnBase& reader = *m_readers[position];
  const std::uint64_t key = ReaderKey(reader.GetTag(), reader.GetTypeId());
  const size_t mask = m_readerIndex.size() - 1;
  for (size_t slot = key & mask;; slot = (slot + 1) & mask) {
    ReaderSlot& at = m_readerIndex[slot];
    if (at.reader == 0) {
      at = {key, position + 1};
      return;
    }
    // The first registered stays the one found.
    const KxReadFxnBase& held = *m_readers[at.reader - 1];
    if (at.key == key && held.GetTypeId() == reader.GetTypeId() && SameHandlerTag(held.GetTag(), reader.GetTag()))
      return;
  }
}

void KxBinaryIOHandler::RebuildReaderIndex(size_t slots) {
  m_readerIndex.clear();
  if (m_readers.empty()) return;
  size_t size = 64;
  while (size < slots || size < 2 * m_readers.size()) size *= 2;
  m_readerIndex.resize(size);
  for (std::uint32_t i = 0; i < m_readers.size(); ++i) IndexReader(i);
}

void KxBinaryIOHandler::DeleteFunctors() {
  m_readerIndex.clear();
  DeleteAll(m_readers);
  DeleteAll(m_writers);
  DeleteAll(m_typedWriters);
  m_typedWriterIds.clear();
  delete m_defaultReader;
  delete m_defaultWriter;
  m_defaultReader = nullptr;
  m_defaultWriter = nullptr;
}

void KxBinaryIOHandler::Clear() {
  KxBase::Clear();
  DeleteFunctors();
  m_defaultReader = new KxDefaultReader;
  m_defaultWriter = new KxDefaultWriter;
}

KxBinaryIOHandler* KxBinaryIOHandler::CreateCopy() const { return new KxBinaryIOHandler(*this); }

bool KxBinaryIOHandler::AddReader(const KxReadFxnBase& reader, bool asDefault) {
  if (!HandlerTagFits(reader, "Attempt to register reader function which has a tag length of > 1024 bytes"))
    return false;
  const bool added = Add(m_readers, m_defaultReader, reader, asDefault);
  if (!asDefault) IndexReader(static_cast<std::uint32_t>(m_readers.size() - 1));
  return added;
}

bool KxBinaryIOHandler::AddWriter(const KxWriteFxnBase& writer, bool asDefault) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  return Add(m_writers, m_defaultWriter, writer, asDefault);
}

bool KxBinaryIOHandler::AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  Reserve(m_typedWriters);
  m_typedWriters.push_back(static_cast<KxWriteFxn<KxBaseData>*>(writer.CreateCopy()));
  m_typedWriterIds.push_back(m_typedWriters.back()->GetTypeId());
  return true;
}

bool KxBinaryIOHandler::ReplaceReader(const KxReadFxnBase& reader, std::string name) {
  if (!Replace(m_readers, reader, name)) return false;
  // The new reader may bear another tag than the one it replaces.
  RebuildReaderIndex(m_readerIndex.size());
  return true;
}

bool KxBinaryIOHandler::ReplaceWriter(const KxWriteFxnBase& writer, std::string name) {
  return Replace(m_writers, writer, name);
}

bool KxBinaryIOHandler::HasReader(const KxReadFxnBase& reader) const { return Holds(m_readers, reader); }

bool KxBinaryIOHandler::HasWriter(const KxWriteFxnBase& writer) const { return Holds(m_writers, writer); }

KxIterBase<KxReadFxnBase>* KxBinaryIOHandler::GetReaders() const {
  return new KxVectorPtrIter<KxReadFxnBase>(&m_readers);
}

KxIterBase<KxWriteFxnBase>* KxBinaryIOHandler::GetWriters() const {
  return new KxVectorPtrIter<KxWriteFxnBase>(&m_writers);
}

KxIterBase<KxWriteFxn<KxBaseData>>* KxBinaryIOHandler::GetTypedWriters() const {
  return new KxVectorPtrIter<KxWriteFxn<KxBaseData>>(&m_typedWriters);
}

const KxReadFxnBase* KxBinaryIOHandler::FindReader(const char* tag, std::uint64_t typeId) const {
  if (m_readerIndex.empty()) return nullptr;
  const std::uint64_t key = ReaderKey(tag, typeId);
  const size_t mask = m_readerIndex.size() - 1;
  for (size_t slot = key & mask; m_readerIndex[slot].reader != 0; slot = (slot + 1) & mask) {
    if (m_readerIndex[slot].key != key) continue;
    const KxReadFxnBase* reader = m_readers[m_readerIndex[slot].reader - 1];
    if (reader->GetTypeId() == typeId && SameHandlerTag(reader->GetTag(), tag)) return reader;
  }
  return nullptr;
}

const KxWriteFxnBase* KxBinaryIOHandler::FindWriter(std::uint64_t typeId) const {
  for (const KxWriteFxnBase* writer : m_writers)
    if (writer->GetTypeId() == typeId) return writer;
  return nullptr;
}

const KxWriteFxn<KxBaseData>* KxBinaryIOHandler::FindTypedWriter(std::uint64_t typeId) const {
  for (size_t i = 0; i < m_typedWriterIds.size(); ++i)
    if (m_typedWriterIds[i] == typeId) return m_typedWriters[i];
  return nullptr;
}

KXBReturn KxDefaultReader::ReadRecord(KxPlatform::kxistream& in, void*, size_t length, const KxBinaryIOHandler&) const {
  in.skip(static_cast<int64_t>(length));
  return KXBSuccess;
}

}  // namespace KxSystem
