// KxBinaryIOHandler: the registry of KXB record readers and writers that makes the format
// extensible.
//
// A handler owns private copies (CreateCopy) of every functor it is given by reference, and those
// it adopts; callers keep what they pass by reference. Registration order is lookup priority and
// nothing is ever sorted: reading a record for an object of class T takes the first reader with
// the record's name and T's id, writing an object of class T the first writer with T's id. Beside
// the lists it owns a default reader (skips a payload) and a default writer (writes nothing), and
// the typed writers of generic-data values. The handler reads and writes nothing itself.
//
// Copies of a handler share its lists until one of them changes its own, and the standard set
// (SetupDefaults) is made once per pair of feature masks (and display-style factories) for the
// process and kept, its functors shared by every handler it is registered in. Handing functors
// out to be changed (GetReaders, GetDefaultReader and their kin) first replaces every shared one
// with a private copy, and a handler that has handed functors out is copied deeply from then on.
// So no change through one handler reaches another, while filling a handler with the standard
// set and copying a filled one copy no functor. A functor found by FindReader and its kin stays
// good while the lists do not change; handing functors out counts as a change.
//
// A handler serves one thread at a time and takes no locks; handlers sharing functors may serve
// different threads, as the shared functors are only read. Iterators from GetReaders and its kin
// read the live lists: they stay valid only while the lists do not change.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kxb/record_functors.h"
#include "system/base.h"
#include "system/iter_base.h"

namespace KxSystem {

class KxBinaryIOHandlerBase : public KxBase {
  KX_TYPE_TEXT(KxBinaryIOHandlerBase, "KxSystem::KxBinaryIOHandlerBase");

 public:
  ~KxBinaryIOHandlerBase() override;

  // Registers a copy: appended to the list, or with asDefault in place of the default (the old
  // one deleted, the list untouched). A tag of 1024 characters or more is a programming error.
  virtual bool AddReader(const KxReadFxnBase& reader, bool asDefault = false) = 0;
  virtual bool AddWriter(const KxWriteFxnBase& writer, bool asDefault = false) = 0;
  // The owned defaults, not copies.
  virtual KxReadFxnBase* GetDefaultReader() const = 0;
  virtual KxWriteFxnBase* GetDefaultWriter() const = 0;
  // Puts a copy of the functor in the place of the first one of its type id whose tag is name,
  // or the functor's own tag when name is empty; false, and nothing changed, when none is.
  virtual bool ReplaceReader(const KxReadFxnBase& reader, std::string name) = 0;
  virtual bool ReplaceWriter(const KxWriteFxnBase& writer, std::string name) = 0;
  // Whether one with the same type id and tag is registered.
  virtual bool HasReader(const KxReadFxnBase& reader) const = 0;
  virtual bool HasWriter(const KxWriteFxnBase& writer) const = 0;
  // New iterators in registration order, owned by the caller.
  virtual KxIterBase<KxReadFxnBase>* GetReaders() const = 0;
  virtual KxIterBase<KxWriteFxnBase>* GetWriters() const = 0;
  virtual bool AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) = 0;
  virtual KxIterBase<KxWriteFxn<KxBaseData>>* GetTypedWriters() const = 0;
};

class KxBinaryIOHandler : public KxBinaryIOHandlerBase {
  KX_CLASS_IDENTITY(KxBinaryIOHandler, KxBinaryIOHandlerBase, "KxSystem::KxBinaryIOHandler")

 public:
  // No readers or writers: such a handler knows no record at all. The default initializers are
  // not run (RunDefaultInitializers).
  KxBinaryIOHandler();
  // The same functors in the same order (shared as above); the copy outlives its source.
  KxBinaryIOHandler(const KxBinaryIOHandler& other);
  KxBinaryIOHandler& operator=(const KxBinaryIOHandler& other);
  ~KxBinaryIOHandler() override;

  // Empties the lists and installs fresh default functors.
  void Clear() override;
  KxBinaryIOHandler* CreateCopy() const override;

  bool AddReader(const KxReadFxnBase& reader, bool asDefault = false) override;
  bool AddWriter(const KxWriteFxnBase& writer, bool asDefault = false) override;
  KxReadFxnBase* GetDefaultReader() const override { return HandOut().defaultReader.items[0]; }
  KxWriteFxnBase* GetDefaultWriter() const override { return HandOut().defaultWriter.items[0]; }
  bool ReplaceReader(const KxReadFxnBase& reader, std::string name) override;
  bool ReplaceWriter(const KxWriteFxnBase& writer, std::string name) override;
  bool HasReader(const KxReadFxnBase& reader) const override;
  bool HasWriter(const KxWriteFxnBase& writer) const override;
  KxIterBase<KxReadFxnBase>* GetReaders() const override;
  KxIterBase<KxWriteFxnBase>* GetWriters() const override;
  bool AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) override;
  KxIterBase<KxWriteFxn<KxBaseData>>* GetTypedWriters() const override;

  // AddReader, AddWriter (to the list) and AddTypedWriter for a functor made to be registered:
  // the functor itself is registered, not a copy.
  bool AdoptReader(std::unique_ptr<KxReadFxnBase> reader);
  bool AdoptWriter(std::unique_ptr<KxWriteFxnBase> writer);
  bool AdoptTypedWriter(std::unique_ptr<KxWriteFxn<KxBaseData>> writer);

  // The lookups of a record read and an object write, without an iterator: the first reader
  // whose tag is tag (byte for byte) and whose type id is typeId, the first writer of typeId;
  // null when there is none.
  const KxReadFxnBase* FindReader(const char* tag, std::uint64_t typeId) const;
  const KxWriteFxnBase* FindWriter(std::uint64_t typeId) const;
  // The first typed writer of generic-data values of typeId, without an iterator; null when none.
  const KxWriteFxn<KxBaseData>* FindTypedWriter(std::uint64_t typeId) const;
  // The default writer as a write uses it, handing out nothing to be changed.
  const KxWriteFxnBase& DefaultWriter() const { return *m_functors->defaultWriter.items[0]; }

  // Registers the typed writer and then the reader of generic-data values of type T under
  // tag ("KxBase" and a type name), each holding its own copy of the tag.
  template <class T>
  bool AddBaseKXBFunctors(const char* tag);

  // Runs every registered default initializer on the handler in table order, then once more
  // each that failed; one that fails again gives "Default Initializer failed during setup.".
  static void RunDefaultInitializers(KxBinaryIOHandler& handler);

  // Appends the standard record set under the default feature mask (handler_defaults.h), with
  // the multi-conformer records zstd-compressed for compress and zstd, gzip-compressed for
  // compress alone, plain otherwise. Always true.
  bool SetupDefaults(bool compress, bool zstd);
  // Appends the standard record set under a read and a write feature mask, each the text form
  // of a bit vector; a bit the text does not reach is clear. Nothing is replaced: filled twice,
  // the handler holds every functor twice and the first copies are the ones used. Always true.
  bool RegisterDefaults(const char* readMask, const char* writeMask);

 private:
  struct ReaderSlot {
    std::uint64_t key = 0;
    // One more than the reader's position in the readers; 0 for an empty slot.
    std::uint32_t reader = 0;
  };

  // Functors in registration order, each owned by the list or kept: one of a standard set that
  // is kept for the process and never changes.
  template <class Fxn>
  struct FunctorList {
    FunctorList() = default;
    // Copies of the owned functors; the kept ones are the same.
    FunctorList(const FunctorList& other);
    FunctorList& operator=(const FunctorList&) = delete;
    ~FunctorList();

    void Own(std::unique_ptr<Fxn> fxn);
    void Keep(Fxn* fxn);
    // The functor at a position replaced by one the list owns.
    void Set(size_t at, std::unique_ptr<Fxn> fxn);
    // Every kept functor replaced by an owned copy.
    void TakePrivate();

    // What lookups and iterators read.
    std::vector<Fxn*> items;
    std::vector<bool> owned;
  };

  // The lists and defaults.
  struct Functors {
    // The defaults alone.
    Functors();

    void AddReader(std::unique_ptr<KxReadFxnBase> reader, std::uint64_t key);
    // The reader index: every record read looks its reader up by tag and type id, among a
    // hundred readers in the standard set.
    void IndexReader(std::uint32_t position);
    // Room for at least slots entries, the entries kept; nothing when there is.
    void GrowReaderIndex(size_t slots);
    // Made anew from the readers, for a reader that may bear another tag than the one it replaced.
    void RebuildReaderIndex();

    FunctorList<KxReadFxnBase> readers;
    // The lookup key of each reader, by position: the index regrows without hashing tags again.
    std::vector<std::uint64_t> readerKeys;
    // Open addressing, at most half full; for each tag and type id the first reader registered.
    std::vector<ReaderSlot> readerIndex;
    FunctorList<KxWriteFxnBase> writers;
    FunctorList<KxWriteFxn<KxBaseData>> typedWriters;
    // Their type ids, in the same order: a value of a type no typed writer takes (on nearly every
    // molecule written) asked each writer for its id by a virtual call.
    std::vector<std::uint64_t> typedWriterIds;
    // The defaults, each the one functor of its list.
    FunctorList<KxReadFxnBase> defaultReader;
    FunctorList<KxWriteFxnBase> defaultWriter;
    // The standard sets appended, each with every tag and type id of its readers in the index
    // (until a reader is replaced).
    std::vector<const Functors*> wholeSets;
    // Set once functors may have been handed out to be changed: they are all owned, and the
    // block is never shared again.
    bool handedOut = false;
  };

  // The lists to change, copied first when they are shared.
  Functors& Own();
  // The same, for handing functors out: every kept functor replaced by an owned copy first.
  Functors& HandOut() const;
  // What a copy of a handler holding functors holds: the same, or copies once handed out.
  static std::shared_ptr<Functors> Share(const std::shared_ptr<Functors>& functors);
  // Appends the functors of a standard set's lists as kept ones: the set is never changed nor
  // destroyed.
  void AppendKept(const KxBinaryIOHandler& set);

  // Never null. Mutable: handing a functor out from a const handler takes it private first.
  mutable std::shared_ptr<Functors> m_functors;
};

// Used where no reader matches a record: tag "", type id 0; skips the payload and succeeds
// whether or not the skip did.
class KxDefaultReader : public KxReadFxnBase {
 public:
  const char* GetTag() const override { return ""; }
  std::uint64_t GetTypeId() const override { return 0; }
  KxReadFxnBase* CreateCopy() const override { return new KxDefaultReader; }
  KXBReturn ReadRecord(KxPlatform::kxistream& in, void* object, size_t length,
                       const KxBinaryIOHandler& handler) const override;
};

// Used where no writer matches an object: tag "", type id 0; writes nothing and succeeds.
class KxDefaultWriter : public KxWriteFxnBase {
 public:
  const char* GetTag() const override { return ""; }
  std::uint64_t GetTypeId() const override { return 0; }
  KxWriteFxnBase* CreateCopy() const override { return new KxDefaultWriter; }
  bool WriteObject(KxPlatform::kxostream& out, const void* object, const KxBinaryIOHandler& handler) const override {
    return true;
  }
};

}  // namespace KxSystem
