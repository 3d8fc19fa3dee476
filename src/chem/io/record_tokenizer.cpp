/*
 * Holds the buffer and record limit that the per-format tokenizers share, and the factory that
 * picks one by format number. Within a record, lines are read into m_line, appended when they
 * belong to it, and finally copied out as a new string. Once a record passes the limit, m_cut
 * turns each later Append into a no-op, so reading can go on to the record's end while nothing
 * more is collected.
 */
#include "chem/io/record_tokenizer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "chem/io/binary_tokenizers.h"
#include "chem/io/cif_tokenizer.h"
#include "chem/io/counted_tokenizers.h"
#include "chem/io/format.h"
#include "chem/io/json_tokenizer.h"
#include "chem/io/line_tokenizers.h"
#include "chem/io/mol2_tokenizer.h"
#include "chem/io/mol_stream.h"
#include "chem/io/pdb_tokenizer.h"
#include "chem/io/sdf_tokenizer.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

constexpr size_t kInitialSize = 65536;
constexpr size_t kAlignment = 32;

size_t RoundToAlignment(size_t n) { return (n + kAlignment - 1) / kAlignment * kAlignment; }

}  // namespace

KxTokenizerBase::KxTokenizerBase() : KxTokenizerBase(4096) {}

KxTokenizerBase::KxTokenizerBase(size_t growRoom)
    : m_growRoom(growRoom), m_limit(kxmolistream::kDefaultRecordLimit) {
  m_data = static_cast<char*>(std::aligned_alloc(kAlignment, kInitialSize));
  if (!m_data) throw std::bad_alloc();
  std::memset(m_data, 0, kInitialSize);
  m_size = kInitialSize;
}

KxTokenizerBase::~KxTokenizerBase() { std::free(m_data); }

bool KxTokenizerBase::Skip(KxPlatform::kxistream& in) {
  std::string* record = NextRecord(in);
  delete record;
  // A cut record gives null yet has been read past, so it counts as one.
  return record != nullptr || m_cut;
}

void KxTokenizerBase::Grow(size_t needed) {
  size_t size = m_size;
  // Doubles until more than the grow room is free and the new bytes fit. With a room of 4096, a
  // 65536-byte buffer holding 61440 bytes has exactly 4096 left, so the next append moves it to
  // 131072.
  while (size - m_used <= m_growRoom || size - m_used < needed)
    size = RoundToAlignment(std::max(2 * size, m_used + m_growRoom));
  if (size == m_size) return;
  char* data = static_cast<char*>(std::aligned_alloc(kAlignment, size));
  if (!data) throw std::bad_alloc();
  std::memcpy(data, m_data, m_used);
  std::memset(data + m_used, 0, size - m_used);
  std::free(m_data);
  m_data = data;
  m_size = size;
}

void KxTokenizerBase::Cut() {
  if (m_cut) return;
  m_cut = true;
  m_used = 0;
  if (m_warnCut)
    KxWarning("A record of the input is longer than the limit of %zu bytes on one record's text: it is skipped.",
              m_limit);
}

void KxTokenizerBase::Append(const char* bytes, size_t n) {
  if (m_cut) return;
  // A record of exactly m_limit bytes still fits; its line feeds count too.
  if (n > Room()) {
    Cut();
    return;
  }
  if (m_size - m_used <= m_growRoom || m_size - m_used < n) Grow(n);
  std::memcpy(m_data + m_used, bytes, n);
  m_used += n;
}

bool KxTokenizerBase::ReadLine(KxPlatform::kxistream& in) {
  m_line.clear();
  // Even under a tiny limit 16 bytes of the line are kept, enough to recognise a marker such as
  // "$$$$".
  return in.appendline(m_line, std::max(m_limit, kMarkerBytes), m_lineOver);
}

void KxTokenizerBase::AppendLastLine(bool lineFeed) {
  if (m_lineOver) {
    Cut();
    return;
  }
  Append(m_line);
  if (lineFeed) AppendLineFeed();
}

bool KxTokenizerBase::AppendLine(KxPlatform::kxistream& in) {
  if (!ReadLine(in)) return false;
  AppendLastLine();
  return true;
}

std::string* KxTokenizerBase::TakeRecord() const {
  return m_used == 0 || m_cut ? nullptr : new std::string(m_data, m_used);
}

KxTokenizerBase* KxCreateTokenizer(unsigned format, unsigned flags) {
  switch (format) {
    case KxFormat::SMI: case KxFormat::USM: case KxFormat::ISM: case KxFormat::CAN: case KxFormat::CXSMILES:
      return new KxSMILESTokenizer;
    case KxFormat::PDB:
      return new KxPDBTokenizer(flags);
    case KxFormat::MOL2: case KxFormat::MOL2H:
      return new KxMOL2Tokenizer;
    case KxFormat::SDF:
      return new KxSDFTokenizer;
    case KxFormat::XYZ:
      return new KxXYZTokenizer;
    case KxFormat::KXB: case KxFormat::KXZ:
      return new KxKXBTokenizer;
    case KxFormat::MMOD:
      return new KxMMODTokenizer;
    case KxFormat::CDX:
      return new KxCDXTokenizer;
    case KxFormat::INCHI:
      return new KxINCHITokenizer;
    case KxFormat::CSV:
      return new KxCSVTokenizer;
    case KxFormat::JSON:
      return new KxJSONTokenizer;
    case KxFormat::CIF: case KxFormat::MMCIF:
      return new KxCIFTokenizer;
    default:
      return nullptr;
  }
}

}  // namespace KxChem
