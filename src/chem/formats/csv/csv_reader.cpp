#include <string>
#include <vector>

#include "chem/formats/csv/csv_fields.h"
#include "chem/formats/csv/csv_format.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "system/error_handler.h"
#include "system/string_format.h"
#include "system/tag_data.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

bool ParsesAsSmiles(const std::string& text) {
  KxGraphMol scratch;
  KxParseSmilesOptions options;
  options.Quiet = true;
  return KxParseSmiles(*scratch, text, options);
}

// Back to where the line began: within the buffer when it still holds the line, so that
// standard input and pipes lose nothing, else by seeking.
bool ReturnTo(kxmolistream& in, int64_t position) {
  return in.GetStream().backTo(position) || in.seek(position);
}

bool ReadRegistered(kxmolistream& in, KxMolBase& mol, unsigned flavor) { return KxReadCSVFile(in, mol, flavor); }

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::CSV, ReadRegistered), true);

}  // namespace

std::vector<std::string> KxGeneratedCSVHeader(size_t columns) {
  std::vector<std::string> names = {"SMILES"};
  if (columns >= 2) names.push_back("TITLE");
  for (size_t i = 2; i < columns; ++i)
    names.push_back("KX_CSV_COLUMN_" + KxSystem::KxUIntToString(static_cast<unsigned>(i - 1), 10));
  return names;
}

bool KxReadCSVHeader(kxmolistream& in, std::vector<std::string>& header, unsigned flavor) {
  const int64_t start = in.GetStream().tell();
  std::vector<std::string> fields;
  if (!KxReadCSVRecord(in, fields)) return false;
  if (!(flavor & KxIFlavor::CSV::DetectHeader) || ParsesAsSmiles(fields[0])) {
    if (!ReturnTo(in, start)) return false;
    header = KxGeneratedCSVHeader(fields.size());
  } else {
    header = fields;
  }
  return !header.empty();
}

bool KxReadCSVFile(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  std::vector<std::string>& header = in.GetCSVHeader();
  const int64_t p = in.tell();
  bool headerRead = false;
  if (header.empty()) {
    if (p != 0) in.seek(0);
    const bool ok = KxReadCSVHeader(in, header, flavor);
    if (p != 0) in.seek(p);
    if (!ok) {
      header.assign(1, "INVALID_FIELD_NAME");
      return false;
    }
    headerRead = true;
  }
  std::vector<std::string> fields;
  if (!KxReadCSVRecord(in, fields)) return false;
  // A header line met again: names handed to the stream from elsewhere. Rows of a header this
  // call read are never skipped, so that no row is lost without a word.
  if (p == 0 && !headerRead && (flavor & KxIFlavor::CSV::DetectHeader) && !ParsesAsSmiles(fields[0]) &&
      !KxReadCSVRecord(in, fields))
    return false;
  if (!KxSmilesToMolecule(mol, fields[0], true)) return false;
  // The parser takes what follows the SMILES text and its block as a title; the row still
  // reads whole, but the title column has the last word.
  bool result = true;
  if (mol.GetTitle()[0]) {
    KxWarning("SMILES field in CSV file format contains a title that will be lost:");
    KxWarning("'%s'", fields[0].c_str());
    result = false;
  }
  if (fields.size() >= 2 && !mol.SetTitle(fields[1])) return false;
  for (size_t i = 2; i < header.size() && i < fields.size(); ++i) {
    if (!KxAddSDData(mol, header[i], fields[i])) return false;
  }
  return result;
}

}  // namespace KxChem
