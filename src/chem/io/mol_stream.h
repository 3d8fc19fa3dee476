// Molecule input and output streams: a format id, one flavour word per format, and the byte
// streams (file, standard stream, memory, gzip) that readers and writers work on.
#pragma once

#include <cstdint>
#include <deque>
#include <ostream>
#include <string>
#include <vector>

#include "chem/perception/conformer_merge.h"
#include "chem/io/format.h"
#include "chem/io/stream_handler_hooks.h"
#include "platform/byte_stream.h"

namespace KxPlatform {
class kxifstream;
class kxofstream;
class kxisstream;
class kxosstream;
class kxigzstream;
class kxogzstream;
}  // namespace KxPlatform

namespace KxSystem {
class KxBinaryIOHandler;
}

namespace KxChem {

class KxMolBase;

class kxmolstreambase {
 public:
  kxmolstreambase();
  kxmolstreambase(const kxmolstreambase&) = delete;
  kxmolstreambase& operator=(const kxmolstreambase&) = delete;

  virtual bool open(const char* path) = 0;
  virtual ~kxmolstreambase();
  virtual bool SetFormat(unsigned format) = 0;
  virtual bool SetFlavor(unsigned format, unsigned flavor) = 0;
  virtual void close();

  unsigned GetFormat() const { return m_format; }
  unsigned GetFlavor(unsigned format) const;
  bool GetGzip() const { return m_gzip; }
  // Column names of the CSV reader, kept from the header line of the file being read.
  std::vector<std::string>& GetCSVHeader() { return m_csvHeader; }

  // The stream's own KXB record handler, made and filled on first use. Needs the binary layer
  // in the library: without it the call is a programming error.
  KxSystem::KxBinaryIOHandler& GetBinaryIOHandler();

 protected:
  // Fills the handler anew (making it when there is none) for the given setup, which later
  // fills keep.
  void FillBinaryIOHandler(KxStreamHandlerSetup setup);
  // Fills it anew when default initializers were registered since it was filled; makes it when
  // there is none.
  void RefreshBinaryIOHandler();

  unsigned m_format = 0;
  unsigned m_flavor[KxFormat::MAXFORMAT] = {};
  bool m_gzip = false;
  std::vector<std::string> m_csvHeader;

 private:
  KxSystem::KxBinaryIOHandler* m_binaryHandler = nullptr;
  KxStreamHandlerSetup m_binarySetup = KxStreamHandlerSetup::kDefaults;
  unsigned m_binaryInitializers = 0;
};

class kxmolistream : public kxmolstreambase {
 public:
  // On standard input in SMILES, every readable format at its default flavour.
  kxmolistream();
  explicit kxmolistream(const char* path);
  ~kxmolistream() override;

  bool open(const char* path = nullptr) override;
  bool openstring(const void* data, size_t length);
  bool openstring(const std::string& text);
  void close() override;

  bool rewind();
  bool seek(int64_t position);
  // Where the next record starts: the first cached molecule's record, else the byte stream.
  int64_t tell();

  bool SetFormat(unsigned format) override;
  bool SetFlavor(unsigned format, unsigned flavor) override;
  // Makes the KXB handler when there is none, and fills it anew when default initializers were
  // registered since it was filled.
  kxmolistream& UpdateBinaryIOHandler();
  // The stream takes inner's ownership when owns is set.
  bool SetGzip(bool on, KxPlatform::kxistream* inner = nullptr, bool owns = false);

  // More molecules may come.
  explicit operator bool();
  // Nothing buffered, the source done (or given up, see EndSource) and no molecule cached.
  bool Exhausted();
  // Gives up the rest of the source: a reader that ran out of memory part way through a record
  // leaves the byte stream somewhere inside it, where no record is known to start. Molecules
  // already cached are still handed out; nothing more is read until the stream is opened or
  // sought again.
  void EndSource() { m_sourceEnded = true; }
  bool SourceEnded() const { return m_sourceEnded; }

  // The byte stream readers read from; never null.
  KxPlatform::kxistream& GetStream() { return *m_active; }
  // The next byte of the byte stream, consumed or left in place; -1 at the end of the input.
  int get() { return m_active->get(); }
  int peek() { return m_active->peek(); }
  // The path the stream was opened on; empty for standard input and strings.
  const std::string& GetFileName() const { return m_fileName; }

  void PushCachedMolecule(KxMolBase* mol, int64_t position);
  // Puts a molecule back in front of the cache, to be read next.
  void PushFrontCachedMolecule(KxMolBase* mol, int64_t position);
  KxMolBase* PopCachedMolecule();
  KxMolBase* PeekCachedMolecule() const;
  bool HasCachedMolecule() const { return !m_cache.empty(); }
  void ClearCache();

  // The stream owns the test.
  void SetConfTest(KxConfTestBase* test);
  KxConfTestBase& GetConfTest() { return *m_confTest; }

  unsigned GetErrorCount() const { return m_errors; }
  void CountError() { ++m_errors; }

  // What the stream reads, as messages name it: the quoted path, "a string" or "standard input".
  std::string GetSourceName() const;

  // Line readers count the lines they take, so that their messages can give line numbers:
  // the number of the line taken last, counted from the start of the source; 0 when unknown
  // (after a seek to anywhere but the start).
  void CountLine() { ++m_lines; }
  uint64_t GetLineNumber() const { return m_linesKnown ? m_lines : 0; }

  // True once, when the compressed data under the stream have been found damaged since the
  // source was opened: reports the damage with the source's name and the reason. The read
  // that met the damage fails; what was read before it stays good.
  bool ReportDamage();
  // Reports once per opened source that the stream's format has no reader.
  void ReportMissingReader();
  // The most bytes one record's text may take, 1 GB unless set: a record that needs more is
  // skipped and reported instead of being held whole (one line of a .smi.gz can unpack to more
  // memory than the machine has).
  static constexpr size_t kDefaultRecordLimit = size_t(1) << 30;
  void SetRecordLimit(size_t bytes) { m_recordLimit = bytes; }
  size_t GetRecordLimit() const { return m_recordLimit; }
  // A record's text is what the byte stream gives from here on: the read dispatch begins every
  // record, and a reader whose records are single lines of a longer read begins each line's.
  void BeginRecord();
  // The next line of the byte stream, as its getline gives it; false at the end, and false
  // after skipping a line that takes the record past the record limit, which is reported once
  // per record with the source's name. The record is then cut: its reader fails it and skips
  // to the next record (lines read after the cut are read without this function). A line there
  // is not memory enough to hold is skipped and cuts the record the same way.
  bool GetRecordLine(std::string& line);
  // The line the record was cut at when it is at most kCutLineKept bytes long, else empty: a
  // reader whose records end with a marker line tells from it whether the cut took the marker.
  static constexpr size_t kCutLineKept = 16;
  const std::string& GetCutLine() const { return m_cutLine; }
  // For a reader that takes bytes without holding them as one line (fixed line buffers, a byte
  // at a time): false, and the record cut as by GetRecordLine, once the record has taken more
  // than the limit.
  bool WithinRecordLimit() {
    // Inline: readers of fixed line buffers ask once a line.
    if (!m_recordCut && m_active->tell() - m_recordStart <= int64_t(m_recordLimit)) return true;
    return CutAtLimit();
  }
  // The record begun last was cut at the limit.
  bool RecordCut() const { return m_recordCut; }
  // Reports that a record of the source is longer than the record limit and is skipped.
  void ReportOverlongRecord();
  // Reports that there was not enough memory to read a record: the one at the position (the
  // molecule named by its title when it has one), skipped, or with the rest of the source when
  // that was given up.
  void ReportOutOfMemory(const std::string& title, int64_t position);

  // True the first time since the source was opened that a reader asks with this key: for a
  // message given once per file, however many molecules it holds.
  bool FirstReportOf(const char* key);

  // Counts a molecule handed out from the current source.
  void CountMolecule() { ++m_molecules; }
  // Once per source, when the source is done without having given a single molecule although
  // it holds more than white space (random bytes, another format under the extension): names
  // the source and the format it was read as. Standard input is only known to hold something
  // when a record of it failed.
  void ReportNothingRead();
  // Records that cannot be read (a failed molecule, a record too short for its fields) are
  // reported only for the first kReportedRecords of a source, so that a file in the wrong
  // format cannot flood the messages: true when this one is to be reported; the first one
  // over says that the rest are not.
  static constexpr unsigned kReportedRecords = 10;
  bool ReportUnreadableRecord();
  // Past that number the readers' own warnings about records are silenced too.
  bool RecordReportsCapped() const { return m_recordReports > kReportedRecords; }

 private:
  struct CachedMol {
    KxMolBase* mol;
    int64_t position;
  };

  void Init();
  void UseStandardInput();
  void DropActive();
  bool ReopenString();

  KxPlatform::kxistream* m_raw = nullptr;
  KxPlatform::kxisstream* m_string = nullptr;
  KxPlatform::kxigzstream* m_gzipStream = nullptr;
  KxPlatform::kxistream* m_active = nullptr;
  bool m_ownsActive = false;
  std::string m_text;  // what openstring was given, for rewinding and seeking a memory stream
  std::string m_fileName;
  // The source changed: counts and the once-only reports start again.
  void NewSource();

  std::deque<CachedMol> m_cache;
  KxConfTestBase* m_confTest = nullptr;
  unsigned m_errors = 0;
  uint64_t m_lines = 0;
  bool m_linesKnown = true;
  bool m_damageReported = false;
  bool m_missingReaderReported = false;
  bool m_nothingReadReported = false;
  bool m_memoryReported = false;
  bool m_sourceEnded = false;
  uint64_t m_molecules = 0;
  size_t m_recordLimit = kDefaultRecordLimit;
  int64_t m_recordStart = 0;
  bool m_recordCut = false;
  std::string m_cutLine;
  void CutRecord();
  bool CutAtLimit();
  std::vector<std::string> m_reportedOnce;
  unsigned m_recordReports = 0;
  bool SourceHoldsText();
};

class kxmolostream : public kxmolstreambase {
 public:
  // On standard output in SMILES, every writeable format at its default flavour.
  kxmolostream();
  explicit kxmolostream(const char* path);
  ~kxmolostream() override;

  bool open(const char* path = nullptr) override;
  bool openstring(bool gzip = false);
  void close() override;

  // A change to KXB (14) or KXZ (25) fills the KXB handler anew with plain or zstd-compressed
  // multi-conformer records first.
  bool SetFormat(unsigned format) override;
  bool SetFlavor(unsigned format, unsigned flavor) override;
  // As for input streams; the handler keeps the setup of the stream's format.
  kxmolostream& UpdateBinaryIOHandler();
  bool SetGzip(bool on, KxPlatform::kxostream* inner = nullptr, bool owns = false);

  // False once the byte stream has failed.
  explicit operator bool() const;
  // Whether there is a byte stream at all: a failed open can leave none.
  bool HasStream() const { return m_active != nullptr; }
  KxPlatform::kxostream& GetStream() { return *m_active; }

  // endl writes a line feed and flushes, ends one zero byte, flush flushes; any other
  // manipulator acts as endl.
  kxmolostream& operator<<(std::ostream& (*manip)(std::ostream&));

  // The text written since openstring; finishes the compressed data when gzip is on.
  std::string GetString();

 private:
  void Init();
  void DropActive();
  bool IsGlobal(KxPlatform::kxostream* s) const;

  KxPlatform::kxostream* m_raw = nullptr;
  KxPlatform::kxosstream* m_string = nullptr;
  KxPlatform::kxogzstream* m_gzipStream = nullptr;
  KxPlatform::kxostream* m_active = nullptr;
  bool m_ownsActive = false;
};

}  // namespace KxChem
