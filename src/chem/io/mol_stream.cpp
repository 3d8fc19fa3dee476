/*
 * Implements the molecule input and output streams over the platform's byte streams. Bytes pass
 * through m_active, which points at the raw file or standard stream, an in-memory string, a stream
 * handed in, or a gzip layer over one of these; open, openstring, SetGzip and close repoint it,
 * and m_ownsActive says whether it must be deleted. On input, molecules read ahead wait in a cache
 * that is dropped when source or position changes, and GetRecordLine measures its limit from the
 * last BeginRecord. On output, the gzip layer is detached before the stream beneath it changes.
 */
#include "chem/io/mol_stream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <sys/stat.h>

#include "chem/model/mol_base.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "platform/io_error.h"
#include "platform/memory_stream.h"
#include "platform/standard_streams.h"
#include "system/error_handler.h"

namespace KxChem {

using KxPlatform::kxerr;
using KxPlatform::kxifstream;
using KxPlatform::kxigzstream;
using KxPlatform::kxin;
using KxPlatform::kxisstream;
using KxPlatform::kxistream;
using KxPlatform::kxofstream;
using KxPlatform::kxogzstream;
using KxPlatform::kxosstream;
using KxPlatform::kxostream;
using KxPlatform::kxout;
using KxSystem::KxWarning;

// ---- kxmolstreambase ----

kxmolstreambase::kxmolstreambase() = default;

kxmolstreambase::~kxmolstreambase() {
  // The handler came from the hooks' make, so it goes back through their free and not through
  // delete.
  if (m_binaryHandler) KxGetStreamHandlerHooks().free(m_binaryHandler);
}

// The handler is made on first use, so a stream that never needs it does not need the hooks
// either.
KxSystem::KxBinaryIOHandler& kxmolstreambase::GetBinaryIOHandler() {
  if (!m_binaryHandler) FillBinaryIOHandler(m_binarySetup);
  return *m_binaryHandler;
}

// Makes the handler if there is none and fills it. The setup and the number of initializers are
// remembered so that RefreshBinaryIOHandler can repeat the same filling when that number has
// changed.
void kxmolstreambase::FillBinaryIOHandler(KxStreamHandlerSetup setup) {
  const KxStreamHandlerHooks hooks = KxGetStreamHandlerHooks();
  if (!hooks.make || !hooks.free || !hooks.fill || !hooks.initializerCount)
    KxSystem::KxError("Molecule streams need the KXB layer, which this library lacks.");
  m_binarySetup = setup;
  if (!m_binaryHandler) m_binaryHandler = hooks.make();
  m_binaryInitializers = hooks.initializerCount();
  hooks.fill(*m_binaryHandler, setup);
}

void kxmolstreambase::RefreshBinaryIOHandler() {
  if (!m_binaryHandler) {
    FillBinaryIOHandler(m_binarySetup);
    return;
  }
  const KxStreamHandlerHooks hooks = KxGetStreamHandlerHooks();
  // An unchanged count leaves the handler as it is, with whatever was put into it since.
  if (hooks.initializerCount() != m_binaryInitializers) FillBinaryIOHandler(m_binarySetup);
}

void kxmolstreambase::close() { m_csvHeader.clear(); }

unsigned kxmolstreambase::GetFlavor(unsigned format) const {
  if (format >= KxFormat::MAXFORMAT) {
    KxWarning("format (%d) is larger than KxFormat::MAXFORMAT", static_cast<int>(format));
    return 0;
  }
  return m_flavor[format];
}

// ---- kxmolistream ----

kxmolistream::kxmolistream() { Init(); }

kxmolistream::kxmolistream(const char* path) {
  Init();
  open(path);
}

void kxmolistream::Init() {
  m_raw = new kxifstream();
  m_active = m_raw;
  m_confTest = new KxDefaultConfTest;
  // Without a path, open trades the file stream made above for standard input. m_raw and m_active
  // must be set by now, because UseStandardInput compares them and deletes the old m_raw.
  open(nullptr);
  SetFormat(KxFormat::SMI);
  // Id order, with 25 after 26.
  static const unsigned order[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 14, 15, 17,
                                   18, 19, 20, 22, 23, 24, 26, 25, 27};
  for (unsigned f : order) SetFlavor(f, KxGetDefaultIFlavor(f));
}

kxmolistream::~kxmolistream() {
  // Runs first, while the streams it detaches and closes still exist. It also replaces standard
  // input by a private file stream.
  close();
  delete m_gzipStream;
  delete m_string;
  if (m_raw != &kxin) delete m_raw;
  // SetGzip raises the flag just for a stream that is neither m_raw nor m_string, so neither is
  // deleted twice.
  if (m_ownsActive) delete m_active;
  ClearCache();
  delete m_confTest;
}

void kxmolistream::DropActive() {
  if (m_ownsActive) delete m_active;
  m_ownsActive = false;
  m_active = m_raw;
}

// The gzip layer is detached and m_active moved over before m_raw is deleted, as both may still
// point at it.
void kxmolistream::UseStandardInput() {
  if (m_raw == &kxin) return;
  if (m_gzipStream) m_gzipStream->detach();
  if (m_active == m_raw) m_active = &kxin;
  delete m_raw;
  m_raw = &kxin;
}

namespace {

bool IsDirectory(const char* path) {
  struct stat info;
  return ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string kxmolistream::GetSourceName() const {
  if (!m_fileName.empty()) return "\"" + m_fileName + "\"";
  return m_text.empty() ? "standard input" : "a string";
}

// Resets the counters and the once-only flags, so that a new source can give its own warnings even
// if the previous one already gave the same.
void kxmolistream::NewSource() {
  m_recordStart = 0;
  m_recordCut = false;
  m_lines = 0;
  m_linesKnown = true;
  m_damageReported = false;
  m_missingReaderReported = false;
  m_nothingReadReported = false;
  m_memoryReported = false;
  m_sourceEnded = false;
  m_molecules = 0;
  m_recordReports = 0;
  m_reportedOnce.clear();
}

// Keys are compared by their text, not by address, and NewSource empties the list.
bool kxmolistream::FirstReportOf(const char* key) {
  for (const std::string& k : m_reportedOnce)
    if (k == key) return false;
  m_reportedOnce.emplace_back(key);
  return true;
}

namespace {

// Whether the bytes of a stream hold anything but white space; the first megabyte decides.
bool HoldsText(kxistream& raw, bool gzip) {
  kxigzstream unpacked(&raw, false);
  kxistream& bytes = gzip ? static_cast<kxistream&>(unpacked) : raw;
  for (unsigned n = 0; n < (1u << 20); ++n) {
    const int c = bytes.get();
    if (c < 0) return false;
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return true;
  }
  // A whole megabyte of white space counts as text: the scan stops there instead of reading a huge
  // source to its end.
  return true;
}

}  // namespace

// Files and strings are scanned through a second stream, so the position of the one being read
// does not move. Standard input cannot be read twice, so there the answer rests on m_errors.
bool kxmolistream::SourceHoldsText() {
  if (!m_fileName.empty()) {
    kxifstream file;
    return file.open(m_fileName.c_str()) && HoldsText(file, m_gzip);
  }
  if (!m_text.empty()) {
    kxisstream text;
    return text.open(m_text.data(), m_text.size(), false) && HoldsText(text, m_gzip);
  }
  return m_errors > 0;
}

void kxmolistream::BeginRecord() {
  m_recordStart = m_active->tell();
  m_recordCut = false;
}

// The flag limits the report to one per record; BeginRecord lowers it again.
void kxmolistream::CutRecord() {
  if (m_recordCut) return;
  m_recordCut = true;
  ReportOverlongRecord();
}

// Gives the next line of the current record within m_recordLimit. False means the input ended or
// the record was cut; m_recordCut tells the two apart, and line is then empty.
bool kxmolistream::GetRecordLine(std::string& line) {
  line.clear();
  if (m_recordCut) return false;
  // After a seek back before the record's start (a header line read again) nothing is taken.
  const int64_t used = m_active->tell() - m_recordStart;
  // With a limit of 1000 and 990 bytes used, room is 10. From 1000 bytes on it is 0, tested first
  // because the unsigned subtraction would wrap.
  const size_t room = used <= 0 ? m_recordLimit
                                : (uint64_t(used) < m_recordLimit ? m_recordLimit - size_t(used) : 0);
  // A short line is read whole even where it does not fit, so that a cut at a record's end
  // marker still shows the marker.
  bool over = false;
  try {
    if (!m_active->appendline(line, std::max(room, kCutLineKept), over)) return false;
  } catch (const std::bad_alloc&) {
    // The rest of the line is passed over unheld, so that the reader skips from its end as
    // from a record cut at the limit.
    std::string().swap(line);
    m_active->skipline();
    m_cutLine.clear();
    // Set directly, not through CutRecord, which would report a record over the limit instead of a
    // lack of memory.
    m_recordCut = true;
    ReportOutOfMemory(std::string(), m_recordStart);
    return false;
  }
  if (!over && line.size() <= room) return true;
  m_cutLine.clear();
  // A line read whole is kept in m_cutLine, where the reader can look for an end marker. One that
  // went over the bound is incomplete and leaves m_cutLine empty.
  if (!over) m_cutLine.swap(line);
  line.clear();
  CutRecord();
  return false;
}

// Cuts the current record without reading a line. The result is false in either case, and a record
// already cut keeps its m_cutLine.
bool kxmolistream::CutAtLimit() {
  if (m_recordCut) return false;
  m_cutLine.clear();
  CutRecord();
  return false;
}

void kxmolistream::ReportOverlongRecord() {
  if (ReportUnreadableRecord())
    KxWarning("A record of %s is longer than the limit of %zu bytes on one record's text: it is skipped.",
              GetSourceName().c_str(), m_recordLimit);
}

void kxmolistream::ReportOutOfMemory(const std::string& title, int64_t position) {
  // Raised before the quota is asked, so that ReportNothingRead stays quiet even when this warning
  // is suppressed.
  m_memoryReported = true;
  if (!ReportUnreadableRecord()) return;
  const std::string record = title.empty() ? "the record" : "molecule \"" + title + "\"";
  KxWarning("Not enough memory to read %s at byte %lld of %s in %s format: %s.", record.c_str(),
            static_cast<long long>(position), GetSourceName().c_str(), KxGetFormatName(m_format),
            m_sourceEnded ? "it and the rest of the source are not read" : "it is skipped");
}

// Speaks up when a source gave no molecule and no earlier warning already accounts for that.
void kxmolistream::ReportNothingRead() {
  if (m_format == 0 || m_molecules != 0 || m_nothingReadReported || m_missingReaderReported || m_damageReported ||
      m_memoryReported)
    return;
  // Raised before the scan, so that a source is scanned at most once for this report.
  m_nothingReadReported = true;
  if (!SourceHoldsText()) return;
  KxWarning("Nothing in %s reads as %s: no molecule read.", GetSourceName().c_str(), KxGetFormatName(m_format));
}

// Says whether one more record may be reported. Were kReportedRecords 3, calls one to three would
// give true, the fourth would print the closing notice, and later ones would return at the first
// test.
bool kxmolistream::ReportUnreadableRecord() {
  if (m_recordReports > kReportedRecords) return false;
  if (++m_recordReports <= kReportedRecords) return true;
  KxWarning("Further unreadable records of %s are counted but not reported.",
            GetSourceName().c_str());
  return false;
}

bool kxmolistream::ReportDamage() {
  // The gzip stream must be the active one: a layer left over from an earlier source says nothing
  // about this one. True is returned just once per source or seek.
  if (m_damageReported || !m_gzipStream || m_active != m_gzipStream || !m_gzipStream->Failed())
    return false;
  m_damageReported = true;
  KxWarning("Damaged compressed data in %s (%s): the molecule being read is dropped.",
            GetSourceName().c_str(), m_gzipStream->FailureReason().c_str());
  return true;
}

void kxmolistream::ReportMissingReader() {
  if (m_missingReaderReported) return;
  m_missingReaderReported = true;
  KxWarning("No reader for the %s format is built into this library: nothing is read from %s.",
            KxGetFormatName(m_format), GetSourceName().c_str());
}

// Null, "-" and a path that is a bare extension stand for standard input; the bare extension still
// chooses the format. On failure m_fileName stays empty.
bool kxmolistream::open(const char* path) {
  m_csvHeader.clear();
  ClearCache();
  // The memory stream may still point into the text.
  if (m_string) m_string->reset();
  KxPlatform::KxKeepSpareStreamBlock(m_text);
  m_fileName.clear();
  if (m_gzipStream) m_gzipStream->detach();
  bool realPath = path && std::strcmp(path, "-") != 0 && !KxIsBareExtension(path);
  NewSource();
  if (realPath) {
    if (m_raw == &kxin) {
      // The new file stream becomes active in SetGzip or DropActive below; until then m_active
      // must not keep pointing at standard input.
      if (m_active == m_raw) m_active = nullptr;
      m_raw = new kxifstream();
    } else {
      m_raw->close();
    }
    // Tested beforehand because POSIX lets a directory be opened for reading and fails just the
    // reads.
    if (IsDirectory(path)) {
      DropActive();
      KxWarning("Unable to open \"%s\" for reading molecules: it is a directory.", path);
      return false;
    }
    // An extension without a readable format draws a warning and leaves the former format in
    // place; the file is opened all the same.
    SetFormat(KxGetFileFormat(KxGetFileExtension(path)));
    if (!m_raw->open(path)) {
      DropActive();
      KxWarning("Unable to open \"%s\" for reading molecules.", path);
      return false;
    }
    m_fileName = path;
  } else {
    UseStandardInput();
    SetFormat(path && KxIsBareExtension(path) ? KxGetFileFormat(KxGetFileExtension(path)) : KxFormat::SMI);
  }
  bool gzip = KxHasGzipExtension(path);
  // Passing m_raw makes SetGzip rebuild the chain even when the switch itself has not changed.
  if (!SetGzip(gzip, m_raw, false)) {
    if (gzip)
      KxWarning("Unable to open %s as gzipped stream.", path ? path : "");
    else
      KxWarning("Unable to disable gzip output.");
    return false;
  }
  if (m_active->eof() && m_active != &kxin) {
    KxWarning("Unable to open \"%s\" for reading molecules.", path ? path : "");
    return false;
  }
  return true;
}

// Without inner, the current source is kept: the stream under the gzip layer if that is active,
// else m_active itself. With inner, that stream becomes the source whatever the switch was before.
bool kxmolistream::SetGzip(bool on, kxistream* inner, bool owns) {
  if (on == m_gzip && !inner) return true;
  m_gzip = on;
  if (!inner) {
    if (m_active == m_gzipStream && m_gzipStream) {
      inner = m_gzipStream->inner();
    } else {
      inner = m_active;
      owns = m_ownsActive;
    }
    if (!inner) inner = m_raw;
  }
  // The old stream is deleted unless it is about to serve as the inner one.
  if (m_ownsActive && m_active != inner) delete m_active;
  m_ownsActive = false;
  m_active = nullptr;
  delete m_gzipStream;
  m_gzipStream = nullptr;
  if (on) {
    m_gzipStream = new kxigzstream(inner, owns);
    m_active = m_gzipStream;
  } else {
    m_active = inner;
    m_ownsActive = owns && inner != m_raw && inner != m_string;
  }
  return true;
}

bool kxmolistream::openstring(const void* data, size_t length) {
  m_csvHeader.clear();
  ClearCache();
  m_fileName.clear();
  if (!m_string) m_string = new kxisstream();
  // Empty input is refused, silently for length 0 and with a warning for a null pointer with a
  // length. The former header, cache and file name are gone by then.
  if (!data || length == 0) {
    m_string->reset();
    if (length != 0) KxWarning("Unable to open kxmolistream string from buffer");
    return false;
  }
  // One copy of the caller's bytes, read in place as a rewind reads it, in the thread's spare
  // block when it holds them.
  KxPlatform::KxHoldStreamBytes(m_text, length);
  m_text.assign(static_cast<const char*>(data), length);
  // The stream reads inside m_text, so m_text must not change until m_string is reset or opened
  // again.
  if (!m_string->open(m_text.data(), m_text.size(), false)) {
    KxWarning("Unable to open kxmolistream string from buffer");
    return false;
  }
  NewSource();
  if (m_ownsActive) delete m_active;
  m_ownsActive = false;
  // The switch is carried over from the previous source: with it on, the bytes are taken as
  // compressed.
  if (m_gzip) {
    if (!m_gzipStream) m_gzipStream = new kxigzstream();
    if (!m_gzipStream->attach(m_string, false)) {
      m_active = m_raw;
      KxWarning("Unable to open kxmolistream string as gzipped stream.");
      return false;
    }
    m_active = m_gzipStream;
  } else {
    m_active = m_string;
  }
  return true;
}

bool kxmolistream::openstring(const std::string& text) { return openstring(text.data(), text.size()); }

void kxmolistream::close() {
  kxmolstreambase::close();
  ClearCache();
  if (m_gzipStream) m_gzipStream->detach();
  if (m_raw == &kxin) {
    // Standard input stays open for everyone else.
    kxistream* fresh = new kxifstream();
    // m_active follows to the new stream, so that closing never leaves it on standard input.
    if (m_active == m_raw) m_active = fresh;
    m_raw = fresh;
  } else {
    m_raw->close();
  }
  if (m_string) m_string->close();
  KxPlatform::KxKeepSpareStreamBlock(m_text);
  m_fileName.clear();
  // Closed but still owned: a later open or openstring, or the destructor, deletes it.
  if (m_ownsActive) {
    m_active->close();
  }
}

// Starts the held text again from its first byte. With gzip active the layer is attached anew, so
// unpacking restarts as well. False when the active stream does not read the text.
bool kxmolistream::ReopenString() {
  if (m_text.empty() || !m_string) return false;
  if (!m_string->open(m_text.data(), m_text.size(), false)) return false;
  if (m_active == m_gzipStream && m_gzipStream) return m_gzipStream->attach(m_string, false);
  return m_active == m_string;
}

bool kxmolistream::rewind() {
  bool ok = seek(0);
  // The header line will be read again from the start; a plain seek keeps the header.
  m_csvHeader.clear();
  return ok;
}

// Cached molecules come from the old position and are dropped. The line count can be known just
// after a seek to 0, since the number of lines before another position has not been counted.
bool kxmolistream::seek(int64_t position) {
  ClearCache();
  m_sourceEnded = false;
  m_lines = 0;
  m_linesKnown = position == 0;
  m_damageReported = false;
  bool onString = !m_text.empty() &&
                  (m_active == m_string || (m_active == m_gzipStream && m_gzipStream->inner() == m_string));
  if (!onString) return m_active->seek(position);
  // Memory streams are read again from their start.
  if (position < 0 || !ReopenString()) return false;
  // Skips on the active stream, so with gzip on the position counts unpacked bytes.
  return m_active->skip(position);
}

int64_t kxmolistream::tell() {
  // The byte stream has run ahead of the caller while molecules wait, so the position stored with
  // the next one is given.
  if (!m_cache.empty()) return m_cache.front().position;
  return m_active->tell();
}

bool kxmolistream::SetFormat(unsigned format) {
  if (KxIsReadableFormat(format)) {
    // Another format may lack a reader too, and that deserves a warning of its own.
    if (format != m_format) m_missingReaderReported = false;
    m_format = format;
    return true;
  }
  // Held as a string so that the message does not depend on the first name surviving the second
  // KxGetFormatName call.
  std::string now = KxGetFormatName(m_format);
  KxWarning("Unable to set unknown read format (%s) in input stream, using existing format (%s)",
            KxGetFormatName(format), now.c_str());
  return false;
}

bool kxmolistream::SetFlavor(unsigned format, unsigned flavor) {
  if (!KxIsReadableFormat(format)) {
    KxWarning("Unknown file format (%d) in set iflavor.", static_cast<int>(format));
    return false;
  }
  if (!KxIsValidIFlavor(format, flavor)) {
    KxWarning("Unknown flavor (%d) for format (%d) in set iflavor.", static_cast<int>(flavor),
              static_cast<int>(format));
    return false;
  }
  // Flavours are stored per format, so one can be set before SetFormat selects that format.
  m_flavor[format] = flavor;
  return true;
}

kxmolistream::operator bool() {
  // With the last molecule read ahead, the byte stream is at its end but the cache is not empty,
  // and the stream still counts as good.
  return m_format != 0 && ((!m_sourceEnded && !m_active->eof()) || !m_cache.empty());
}

bool kxmolistream::Exhausted() { return (m_sourceEnded || m_active->eof()) && m_cache.empty(); }

// The cache takes the molecule over: ClearCache deletes what is left in it, while
// PopCachedMolecule passes ownership to its caller and PeekCachedMolecule does not.
void kxmolistream::PushCachedMolecule(KxMolBase* mol, int64_t position) { m_cache.push_back({mol, position}); }

void kxmolistream::PushFrontCachedMolecule(KxMolBase* mol, int64_t position) {
  m_cache.push_front({mol, position});
}

KxMolBase* kxmolistream::PopCachedMolecule() {
  if (m_cache.empty()) return nullptr;
  KxMolBase* mol = m_cache.front().mol;
  m_cache.pop_front();
  return mol;
}

KxMolBase* kxmolistream::PeekCachedMolecule() const { return m_cache.empty() ? nullptr : m_cache.front().mol; }

void kxmolistream::ClearCache() {
  for (CachedMol& c : m_cache) delete c.mol;
  m_cache.clear();
}

void kxmolistream::SetConfTest(KxConfTestBase* test) {
  // The stream owns the test. Setting the current one again is ignored, as it would otherwise be
  // deleted and then used.
  if (!test || test == m_confTest) return;
  delete m_confTest;
  m_confTest = test;
}

kxmolistream& kxmolistream::UpdateBinaryIOHandler() {
  RefreshBinaryIOHandler();
  return *this;
}

// ---- kxmolostream ----

kxmolostream::kxmolostream() { Init(); }

kxmolostream::kxmolostream(const char* path) {
  Init();
  open(path);
}

void kxmolostream::Init() {
  m_raw = new kxofstream();
  m_string = new kxosstream();
  // Output goes to standard output until open or openstring chooses a target; m_raw is a file
  // stream not opened yet.
  m_active = &kxout;
  SetFormat(KxFormat::SMI);
  static const unsigned order[] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14,
                                   25, 15, 16, 18, 20, 21, 22, 23, 24, 26, 27};
  for (unsigned f : order) SetFlavor(f, KxGetDefaultOFlavor(f));
}

// The two shared streams belong to the whole process: this test guards the places that close or
// delete m_raw.
bool kxmolostream::IsGlobal(kxostream* s) const { return s == &kxout || s == &kxerr; }

kxmolostream::~kxmolostream() {
  // Closing writes out buffered data and can raise KxIOError, which would terminate the program if
  // it left a destructor.
  try {
    // What the string holds goes with the stream: closing first would move the buffer's last
    // bytes into it, on pages of a large string not touched before.
    m_string->clear();
    close();
    delete m_gzipStream;
    m_gzipStream = nullptr;
    if (!IsGlobal(m_raw)) delete m_raw;
    delete m_string;
  } catch (const KxPlatform::KxIOError& e) {
    kxerr << "Caught KxIOError during kxmolostream destruction: " << e.what() << "\n";
    kxerr.flush();
  }
}

void kxmolostream::DropActive() {
  if (m_ownsActive) delete m_active;
  m_ownsActive = false;
  // Null here, where the input stream falls back to m_raw: open sets a new target right after the
  // call.
  m_active = nullptr;
}

bool kxmolostream::open(const char* path) {
  m_csvHeader.clear();
  // A gzip member is finished before the stream under it changes.
  if (m_gzipStream) m_gzipStream->detach();
  bool realPath = path && std::strcmp(path, "-") != 0 && !KxIsBareExtension(path);
  if (realPath) {
    if (IsGlobal(m_raw)) {
      m_raw = new kxofstream();
    } else {
      m_raw->close();
    }
    DropActive();
    m_active = m_raw;
    // The result is not looked at here; the eof() tests in SetGzip and at the end of this method
    // stand in for it.
    m_raw->open(path);
    SetFormat(KxGetFileFormat(KxGetFileExtension(path)));
  } else {
    if (!IsGlobal(m_raw)) {
      delete m_raw;
    }
    DropActive();
    m_raw = &kxout;
    m_active = m_raw;
    SetFormat(path && KxIsBareExtension(path) ? KxGetFileFormat(KxGetFileExtension(path)) : KxFormat::SMI);
  }
  bool gzip = KxHasGzipExtension(path);
  m_gzip = !gzip;  // force the switch below to take effect
  if (!SetGzip(gzip, m_raw, false)) {
    if (gzip)
      KxWarning("Unable to open %s as gzipped stream.", path ? path : "");
    else
      KxWarning("Unable to disable gzip output.");
    return false;
  }
  if (!m_active || m_active->eof()) {
    KxWarning("Unable to open \"%s\" for writing molecules.", path ? path : "");
    return false;
  }
  return true;
}

bool kxmolostream::SetGzip(bool on, kxostream* inner, bool owns) {
  if (on == m_gzip && !inner) return true;
  m_gzip = on;
  if (!inner) {
    if (m_gzipStream && m_active == m_gzipStream) {
      inner = m_gzipStream->inner();
    } else {
      inner = m_active;
      owns = m_ownsActive;
    }
    if (!inner) inner = m_raw;
  }
  if (m_ownsActive && m_active != inner) delete m_active;
  m_ownsActive = false;
  m_active = nullptr;
  if (m_gzipStream) {
    m_gzipStream->detach();  // writes the end of the compressed data
    delete m_gzipStream;
    m_gzipStream = nullptr;
  }
  if (on) {
    // A target at eof gets no gzip layer: the call fails with m_active on the bare target and
    // m_gzip still on, so GetString has to test m_gzipStream too.
    if (!inner->eof()) m_gzipStream = new kxogzstream(inner, owns);
    if (!m_gzipStream) {
      KxWarning("Failed to allocate gzstream");
      m_active = inner;
      return false;
    }
    m_active = m_gzipStream;
  } else {
    m_active = inner;
    m_ownsActive = owns && inner != m_raw && inner != m_string;
  }
  return true;
}

bool kxmolostream::openstring(bool gzip) {
  m_csvHeader.clear();
  // Comes before the string is cleared, so that the end of an earlier member written into it is
  // wiped and does not lead the new text.
  if (m_gzipStream) m_gzipStream->detach();
  if (m_ownsActive) delete m_active;
  m_ownsActive = false;
  m_string->clear();
  if (gzip) {
    m_gzip = true;
    delete m_gzipStream;
    m_gzipStream = nullptr;
    if (!m_string->eof()) m_gzipStream = new kxogzstream(m_string, false);
    if (!m_gzipStream) {
      KxWarning("Unable to openstring with gzip");
      m_active = m_string;
      return false;
    }
    m_active = m_gzipStream;
  } else {
    m_active = m_string;
  }
  return true;
}

void kxmolostream::close() {
  kxmolstreambase::close();
  // Detaching writes the end of the compressed data, so the streams beneath are closed after it.
  if (m_gzipStream) m_gzipStream->detach();
  if (!IsGlobal(m_raw)) m_raw->close();
  std::fflush(stdout);
  m_string->close();
  if (m_ownsActive) {
    m_active->close();
    delete m_active;
  }
  m_ownsActive = false;
  m_active = m_raw;
}

bool kxmolostream::SetFormat(unsigned format) {
  if (!KxIsWriteableFormat(format)) {
    std::string now = KxGetFormatName(m_format);
    KxWarning("Unable to set unknown write format (%s) in output stream, using existing format (%s)",
              KxGetFormatName(format), now.c_str());
    return false;
  }
  // Choosing the current format again must not refill the binary handler, so the call ends here.
  if (format == m_format) return true;
  // The first multi-conformer writer registered is the one used, so the format's own comes
  // before the default initializers' plain one.
  if (format == KxFormat::KXZ)
    FillBinaryIOHandler(KxStreamHandlerSetup::kZstd);
  else if (format == KxFormat::KXB)
    FillBinaryIOHandler(KxStreamHandlerSetup::kPlain);
  m_format = format;
  return true;
}

kxmolostream& kxmolostream::UpdateBinaryIOHandler() {
  RefreshBinaryIOHandler();
  return *this;
}

bool kxmolostream::SetFlavor(unsigned format, unsigned flavor) {
  if (!KxIsWriteableFormat(format)) {
    KxWarning("Unknown file format (%s) in set oflavor.", KxGetFormatName(format));
    return false;
  }
  if (!KxIsValidOFlavor(format, flavor)) {
    KxWarning("Unknown flavor (%x) for format(%s) in set oflavor .", flavor, KxGetFormatName(format));
    return false;
  }
  m_flavor[format] = flavor;
  return true;
}

kxmolostream::operator bool() const { return m_active && !m_active->eof(); }

// Recognises manipulators by comparing function addresses, because the target is not a
// std::ostream they could be applied to. Whatever is neither std::ends nor std::flush is treated
// as std::endl.
kxmolostream& kxmolostream::operator<<(std::ostream& (*manip)(std::ostream&)) {
  using Manip = std::ostream& (*)(std::ostream&);
  if (manip == static_cast<Manip>(std::ends<char, std::char_traits<char>>)) {
    KxPlatform::kxends(*m_active);
  } else if (manip == static_cast<Manip>(std::flush<char, std::char_traits<char>>)) {
    KxPlatform::kxflush(*m_active);
  } else {
    KxPlatform::kxendl(*m_active);
  }
  return *this;
}

// With gzip on, a call ends the current member, and text written afterwards goes into another one
// behind it; the gzip format allows members to follow one another.
std::string kxmolostream::GetString() {
  if (m_active != m_string && !m_gzip) KxWarning("Called kxmolostream::GetString without kxmolostream::openstring.");
  if (m_gzip && m_gzipStream) {
    // Finishing the member writes its end into the string; a fresh member takes its place.
    m_gzipStream->detach();
    m_gzipStream->attach(m_string, false);
  }
  return m_string->str();
}

}  // namespace KxChem
