/*
 * Turns molecules into rows of comma-separated text. The first molecule written to a stream fixes
 * the columns: its data names are stored in the stream and serve the later rows, so the order of
 * molecules decides which data is kept. Values are matched to columns by name, and the finished
 * fields go to KxWriteCSVRow for quoting. A static initialiser registers the writer for dispatch
 * by format.
 */
#include <string>
#include <vector>

#include "chem/formats/csv/csv_fields.h"
#include "chem/formats/csv/csv_format.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/notation_writers.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {

namespace {

std::vector<KxSDDataPair> SDPairs(const KxMolBase& mol) {
  std::vector<KxSDDataPair> pairs;
  for (KxSystem::KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) pairs.push_back(**it);
  return pairs;
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  return KxWriteCSVFile(out, mol, flavor, "KxWriteMolecule");
}

const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::CSV, WriteRegistered), true);

}  // namespace

void KxMakeCSVHeader(std::vector<std::string>& header, const KxMolBase& mol) {
  header = {"SMILES", "TITLE"};
  for (const KxSDDataPair& pair : SDPairs(mol)) header.push_back(pair.name);
}

bool KxWriteCSVHeader(kxmolostream& out, const std::vector<std::string>& header, unsigned flavor) {
  if (!(flavor & KxOFlavor::CSV::Header)) return true;
  return KxWriteCSVRow(out, header);
}

bool KxWriteCSVFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor, const char* caller) {
  std::vector<std::string>& header = out.GetCSVHeader();
  if (header.empty()) {
    KxMakeCSVHeader(header, mol);
    if (!KxWriteCSVHeader(out, header, flavor)) return false;
  }
  // Sized by the header, not by the molecule, so a column without a matching item stays an empty
  // field.
  std::vector<std::string> row(header.size());
  row[0] = KxCreateIsoSmiStringOfCopy(mol, caller);
  if (row.size() > 1) row[1] = mol.GetTitle();
  std::vector<KxSDDataPair> queue = SDPairs(mol);
  // Marks used pairs, so that two columns named MW get the first and second MW values instead of
  // the first one twice.
  std::vector<bool> taken(queue.size(), false);
  for (size_t i = 2; i < row.size(); ++i) {
    for (size_t k = 0; k < queue.size(); ++k) {
      if (taken[k] || queue[k].name != header[i]) continue;
      row[i] = queue[k].value;
      taken[k] = true;
      break;
    }
  }
  return KxWriteCSVRow(out, row);
}

}  // namespace KxChem
