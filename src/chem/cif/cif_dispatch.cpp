#include "chem/cif/cif_dispatch.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "chem/cif/mmcif_read.h"
#include "chem/cif/mmcif_write.h"
#include "chem/cif/small_cif_reader.h"
#include "chem/cif/small_cif_writer.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "system/error_handler.h"
#include "system/string_split.h"

namespace KxChem {
namespace {

// Tags whose values crystallographic files often give unquoted with blanks in them; repaired
// in this order.
const char* const kRepairedTags[] = {"_database_code_depnum_ccdc_journal", "_symmetry_space_group_name_H-M",
                                     "_space_group_name_H-M_alt", "_space_group_name_Hall",
                                     "_symmetry_space_group_name_Hall"};

constexpr size_t kMaxBlockName = 32;

// Whether the line [p, p + length) is a block header.
bool IsHeaderLine(const char* p, size_t length) {
  if (length < 5 || p[0] != 'd') return false;  // most lines, at one byte
  return std::memcmp(p, "data_", 5) == 0 && !(length >= 14 && std::memcmp(p, "data_comp_list", 14) == 0);
}

bool NamesRepairedTag(std::string_view line) {
  if (line.find('_') == std::string_view::npos) return false;  // most lines of a block (loop rows)
  for (const char* tag : kRepairedTags)
    if (line.find(tag) != std::string_view::npos) return true;
  return false;
}

// Bytes a file stream has left, for the block text's room: most files hold one entry, and a
// text that grows by doubling copies itself and faults in fresh pages at every step. Streams
// that cannot tell without reading (compressed, standard input) give 0; a memory stream needs
// no room, as its whole rest comes in one piece.
size_t FileBytesLeft(KxPlatform::kxistream& in) {
  auto* file = dynamic_cast<KxPlatform::kxifstream*>(&in);
  if (!file) return 0;
  const int64_t left = file->size() - file->tell();
  return left > 0 ? size_t(left) : 0;
}

// Takes the lines of an open block that lie whole in the stream's buffer and that reading
// leaves as they are (ended by "\n", no byte to drop, not over the limit, no tag to repair)
// onto the text in runs, as the line-by-line reading would append them. True when the next
// line is the next block's header, which stays unread; false when the next line needs the
// line-by-line reading (or the input is used up).
bool TakeWholeLines(KxPlatform::kxistream& in, std::string& text, bool& inTextField, size_t limit) {
  for (;;) {
    const std::string_view view = in.buffered();
    if (view.empty()) return false;
    const char* const end = view.data() + view.size();
    const char* p = view.data();
    bool header = false;
    while (p != end) {
      const char* stop = KxPlatform::KxFindLineStop(p, end);
      if (stop == end || *stop != '\n') break;
      const size_t length = size_t(stop - p);
      if (text.size() + size_t(p - view.data()) + length > limit) break;
      if (!inTextField && IsHeaderLine(p, length)) {
        header = true;
        break;
      }
      const bool delimiter = length > 0 && *p == ';';
      if (!inTextField && !delimiter && NamesRepairedTag(std::string_view(p, length))) break;
      if (delimiter) inTextField = !inTextField;
      p = stop + 1;
    }
    const size_t taken = size_t(p - view.data());
    text.append(view.data(), taken);
    in.consume(taken);
    if (header) return true;
    if (p != end) return false;
  }
}

std::string BlockName(const std::string& header) {
  const size_t blank = header.find(' ', 5);
  if (blank != std::string::npos) return header.substr(5, blank - 5);
  return header.substr(5, kMaxBlockName);
}

}  // namespace

bool KxReadCIFFile(kxmolistream& stream, KxMolBase& mol, unsigned flavor) {
  return KxReadCIFBlockDispatch(stream, mol, flavor);
}

bool KxReadCIFBlockDispatch(kxmolistream& stream, KxMolBase& mol, unsigned flavor) {
  if (stream.GetConfTest().IsGrouping()) {
    KxSystem::KxWarning("Unable to use ConfTest comparison with CIF and MMCIF formats");
    return false;
  }
  if (stream.HasCachedMolecule()) {
    std::unique_ptr<KxMolBase> cached(stream.PopCachedMolecule());
    return cached && mol.Copy(*cached);
  }
  std::string name, text;
  if (!KxReadCIFDataBlock(stream, name, text)) return false;
  if (stream.GetFormat() != KxFormat::MMCIF) {
    if (text.find("pdbx_") == std::string::npos && text.find("_chem_comp") == std::string::npos)
      return KxReadSmallMoleculeCIF(stream, mol, name, text, flavor);
    stream.SetFormat(KxFormat::MMCIF);
  }
  const unsigned mmcifFlavor = stream.GetFlavor(KxFormat::MMCIF);
  if (text.find("_atom_site") != std::string::npos)
    return KxReadMMCIFDataBlock(stream, mol, name, std::move(text), mmcifFlavor);
  return KxReadChemCompCIF(stream, mol, name, text);
}

bool KxReadCIFDataBlock(kxmolistream& stream, std::string& name, std::string& text) {
  name.clear();
  text.clear();
  KxPlatform::kxistream& in = stream.GetStream();
  const size_t limit = stream.GetRecordLimit();
  const size_t room = std::min(FileBytesLeft(in), limit);
  if (room > text.capacity()) text.reserve(room);
  bool begun = false, inTextField = false;
  for (;;) {
    if (begun && TakeWholeLines(in, text, inTextField, limit)) break;
    // Any other line is read straight onto the end of the block text, and edited or taken
    // back there.
    const int64_t position = in.tell();
    const size_t start = text.size();
    bool over = false;
    if (!in.appendline(text, limit > start ? limit - start : 0, over)) {
      if (text.empty()) return false;
      break;
    }
    if (over) {
      // The rest of the block is skipped line by line up to the next block's header.
      stream.ReportOverlongRecord();
      name.clear();
      text.clear();
      return false;
    }
    // A text field opens and closes with ";" in column 1; what lies between is a value.
    const bool delimiter = text.size() > start && text[start] == ';';
    if (!inTextField && IsHeaderLine(text.data() + start, text.size() - start)) {
      if (begun) {
        text.resize(start);
        if (!in.backTo(position)) stream.seek(position);
        break;
      }
      name = BlockName(text.substr(start));
      text.resize(start);
      text += "data_";
      text += name;
      begun = true;
    } else if (!begun) {
      text.resize(start);
      continue;
    }
    if (!inTextField && !delimiter && NamesRepairedTag(std::string_view(text).substr(start)))
      for (const char* tag : kRepairedTags)
        if (text.find(tag, start) != std::string::npos)
          text.replace(start, std::string::npos, KxQuoteMultiWordValue(text.substr(start), tag));
    if (delimiter) inTextField = !inTextField;
    text += '\n';
  }
  // A block of a file that holds more than one was given the room of the whole rest.
  if (room != 0 && text.capacity() - text.size() > text.size() / 4 + 4096) text.shrink_to_fit();
  return true;
}

std::string KxQuoteMultiWordValue(const std::string& line, const std::string& tag) {
  if (line.empty() || line.find(tag) == std::string::npos) return line;
  std::vector<std::string> tokens;
  KxSystem::KxTokenizeQuoted(line, tokens, " \t\n", "'\"", true);
  if (tokens.size() < 3) return line;
  const size_t start = line.find(tokens[1], tokens[0].size());
  if (start == std::string::npos) return line;
  size_t end = line.size();  // one past the value
  if (line.size() >= 2 && start <= line.size() - 2) {
    const size_t run = line.find("  ", start);
    if (run != std::string::npos)
      end = run;
    else if (line.back() == ' ')
      end = line.size() - 1;
  }
  std::string value = line.substr(start, end - start);
  for (char quote : {'"', '\''})
    if (value.size() >= 2 && value.front() == quote && value.back() == quote) value = value.substr(1, value.size() - 2);
  return tokens[0] + " '" + value + "'";
}

bool KxWriteCIFFile(kxmolostream& stream, const KxMolBase& mol, unsigned flavor) {
  if (KxHasResidues(mol) || stream.GetFormat() == KxFormat::MMCIF) return KxWriteMMCIFFile(stream, mol, flavor);
  return KxWriteSmallMoleculeCIFFile(stream, mol, flavor);
}

namespace {

bool WriteCIF(kxmolostream& out, KxMolBase& mol, unsigned flavor) { return KxWriteCIFFile(out, mol, flavor); }

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::CIF, KxReadCIFFile),
                          KxRegisterMolReader(KxFormat::MMCIF, KxReadCIFFile),
                          KxRegisterMolWriter(KxFormat::CIF, WriteCIF), KxRegisterMolWriter(KxFormat::MMCIF, WriteCIF),
                          true);

}  // namespace

}  // namespace KxChem
