#include "chem/formats/mdl/mdl_record.h"

#include <cstring>

#include "chem/formats/mdl/mdl_v2000.h"
#include "chem/formats/mdl/mdl_v3000_reader.h"
#include "chem/io/expand_tabs.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/comments.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/string_match.h"
#include "system/tag_data.h"

namespace KxChem {

using KxPlatform::kxistream;
using KxSystem::KxWarning;

namespace {

using KxSystem::KxStartsWith;

bool ReadLine(kxmolistream& in, std::string& line) {
  if (!in.GetRecordLine(line)) return false;
  in.CountLine();
  return true;
}

// Lines that are only looked at for the marker they begin with are read into a small buffer:
// the rest of a longer line is skipped without being held.
using LineStart = char[16];

bool ReadLineStart(kxistream& in, LineStart& start) { return in.getline(start, sizeof start); }

bool IsLineEnd(int c) { return c == '\n' || c == '\r'; }

std::string TrimBlanks(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Columns 1-3 and 4-6 of a counts line: blanks, then digits with at most one '-'.
bool IsCountField(const std::string& s, size_t start) {
  size_t i = start;
  while (i < start + 3 && s[i] == ' ') ++i;
  unsigned minus = 0;
  for (; i < start + 3; ++i) {
    if (s[i] == '-') {
      ++minus;
    } else if (s[i] < '0' || s[i] > '9') {
      return false;
    }
  }
  return minus <= 1;
}

// The program line with each TAB shown as eight characters, for the dimension column.
std::string TabsAsDots(const std::string& program) {
  if (program.find('\t') == std::string::npos) return program;
  std::string shown;
  for (char c : program) {
    if (c == '\t')
      shown += "........";
    else
      shown += c;
  }
  return shown;
}

// RDF data fields after a molfile: "$DTYPE", "$DATUM" and their continuation lines, up to the
// marker of the next record, which is consumed with them.
void SkipRDFDataFields(kxmolistream& in) {
  std::string line;
  while (ReadLine(in, line))
    if (KxStartsWith(line, "$MFMT") || KxStartsWith(line, "$RFMT") || KxStartsWith(line, "$RXN")) return;
}

bool ReadRgroupTail(kxmolistream& in, KxMolBase& mol, bool sdMode, std::string& last);

}  // namespace

bool KxSkipMDLDollarLines(kxistream& in) {
  bool known = false, rgpReported = false;
  LineStart line;
  while (in.peek() == '$') {
    if (!ReadLineStart(in, line)) return false;
    if (KxStartsWith(line, "$END CTAB")) continue;
    if (KxStartsWith(line, "$RGP")) {
      if (!rgpReported) KxWarning("Unsupported Rgroup definitions ignored");
      rgpReported = true;
      known = true;
      for (;;) {
        if (!ReadLineStart(in, line)) return false;
        if (KxStartsWith(line, "$$$$")) return true;
        if (KxStartsWith(line, "$END RGP")) break;
      }
      continue;
    }
    if (KxStartsWith(line, "$RXN")) return true;
    static const char* const kMarkers[] = {"$$$$", "$DATM", "$RFMT", "$MFMT", "$DTYPE", "$DATUM", "$RDFILE"};
    for (const char* m : kMarkers)
      if (KxStartsWith(line, m)) known = true;
  }
  return known;
}

bool KxReadMDLRecordHeader(kxmolistream& in, KxMolBase& mol, std::string& countsLine) {
  countsLine.clear();
  std::string title, program, comment;
  bool rgroupFile = false;
  if (!ReadLine(in, title)) return false;
  // Blank lines at the end of a file are no record; text that ends before its counts line is
  // a truncated one.
  const auto truncated = [&] {
    if (!TrimBlanks(title).empty() || !TrimBlanks(program).empty() || !TrimBlanks(comment).empty())
      KxReportMDLTruncation(in, mol, "header");
    return false;
  };
  for (;;) {
    if (title[0] == '$') {
      if (KxStartsWith(title, "$RDFILE ")) {
        if (!KxSkipMDLDollarLines(in.GetStream()) || !ReadLine(in, title)) return false;
      }
      if (KxStartsWith(title, "$MFMT")) {
        if (!ReadLine(in, title)) return false;
      }
      if (KxStartsWith(title, "$MDL")) {
        std::string line;
        if (!ReadLine(in, line) || !KxStartsWith(line, "$MOL")) return false;
        if (!ReadLine(in, line) || !KxStartsWith(line, "$HDR")) return false;
        if (!ReadLine(in, title)) return false;
        rgroupFile = true;
      }
    }
    const std::string trimmed = TrimBlanks(title);
    if (!trimmed.empty()) {
      if (trimmed.size() > 80) KxWarning("title line exceeds 80 characters: %s", trimmed.c_str());
      mol.SetTitle(trimmed);
    }
    if (!ReadLine(in, program)) return truncated();
    if (!KxStartsWith(program, "$$$$")) break;
    // The previous record was a title line alone.
    mol.SetTitle("");
    program.clear();
    if (!ReadLine(in, title)) return false;
  }
  const std::string shown = TabsAsDots(program);
  if (shown.size() > 21) {
    if (shown[20] == '3') mol.SetDimension(3);
    if (shown[20] == '2') mol.SetDimension(2);
  }
  if (!ReadLine(in, comment)) return truncated();
  // A record without its title line: the title line read was the program line, and the comment
  // line read may be the counts line.
  if (mol.GetDimension() == 0 && comment.size() >= 6 &&
      (comment.find(" V2000") != std::string::npos || comment.find(" V3000") != std::string::npos) &&
      title.size() > 21 && (title[21] == 'd' || title[21] == 'D') && (title[20] == '2' || title[20] == '3')) {
    mol.SetDimension(title[20] == '3' ? 3 : 2);
    if (IsCountField(comment, 0) && IsCountField(comment, 3)) {
      countsLine = comment;
      comment = program;
    }
  }
  if (!comment.empty()) {
    if (comment.size() > 80) KxWarning("comment line exceeds 80 characters: %s", mol.GetTitle());
    KxSetMolComment(mol, comment);
  }
  if (rgroupFile) {
    std::string line;
    if (!ReadLine(in, line) || !KxStartsWith(line, "$END HDR")) return false;
    if (!ReadLine(in, line) || !KxStartsWith(line, "$CTAB")) return false;
  }
  return true;
}

bool KxReadSDDataItem(kxmolistream& source, const std::string& header, KxMolBase& mol, bool sdMode,
                      bool* recordEnd) {
  if (recordEnd) *recordEnd = false;
  kxistream& in = source.GetStream();
  std::string value, line;
  if (!source.GetRecordLine(value)) return false;
  if (sdMode && KxStartsWith(value, "$$$$")) {
    value.clear();
    if (recordEnd) *recordEnd = true;
  } else if (!value.empty()) {
    bool afterBlank = false;
    for (;;) {
      const int c = in.peek();
      if (c < 0) return false;
      if (IsLineEnd(c)) {
        if (!sdMode) break;
        while (IsLineEnd(in.peek())) in.skipline();
        const int next = in.peek();
        if (next < 0) return false;
        if (next == '>' || next == '$') break;
        afterBlank = true;
        continue;
      }
      if (afterBlank && (c == '>' || c == '$')) break;
      if (!source.GetRecordLine(line)) return false;
      if (sdMode && KxStartsWith(line, "$$$$")) {
        if (recordEnd) *recordEnd = true;
        break;
      }
      value += '\n';
      value += line;
    }
  }
  const size_t open = header.find('<');
  const size_t close = header.rfind('>');
  if (open == std::string::npos || close == std::string::npos || close < open) return true;
  KxAddSDData(mol, header.substr(open + 1, close - open - 1), value);
  return true;
}

namespace {

// Reads items while the lines begin with '>' (blank lines between them skipped); the end of the
// record, a foreign line (not consumed) or a '$' line other than "$$$$" (consumed) stop it.
bool ReadTailItems(kxmolistream& in, KxMolBase& mol, bool sdMode) {
  kxistream& stream = in.GetStream();
  std::string line;
  for (;;) {
    const int c = stream.peek();
    if (c < 0) return false;
    if (IsLineEnd(c)) {
      stream.skipline();
      continue;
    }
    if (c != '$' && c != '>') return false;
    if (!ReadLine(in, line)) return false;
    if (KxStartsWith(line, "$$$$")) return true;
    if (KxStartsWith(line, "$END CTAB")) {
      if (!ReadRgroupTail(in, mol, sdMode, line)) return false;
      if (!KxStartsWith(line, ">")) return KxStartsWith(line, "$$$$");
    } else if (line[0] == '$') {
      if (!sdMode && (KxStartsWith(line, "$DTYPE") || KxStartsWith(line, "$DATUM"))) SkipRDFDataFields(in);
      return false;
    }
    // line is an item header here
    bool recordEnd = false;
    if (!KxReadSDDataItem(in, line, mol, sdMode, &recordEnd)) return false;
    if (recordEnd) return true;
  }
}

// The '$' lines after "$END CTAB" of an Rgroup file. Leaves in last the last line read: an item
// header ('>') when items follow, "$$$$" when the record ended.
bool ReadRgroupTail(kxmolistream& in, KxMolBase& mol, bool sdMode, std::string& last) {
  kxistream& stream = in.GetStream();
  while (stream.peek() == '$') {
    if (!ReadLine(in, last)) return false;
    if (KxStartsWith(last, "$$$$")) return true;
    if (!KxStartsWith(last, "$RGP")) continue;
    KxWarning("Unsupported Rgroup definitions ignored");
    for (;;) {
      if (!ReadLine(in, last)) return false;
      if (KxStartsWith(last, "$$$$")) return true;
      if (KxStartsWith(last, "$END MOL")) break;
    }
    if (!ReadLine(in, last)) return false;
  }
  return KxStartsWith(last, ">") || KxStartsWith(last, "$$$$");
}

}  // namespace

bool KxReadMDLRecordTail(kxmolistream& in, KxMolBase& mol, bool sdMode) {
  if (!sdMode) {
    const int c = in.GetStream().peek();
    if (c != '$' && c != '>') return false;
  }
  return ReadTailItems(in, mol, sdMode);
}

bool KxSkipToSDRecordEnd(kxmolistream& in) {
  if (in.GetFormat() != KxFormat::SDF) return false;
  LineStart line;
  while (ReadLineStart(in.GetStream(), line)) {
    in.CountLine();
    if (KxStartsWith(line, "$$$$")) return true;
  }
  return false;
}

namespace {

// A failed record ends at its "$$$$", unless the line its text was cut at was that marker.
bool SkipFailedRecord(kxmolistream& in) {
  if (!(in.RecordCut() && KxStartsWith(in.GetCutLine(), "$$$$"))) KxSkipToSDRecordEnd(in);
  return false;
}

}  // namespace

void KxReportMDLTruncation(kxmolistream& in, const KxMolBase& mol, const char* part) {
  // A record cut at the record limit has been reported as such.
  if (in.RecordCut()) return;
  KxWarning("Unable to read the MDL record \"%s\" from %s: the input ends inside its %s.", mol.GetTitle(),
            in.GetSourceName().c_str(), part);
}

bool KxReadMDLFile(kxmolistream& in, KxMolBase& mol) {
  std::string header;
  if (!KxReadMDLRecordHeader(in, mol, header)) return in.RecordCut() ? SkipFailedRecord(in) : false;
  char counts[kKxExpandedLineSize];
  if (!header.empty()) {
    std::memset(counts, ' ', 80);
    std::memcpy(counts, header.data(), std::min<size_t>(header.size(), 80));
    counts[80] = 0;
  } else {
    if (!in.GetStream().getline(counts, sizeof counts)) {
      KxReportMDLTruncation(in, mol, "header");
      return false;
    }
    in.CountLine();
  }
  const bool sdMode = in.GetFormat() == KxFormat::SDF;
  const bool v3000 = std::strlen(counts) >= 39 && std::strncmp(counts + 34, "V3000", 5) == 0;
  const bool ok = v3000 ? KxReadMDLV3000(in, mol) : KxReadMDLV2000(in, counts, mol);
  if (ok) KxReadMDLRecordTail(in, mol, sdMode);
  if (!ok || in.RecordCut()) return SkipFailedRecord(in);
  return true;
}

namespace {

bool ReadMDLRecord(kxmolistream& in, KxMolBase& mol, unsigned) { return KxReadMDLFile(in, mol); }

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::MDL, ReadMDLRecord),
                          KxRegisterMolReader(KxFormat::SDF, ReadMDLRecord),
                          KxRegisterMolReader(KxFormat::RDF, ReadMDLRecord), true);

}  // namespace

}  // namespace KxChem
