/*
 * Fetches single molecules out of a file by index. SetIndex opens the file and stores the record
 * offsets; GetMolecule then goes through GetOffset, which checks range and deletion, and
 * ReadRecord, which copies the bytes between two neighbouring offsets, to Parse, which hands them
 * to the calling thread's stream. That path leaves the file, offsets, format and deletion marks
 * unchanged. Failures come back as false, and the public GetMolecule turns exceptions into
 * warnings and false as well.
 */
#include "chem/io/mol_database.h"

#include <sys/stat.h>

#include <algorithm>
#include <exception>
#include <new>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_base.h"
#include "platform/file_stream.h"
#include "system/bit_vector.h"
#include "system/error_handler.h"
#include "system/thread_local.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

// Bit 63 of a stored offset is a flag, so both ends of a record are masked before any arithmetic:
// 22 with the mark set still means byte 22.
constexpr uint64_t kOffsetMark = uint64_t(1) << 63;
constexpr size_t kShownRecordBytes = 64;
// The largest single read, 1 GiB, which fits the int32_t that holds the length: a record of 3 GiB
// takes three rounds in ReadRecord.
constexpr int32_t kReadChunk = 1 << 30;

// At most the first 64 bytes of a record, printable ASCII as it stands and anything else as
// \xHH, so that a message never carries control bytes or an unbounded text.
std::string ShownRecord(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string shown;
  const size_t n = std::min(bytes.size(), kShownRecordBytes);
  for (size_t i = 0; i < n; ++i) {
    // A plain char may be negative and would index digits out of bounds; as unsigned, byte 0xE9
    // comes out as \xe9.
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // Doubled, so that a backslash in the record cannot be mistaken for the start of an escape
    // written here.
    if (c == '\\') {
      shown += "\\\\";
    } else if (c >= 32 && c < 127) {
      shown += char(c);
    } else {
      shown += "\\x";
      shown += digits[c >> 4];
      shown += digits[c & 0xF];
    }
  }
  if (bytes.size() > n) shown += "...";
  return shown;
}

}  // namespace

// The state behind KxMolDatabase. The copy constructor leaves out m_streams, so a copy parses
// through streams of its own.
class KxMolDatabaseImpl {
 public:
  KxMolDatabaseImpl() = default;
  // The copy reads the same file through a descriptor of its own.
  KxMolDatabaseImpl(const KxMolDatabaseImpl& other)
      : m_file(other.m_file ? new KxPlatform::kxifstream(*other.m_file) : nullptr),
        m_endOffset(other.m_endOffset),
        m_format(other.m_format),
        m_flavor(other.m_flavor),
        m_csvHeader(other.m_csvHeader),
        m_deleted(other.m_deleted),
        m_offsets(other.m_offsets) {}
  ~KxMolDatabaseImpl() { Clear(); }

  // Format and flavour go to 0, not back to the KXB defaults of a new object, so a cleared
  // database differs from a fresh one until SetIndex succeeds.
  void Clear() {
    m_file.reset();
    m_endOffset = 0;
    m_format = 0;
    m_flavor = 0;
    m_csvHeader.clear();
    m_deleted = KxSystem::KxBitVector(0);
    m_offsets.clear();
  }

  // The checks and the open come before the first member changes, which is what keeps the old
  // index intact on refusal. The deleted marks belong to the old index and are dropped; the CSV
  // header is kept. The offsets are not examined here: ReadRecord finds bad ones when they are
  // used.
  bool SetIndex(const std::string& path, std::vector<uint64_t> offsets, uint64_t endOffset, unsigned format,
                unsigned flavor) {
    if (!KxIsReadableFormat(format)) {
      KxWarning("Unable to set unknown read format (%s) in KxMolDatabase", KxGetFormatName(format));
      return false;
    }
    if (!KxIsValidIFlavor(format, flavor)) {
      KxWarning("Unknown flavor (%d) for format (%d) in set iflavor.", static_cast<int>(flavor),
                static_cast<int>(format));
      return false;
    }
    std::unique_ptr<KxPlatform::kxifstream> file(new KxPlatform::kxifstream());
    if (!file->open(path.c_str())) {
      KxWarning("Unable to open \"%s\" for reading molecules.", path.c_str());
      return false;
    }
    m_file = std::move(file);
    m_offsets = std::move(offsets);
    m_endOffset = endOffset;
    m_format = format;
    m_flavor = flavor;
    m_deleted = KxSystem::KxBitVector(0);
    return true;
  }

  unsigned NumMolecules() const { return static_cast<unsigned>(m_offsets.size()); }

  // m_deleted starts without bits and is not sized to the index, so this relies on the bit vector
  // answering false past its end.
  bool IsDeleted(unsigned index) const { return m_deleted.IsBitOn(index); }

  void MarkDeleted(unsigned index, bool deleted) {
    if (index >= NumMolecules()) return;
    if (deleted)
      m_deleted.SetBitOn(index);
    else
      m_deleted.SetBitOff(index);
  }

  bool GetOffset(unsigned index, uint64_t& offset) const {
    if (index >= NumMolecules()) {
      KxWarning("Molecule index out of range (%d), should be less than (%lu)", static_cast<int>(index),
                static_cast<unsigned long>(m_offsets.size()));
      return false;
    }
    if (IsDeleted(index)) return false;
    offset = m_offsets[index] & ~kOffsetMark;
    return true;
  }

  bool ReadRecord(unsigned index, std::string& bytes) const {
    uint64_t start = 0;
    if (!GetOffset(index, start)) return false;
    // GetOffset has already shown that index is in range. With offsets 12, 22 (marked) and 32 and
    // an end of 44, record 1 covers bytes 22 to 32 and record 2, having no successor, ends at 44.
    const uint64_t end = index + 1 == NumMolecules() ? m_endOffset : m_offsets[index + 1] & ~kOffsetMark;
    // Offsets out of order wrap in the subtraction and turn negative in the cast: a start of 6 and
    // an end of 0 give -6.
    const int64_t size = static_cast<int64_t>(end - start);
    if (size < 0) {
      KxWarning("Molecule (%u) size is corrupted (%lld)", index, static_cast<long long>(size));
      return false;
    }
    // A record beyond the file's end (the file shrank, or the index is wrong) is refused before
    // room for it is made.
    struct stat info;
    if (!m_file || ::fstat(m_file->descriptor(), &info) != 0 || end > static_cast<uint64_t>(info.st_size)) {
      WarnStale(index);
      return false;
    }
    bytes.resize(static_cast<size_t>(size));
    // A record of zero bytes skips the loop and succeeds; it is openstring, called by Parse, that
    // refuses it.
    for (uint64_t done = 0; done < uint64_t(size);) {
      const int32_t n = static_cast<int32_t>(std::min<uint64_t>(uint64_t(size) - done, kReadChunk));
      if (m_file->pread(&bytes[done], n, start + done) != n) {
        WarnStale(index);
        return false;
      }
      done += uint64_t(n);
    }
    return true;
  }

  bool GetMolecule(KxMolBase& mol, unsigned index) {
    std::string bytes;
    if (!ReadRecord(index, bytes)) return false;
    const bool ok = Parse(mol, bytes);
    // Set after the parse, so that nothing a reader does to the molecule's data can remove the
    // tag. An exception from Parse skips it.
    mol.SetData<unsigned>(KxTagMolDatabaseIndex, index);
    return ok;
  }

  std::unique_ptr<KxPlatform::kxifstream> m_file;
  uint64_t m_endOffset = 0;
  unsigned m_format = KxFormat::KXB;
  unsigned m_flavor = KxGetDefaultIFlavor(KxFormat::KXB);
  std::vector<std::string> m_csvHeader;
  KxSystem::KxBitVector m_deleted{0};
  std::vector<uint64_t> m_offsets;

 private:
  static void WarnStale(unsigned index) {
    KxWarning("KxMolDatabase failed to read all the data for index (%u), stale file handle?", index);
  }

  // The thread's stream is reused from call to call and still holds the settings of its last
  // record, so source, format and flavour are set again each time.
  bool Parse(KxMolBase& mol, const std::string& bytes) {
    kxmolistream& in = *m_streams.Get();
    if (!in.openstring(bytes)) {
      KxWarning("Unable to kxmolistream::openstring on: %s", ShownRecord(bytes).c_str());
      return false;
    }
    // Without a readable format the stream would keep reading in whatever format it had.
    if (!KxIsReadableFormat(m_format)) {
      KxWarning("Input molecule format not correctly defined.");
      return false;
    }
    // Must follow openstring, which clears the stream's CSV header.
    if (m_format == KxFormat::CSV) in.GetCSVHeader() = m_csvHeader;
    if (!in.SetFormat(m_format) || !in.SetFlavor(m_format, m_flavor)) return false;
    return KxReadMolecule(in, mol);
  }

  KxPlatform::KxThreadLocal<kxmolistream> m_streams;
};

KxMolDatabase::KxMolDatabase() : m_impl(new KxMolDatabaseImpl()) {}

KxMolDatabase::KxMolDatabase(const KxMolDatabase& other)
    : KxBase(other), m_impl(new KxMolDatabaseImpl(*other.m_impl)) {}

KxMolDatabase::~KxMolDatabase() = default;

void KxMolDatabase::Clear() {
  KxBase::Clear();
  m_impl->Clear();
}

KxMolDatabase* KxMolDatabase::CreateCopy() const { return new KxMolDatabase(*this); }

bool KxMolDatabase::GetMolecule(KxMolBase& mol, unsigned index) {
  // Record sizes come from the index, so memory can run out here. bad_alloc derives from
  // std::exception and has to be caught first to get its own message.
  try {
    return m_impl->GetMolecule(mol, index);
  } catch (const std::bad_alloc&) {
    KxWarning("Not enough memory for KxMolDatabase::GetMolecule to retrieve index %u", index);
  } catch (const std::exception& e) {
    KxWarning("KxMolDatabase::GetMolecule(): %s", e.what());
  }
  return false;
}

bool KxMolDatabase::SetIndex(const std::string& path, std::vector<uint64_t> offsets, uint64_t endOffset,
                             unsigned format, unsigned flavor) {
  return m_impl->SetIndex(path, std::move(offsets), endOffset, format, flavor);
}

void KxMolDatabase::SetCSVHeader(std::vector<std::string> header) { m_impl->m_csvHeader = std::move(header); }

void KxMolDatabase::MarkDeleted(unsigned index, bool deleted) { m_impl->MarkDeleted(index, deleted); }

bool KxMolDatabase::IsDeleted(unsigned index) const { return m_impl->IsDeleted(index); }

unsigned KxMolDatabase::NumMolecules() const { return m_impl->NumMolecules(); }

unsigned KxMolDatabase::GetReadFormat() const { return m_impl->m_format; }

unsigned KxMolDatabase::GetReadFlavor() const { return m_impl->m_flavor; }

}  // namespace KxChem
