#include "chem/cif/cif_dispatch.h"

#include <memory>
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

// The line of text that begins at start.
bool IsHeaderLine(const std::string& text, size_t start) {
  if (start >= text.size() || text[start] != 'd') return false;  // most lines, at one byte
  return text.compare(start, 5, "data_") == 0 && text.compare(start, 14, "data_comp_list") != 0;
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
  bool begun = false, inTextField = false;
  // Each line is read straight onto the end of the block text, and edited or taken back there.
  for (;;) {
    const int64_t position = in.tell();
    const size_t start = text.size();
    bool over = false;
    const size_t room = stream.GetRecordLimit() > start ? stream.GetRecordLimit() - start : 0;
    if (!in.appendline(text, room, over)) return !text.empty();
    if (over) {
      // The rest of the block is skipped line by line up to the next block's header.
      stream.ReportOverlongRecord();
      name.clear();
      text.clear();
      return false;
    }
    // A text field opens and closes with ";" in column 1; what lies between is a value.
    const bool delimiter = text.size() > start && text[start] == ';';
    if (!inTextField && IsHeaderLine(text, start)) {
      if (begun) {
        text.resize(start);
        if (!in.backTo(position)) stream.seek(position);
        return true;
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
    // Every repaired tag holds "_"; most lines of a block (loop rows) hold none.
    if (!inTextField && !delimiter && text.find('_', start) != std::string::npos)
      for (const char* tag : kRepairedTags)
        if (text.find(tag, start) != std::string::npos)
          text.replace(start, std::string::npos, KxQuoteMultiWordValue(text.substr(start), tag));
    if (delimiter) inTextField = !inTextField;
    text += '\n';
  }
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
