/*
 * Keeps the functor lists of a handler in one reference-counted block and finds the functor for a
 * tag and type id. Changes to the lists go through Own, which splits a shared block first; giving
 * out mutable functors goes through HandOut, which also clones the kept ones. Readers are found
 * through a hash index over their list, writers by a scan in registration order. The arrays of
 * reader keys and typed writer ids run parallel to their lists and must be changed together with
 * them. Lists hold both owned and kept functors, and a flag per position decides which ones are
 * deleted.
 */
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
  // The limit leaves room for the zero: 1023 characters pass, 1024 are refused. A null tag passes
  // and counts as an empty one in the comparisons and keys below.
  const char* tag = fxn.GetTag();
  if (tag && std::strlen(tag) >= kKXBTagNameSize) {
    KxError("%s", refusal);
    return false;
  }
  return true;
}

bool SameHandlerTag(const char* a, const char* b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// The type id seeds the hash of the tag. Null hashes as empty, in step with SameHandlerTag: tags
// that compare equal must give equal keys, or the index would miss them.
std::uint64_t ReaderKey(const char* tag, std::uint64_t typeId) { return KxFnv1a64(tag ? tag : "", typeId); }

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

// Room for one more entry before a functor is released into the list, growing geometrically
// (the standard set is a hundred functors, registered one by one).
template <class Entry>
void Reserve(std::vector<Entry>& list) {
  // A list filled one by one gets capacity 16 at the first entry, 32 at the 17th and 64 at the
  // 33rd.
  if (list.size() == list.capacity()) list.reserve(std::max<size_t>(16, 2 * list.size()));
}

template <class Fxn>
std::unique_ptr<Fxn> CopyOf(const Fxn& fxn) {
  // The cast is unchecked: CreateCopy must return an object of the functor's own class, or at
  // least one derived from Fxn.
  return std::unique_ptr<Fxn>(static_cast<Fxn*>(fxn.CreateCopy()));
}

// The defaults of every new handler, kept until one is handed out. Never destroyed: handlers may
// be made in the destructors of static objects.
KxReadFxnBase* KeptDefaultReader() {
  static KxReadFxnBase* const reader = new KxDefaultReader;
  return reader;
}

KxWriteFxnBase* KeptDefaultWriter() {
  static KxWriteFxnBase* const writer = new KxDefaultWriter;
  return writer;
}

}  // namespace

KxBinaryIOHandlerBase::~KxBinaryIOHandlerBase() = default;

template <class Fxn>
KxBinaryIOHandler::FunctorList<Fxn>::FunctorList(const FunctorList& other) : owned(other.owned) {
  items.reserve(other.items.size());
  for (size_t i = 0; i < other.items.size(); ++i) {
    // Pushed before it is copied: the destructor of a list half copied deletes what it owns.
    items.push_back(nullptr);
    // The flags were copied as they stand, so a kept functor is shared by pointer and this list
    // will not delete it either.
    items[i] = owned[i] ? static_cast<Fxn*>(other.items[i]->CreateCopy()) : other.items[i];
  }
}

template <class Fxn>
KxBinaryIOHandler::FunctorList<Fxn>::~FunctorList() {
  for (size_t i = 0; i < items.size(); ++i)
    if (owned[i]) delete items[i];
}

template <class Fxn>
void KxBinaryIOHandler::FunctorList<Fxn>::Own(std::unique_ptr<Fxn> fxn) {
  // With the room made first, the last push cannot reallocate. If an earlier step throws, fxn
  // still owns the functor and nothing leaks.
  Reserve(items);
  owned.push_back(true);
  items.push_back(fxn.release());
}

template <class Fxn>
void KxBinaryIOHandler::FunctorList<Fxn>::Keep(Fxn* fxn) {
  Reserve(items);
  owned.push_back(false);
  items.push_back(fxn);
}

template <class Fxn>
void KxBinaryIOHandler::FunctorList<Fxn>::Set(size_t at, std::unique_ptr<Fxn> fxn) {
  // A kept functor is only dropped from the list, since other handlers may still use it. Pointers
  // to an owned one are dead after this.
  if (owned[at]) delete items[at];
  items[at] = fxn.release();
  owned[at] = true;
}

template <class Fxn>
void KxBinaryIOHandler::FunctorList<Fxn>::TakePrivate() {
  for (size_t i = 0; i < items.size(); ++i)
    if (!owned[i]) Set(i, CopyOf(*items[i]));
}

KxBinaryIOHandler::Functors::Functors() {
  // Each default list has exactly one entry from here on; the rest of the class relies on position
  // 0 being there.
  defaultReader.Keep(KeptDefaultReader());
  defaultWriter.Keep(KeptDefaultWriter());
}

void KxBinaryIOHandler::Functors::AddReader(std::unique_ptr<KxReadFxnBase> reader, std::uint64_t key) {
  Reserve(readerKeys);
  readers.Own(std::move(reader));
  readerKeys.push_back(key);
  // Indexing comes last because it reads both the reader and its key at the new position.
  IndexReader(static_cast<std::uint32_t>(readers.items.size() - 1));
}

void KxBinaryIOHandler::Functors::IndexReader(std::uint32_t position) {
  // Keeps the table at least twice as large as the number of readers up to this position. Position
  // 31 fits 64 slots; position 32 asks for 66 and the table grows to 128.
  if (2 * (size_t(position) + 1) > readerIndex.size()) GrowReaderIndex(2 * (size_t(position) + 1));
  const KxReadFxnBase* reader = readers.items[position];
  const std::uint64_t key = readerKeys[position];
  // The mask works because table sizes are powers of two: 64 at first, then doubled.
  const size_t mask = readerIndex.size() - 1;
  // Probing goes slot by slot and wraps round; it ends because at least half the slots are empty.
  for (size_t slot = key & mask;; slot = (slot + 1) & mask) {
    ReaderSlot& at = readerIndex[slot];
    if (at.reader == 0) {
      at = {key, position + 1};
      return;
    }
    if (at.key != key) continue;
    // The first registered stays the one found; a functor registered again (a standard set
    // shared twice) is the entry it already has.
    const KxReadFxnBase* held = readers.items[at.reader - 1];
    // An equal key with another tag or type id is a hash collision, and the search for a free slot
    // goes on.
    if (held == reader || (held->GetTypeId() == reader->GetTypeId() && SameHandlerTag(held->GetTag(), reader->GetTag())))
      return;
  }
}

void KxBinaryIOHandler::Functors::GrowReaderIndex(size_t slots) {
  if (slots <= readerIndex.size()) return;
  size_t size = std::max<size_t>(64, 2 * readerIndex.size());
  while (size < slots) size *= 2;
  // The entries are distinct already: each takes the first free slot from its key on.
  std::vector<ReaderSlot> grown(size);
  for (const ReaderSlot& entry : readerIndex) {
    if (entry.reader == 0) continue;
    // The home slot depends on the table size, so entries are placed anew under the larger mask
    // rather than copied across.
    size_t slot = entry.key & (size - 1);
    while (grown[slot].reader != 0) slot = (slot + 1) & (size - 1);
    grown[slot] = entry;
  }
  readerIndex.swap(grown);
}

void KxBinaryIOHandler::Functors::RebuildReaderIndex() {
  readerIndex.clear();
  if (readers.items.empty()) return;
  // Sized once for all readers: 100 of them ask for 200 slots and get 256, so the loop below does
  // not grow the table again. Going in position order keeps the first registered reader the one
  // found.
  GrowReaderIndex(2 * readers.items.size());
  for (std::uint32_t i = 0; i < readers.items.size(); ++i) IndexReader(i);
}

std::shared_ptr<KxBinaryIOHandler::Functors> KxBinaryIOHandler::Share(const std::shared_ptr<Functors>& functors) {
  // The copied block has handedOut set too, which holds for it: all its functors are owned clones.
  // Copies of that copy are therefore deep as well.
  return functors->handedOut ? std::make_shared<Functors>(*functors) : functors;
}

KxBinaryIOHandler::Functors& KxBinaryIOHandler::Own() {
  // Only handlers hold the lists: a count of one means no other handler can read them. Lists
  // that have handed functors out are never shared.
  if (m_functors.use_count() > 1) m_functors = std::make_shared<Functors>(*m_functors);
  return *m_functors;
}

KxBinaryIOHandler::Functors& KxBinaryIOHandler::HandOut() const {
  // The block must be unshared before TakePrivate, which would otherwise swap functors in lists
  // that other handlers read.
  Functors& functors = const_cast<KxBinaryIOHandler*>(this)->Own();
  if (functors.handedOut) return functors;
  functors.readers.TakePrivate();
  functors.writers.TakePrivate();
  functors.typedWriters.TakePrivate();
  functors.defaultReader.TakePrivate();
  functors.defaultWriter.TakePrivate();
  // Set only after every list is private. If a clone throws earlier, the next call carries on with
  // the functors still kept.
  functors.handedOut = true;
  return functors;
}

void KxBinaryIOHandler::AppendKept(const KxBinaryIOHandler& set) {
  Functors& own = Own();
  const Functors& from = *set.m_functors;
  // The index needs no new entries in two cases: this handler has no readers yet, or the same set
  // was appended before and each of its tags is already found.
  const bool indexed = own.readers.items.empty() ||
                       std::find(own.wholeSets.begin(), own.wholeSets.end(), &from) != own.wholeSets.end();
  if (own.readers.items.empty()) {
    // The set's index is this handler's: the positions are the same.
    own.readerIndex = from.readerIndex;
  } else if (!indexed) {
    // Grown once for both lists. With 10 own readers and 100 from the set, 220 slots are asked for
    // and the table has at least 256.
    own.GrowReaderIndex(2 * (own.readers.items.size() + from.readers.items.size()));
  }
  for (size_t i = 0; i < from.readers.items.size(); ++i) {
    Reserve(own.readerKeys);
    own.readers.Keep(from.readers.items[i]);
    own.readerKeys.push_back(from.readerKeys[i]);
    // Appended again, every tag and type id of the set is found already, at its first reader.
    if (!indexed) own.IndexReader(static_cast<std::uint32_t>(own.readers.items.size() - 1));
  }
  // The address identifies the set, which works because a standard set is neither changed nor
  // destroyed.
  own.wholeSets.push_back(&from);
  for (KxWriteFxnBase* writer : from.writers.items) own.writers.Keep(writer);
  for (size_t i = 0; i < from.typedWriters.items.size(); ++i) {
    Reserve(own.typedWriterIds);
    own.typedWriters.Keep(from.typedWriters.items[i]);
    own.typedWriterIds.push_back(from.typedWriterIds[i]);
  }
}

KxBinaryIOHandler::KxBinaryIOHandler() : m_functors(std::make_shared<Functors>()) {}

KxBinaryIOHandler::KxBinaryIOHandler(const KxBinaryIOHandler& other)
    : KxBinaryIOHandlerBase(other), m_functors(Share(other.m_functors)) {}

KxBinaryIOHandler& KxBinaryIOHandler::operator=(const KxBinaryIOHandler& other) {
  // Without this test, a handler that has handed functors out would clone its own lists and delete
  // the originals its callers may still hold.
  if (this == &other) return *this;
  KxBase::operator=(other);
  m_functors = Share(other.m_functors);
  return *this;
}

KxBinaryIOHandler::~KxBinaryIOHandler() = default;

void KxBinaryIOHandler::Clear() {
  KxBase::Clear();
  // A new block rather than emptied lists: handlers sharing the old one keep it, and handedOut
  // starts out false again.
  m_functors = std::make_shared<Functors>();
}

KxBinaryIOHandler* KxBinaryIOHandler::CreateCopy() const { return new KxBinaryIOHandler(*this); }

bool KxBinaryIOHandler::AddReader(const KxReadFxnBase& reader, bool asDefault) {
  if (!HandlerTagFits(reader, "Attempt to register reader function which has a tag length of > 1024 bytes"))
    return false;
  if (!asDefault) return AdoptReader(CopyOf(reader));
  // Defaults stay out of the list and the index, so FindReader does not return them.
  Own().defaultReader.Set(0, CopyOf(reader));
  return true;
}

bool KxBinaryIOHandler::AdoptReader(std::unique_ptr<KxReadFxnBase> reader) {
  if (!HandlerTagFits(*reader, "Attempt to register reader function which has a tag length of > 1024 bytes"))
    return false;
  // The key is computed before the move, after which reader is null.
  const std::uint64_t key = ReaderKey(reader->GetTag(), reader->GetTypeId());
  Own().AddReader(std::move(reader), key);
  return true;
}

bool KxBinaryIOHandler::AddWriter(const KxWriteFxnBase& writer, bool asDefault) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  if (!asDefault) return AdoptWriter(CopyOf(writer));
  Own().defaultWriter.Set(0, CopyOf(writer));
  return true;
}

bool KxBinaryIOHandler::AdoptWriter(std::unique_ptr<KxWriteFxnBase> writer) {
  if (!HandlerTagFits(*writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  Own().writers.Own(std::move(writer));
  return true;
}

bool KxBinaryIOHandler::AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) {
  if (!HandlerTagFits(writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  return AdoptTypedWriter(CopyOf(writer));
}

bool KxBinaryIOHandler::AdoptTypedWriter(std::unique_ptr<KxWriteFxn<KxBaseData>> writer) {
  if (!HandlerTagFits(*writer, "Attempt to register writer function which has a tag length of > 1024 bytes"))
    return false;
  Functors& own = Own();
  Reserve(own.typedWriterIds);
  // The id goes in at the same position as its writer; FindTypedWriter uses a position in one
  // array to read the other.
  own.typedWriterIds.push_back(writer->GetTypeId());
  own.typedWriters.Own(std::move(writer));
  return true;
}

bool KxBinaryIOHandler::ReplaceReader(const KxReadFxnBase& reader, std::string name) {
  // Matched before Own, so a miss does not split shared lists. The position stays right afterwards
  // because copying a block keeps the order.
  const size_t at = Match(m_functors->readers.items, reader, name);
  if (at == m_functors->readers.items.size()) return false;
  std::unique_ptr<KxReadFxnBase> copy = CopyOf(reader);
  Functors& own = Own();
  own.readers.Set(at, std::move(copy));
  // The new reader may bear another tag than the one it replaces.
  own.readerKeys[at] = ReaderKey(reader.GetTag(), reader.GetTypeId());
  // Clearing one slot would break the probe runs that pass through it, and a later reader with the
  // old tag may now be the first of its kind. Rebuilding settles both.
  own.RebuildReaderIndex();
  // A replaced reader's tag may be gone from the index. If "a" was replaced by "b", appending the
  // set again must index its "a", so the shortcut in AppendKept no longer holds.
  own.wholeSets.clear();
  return true;
}

bool KxBinaryIOHandler::ReplaceWriter(const KxWriteFxnBase& writer, std::string name) {
  const size_t at = Match(m_functors->writers.items, writer, name);
  if (at == m_functors->writers.items.size()) return false;
  // Copied before Set deletes the old functor, so writer may itself be the one being replaced.
  std::unique_ptr<KxWriteFxnBase> copy = CopyOf(writer);
  Own().writers.Set(at, std::move(copy));
  return true;
}

bool KxBinaryIOHandler::HasReader(const KxReadFxnBase& reader) const {
  return Holds(m_functors->readers.items, reader, std::string());
}

bool KxBinaryIOHandler::HasWriter(const KxWriteFxnBase& writer) const {
  return Holds(m_functors->writers.items, writer, std::string());
}

KxIterBase<KxReadFxnBase>* KxBinaryIOHandler::GetReaders() const {
  // The iterator points at the live vector, not at a snapshot.
  return new KxVectorPtrIter<KxReadFxnBase>(&HandOut().readers.items);
}

KxIterBase<KxWriteFxnBase>* KxBinaryIOHandler::GetWriters() const {
  return new KxVectorPtrIter<KxWriteFxnBase>(&HandOut().writers.items);
}

KxIterBase<KxWriteFxn<KxBaseData>>* KxBinaryIOHandler::GetTypedWriters() const {
  return new KxVectorPtrIter<KxWriteFxn<KxBaseData>>(&HandOut().typedWriters.items);
}

const KxReadFxnBase* KxBinaryIOHandler::FindReader(const char* tag, std::uint64_t typeId) const {
  const Functors& functors = *m_functors;
  // An empty index has to be caught here: its size minus one would wrap to a huge mask and the
  // loop would read a slot that does not exist.
  if (functors.readerIndex.empty()) return nullptr;
  const std::uint64_t key = ReaderKey(tag, typeId);
  const size_t mask = functors.readerIndex.size() - 1;
  for (size_t slot = key & mask; functors.readerIndex[slot].reader != 0; slot = (slot + 1) & mask) {
    // Comparing keys first spares the virtual calls and the string comparison for slots that
    // merely lie on the probe path.
    if (functors.readerIndex[slot].key != key) continue;
    const KxReadFxnBase* reader = functors.readers.items[functors.readerIndex[slot].reader - 1];
    if (reader->GetTypeId() == typeId && SameHandlerTag(reader->GetTag(), tag)) return reader;
  }
  // An empty slot proves absence, because entries are not removed singly and each was placed in
  // the first free slot from its key on.
  return nullptr;
}

const KxWriteFxnBase* KxBinaryIOHandler::FindWriter(std::uint64_t typeId) const {
  for (const KxWriteFxnBase* writer : m_functors->writers.items)
    if (writer->GetTypeId() == typeId) return writer;
  return nullptr;
}

const KxWriteFxn<KxBaseData>* KxBinaryIOHandler::FindTypedWriter(std::uint64_t typeId) const {
  const Functors& functors = *m_functors;
  for (size_t i = 0; i < functors.typedWriterIds.size(); ++i)
    if (functors.typedWriterIds[i] == typeId) return functors.typedWriters.items[i];
  return nullptr;
}

KXBReturn KxDefaultReader::ReadRecord(KxPlatform::kxistream& in, void*, size_t length, const KxBinaryIOHandler&) const {
  // The object is not touched, so an unknown record only moves the stream past its payload and
  // reading can go on.
  in.skip(static_cast<int64_t>(length));
  return KXBSuccess;
}

}  // namespace KxSystem
