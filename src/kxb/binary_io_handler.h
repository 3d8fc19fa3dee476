// KxBinaryIOHandler: the registry of KXB record readers and writers that makes the format
// extensible.
//
// A handler owns private copies (CreateCopy) of every functor it is given; callers keep what
// they pass in. Registration order is lookup priority and nothing is ever sorted: reading a
// record for an object of class T takes the first reader with the record's name and T's id,
// writing an object of class T the first writer with T's id. Beside the lists it owns a default
// reader (skips a payload) and a default writer (writes nothing), and the typed writers of
// generic-data values. The handler reads and writes nothing itself.
//
// A handler serves one thread at a time and takes no locks. Iterators from GetReaders and its
// kin read the live lists: they stay valid only while the lists do not change.
#pragma once

#include <cstdint>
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
  // Deep copies: every functor copied in order; the copy outlives its source.
  KxBinaryIOHandler(const KxBinaryIOHandler& other);
  KxBinaryIOHandler& operator=(const KxBinaryIOHandler& other);
  ~KxBinaryIOHandler() override;

  // Empties the lists and installs fresh default functors.
  void Clear() override;
  KxBinaryIOHandler* CreateCopy() const override;

  bool AddReader(const KxReadFxnBase& reader, bool asDefault = false) override;
  bool AddWriter(const KxWriteFxnBase& writer, bool asDefault = false) override;
  KxReadFxnBase* GetDefaultReader() const override { return m_defaultReader; }
  KxWriteFxnBase* GetDefaultWriter() const override { return m_defaultWriter; }
  bool ReplaceReader(const KxReadFxnBase& reader, std::string name) override;
  bool ReplaceWriter(const KxWriteFxnBase& writer, std::string name) override;
  bool HasReader(const KxReadFxnBase& reader) const override;
  bool HasWriter(const KxWriteFxnBase& writer) const override;
  KxIterBase<KxReadFxnBase>* GetReaders() const override;
  KxIterBase<KxWriteFxnBase>* GetWriters() const override;
  bool AddTypedWriter(const KxWriteFxn<KxBaseData>& writer) override;
  KxIterBase<KxWriteFxn<KxBaseData>>* GetTypedWriters() const override;

  // The lookups of a record read and an object write, without an iterator: the first reader
  // whose tag is tag (byte for byte) and whose type id is typeId, the first writer of typeId;
  // null when there is none.
  const KxReadFxnBase* FindReader(const char* tag, std::uint64_t typeId) const;
  const KxWriteFxnBase* FindWriter(std::uint64_t typeId) const;
  // The first typed writer of generic-data values of typeId, without an iterator; null when none.
  const KxWriteFxn<KxBaseData>* FindTypedWriter(std::uint64_t typeId) const;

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
  void CopyFunctors(const KxBinaryIOHandler& other);
  void DeleteFunctors();
  // The reader index: every record read looks its reader up by tag and type id, among a
  // hundred readers in the standard set.
  void IndexReader(std::uint32_t position);
  void RebuildReaderIndex(size_t slots);

  struct ReaderSlot {
    std::uint64_t key = 0;
    // One more than the reader's position in m_readers; 0 for an empty slot.
    std::uint32_t reader = 0;
  };

  std::vector<KxReadFxnBase*> m_readers;
  // Open addressing, at most half full; for each tag and type id the first reader registered.
  std::vector<ReaderSlot> m_readerIndex;
  std::vector<KxWriteFxnBase*> m_writers;
  std::vector<KxWriteFxn<KxBaseData>*> m_typedWriters;
  // Their type ids, in the same order: a value of a type no typed writer takes (on nearly every
  // molecule written) asked each writer for its id by a virtual call.
  std::vector<std::uint64_t> m_typedWriterIds;
  KxReadFxnBase* m_defaultReader = nullptr;
  KxWriteFxnBase* m_defaultWriter = nullptr;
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
