#include "kxb/binary_io_handler.h"

#include <cstring>
#include <memory>

#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/index_iters.h"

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

template <class Fxn>
bool Add(std::vector<Fxn*>& list, Fxn*& byDefault, const Fxn& fxn, bool asDefault) {
  std::unique_ptr<Fxn> copy(static_cast<Fxn*>(fxn.CreateCopy()));
  if (asDefault) {
    delete byDefault;
    byDefault = copy.release();
  } else {
    list.reserve(list.size() + 1);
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
}

void KxBinaryIOHandler::DeleteFunctors() {
  DeleteAll(m_readers);
  DeleteAll(m_writers);
  DeleteAll(m_typedWriters);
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
  return Add(m_readers, m_defaultReader, reader, asDefault);
}

bool KxBinaryIOHandler::AddWriter(const KxWriteFxnBase& writer, bool asDefault) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  return Add(m_writers, m_defaultWriter, writer, asDefault);
}

bool KxBinaryIOHandler::AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  m_typedWriters.reserve(m_typedWriters.size() + 1);
  m_typedWriters.push_back(static_cast<KxWriteFxn<KxBaseData>*>(writer.CreateCopy()));
  return true;
}

bool KxBinaryIOHandler::ReplaceReader(const KxReadFxnBase& reader, std::string name) {
  return Replace(m_readers, reader, name);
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
  for (const KxReadFxnBase* reader : m_readers)
    if (reader->GetTypeId() == typeId && SameHandlerTag(reader->GetTag(), tag)) return reader;
  return nullptr;
}

const KxWriteFxnBase* KxBinaryIOHandler::FindWriter(std::uint64_t typeId) const {
  for (const KxWriteFxnBase* writer : m_writers)
    if (writer->GetTypeId() == typeId) return writer;
  return nullptr;
}

KXBReturn KxDefaultReader::ReadRecord(KxPlatform::kxistream& in, void*, size_t length, const KxBinaryIOHandler&) const {
  in.skip(static_cast<int64_t>(length));
  return KXBSuccess;
}

}  // namespace KxSystem
