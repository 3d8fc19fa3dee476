/*
 * Carries molecules and grids to and from bytes and JSON by calling the chemistry and grid readers
 * and writers. Both grid kinds share two templates that work on in-memory streams, while molecules
 * go through strings. A failed write comes back as empty bytes and a failed read as false, which
 * is how callers tell failure from a result.
 */
#include "dataflow/chem_element.h"

#include "chem/io/format.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/mol_handles.h"
#include "grid/grid_file_io.h"
#include "json/grid_json.h"
#include "json/json_types.h"
#include "json/mol_json_entry.h"
#include "platform/memory_stream.h"

namespace KxDataFlow {
namespace {

// Everything a molecule's JSON can hold: generic data, residues, styles and the rest.
constexpr unsigned kMolJSONFlags = 0x57FF;
// "Corvane Grid", the binary GRD layout.
constexpr unsigned kGRDGridFileType = 2;

// Takes the length from the string, so zero bytes inside binary output are kept.
KxBytes TextBytes(const std::string& text) { return KxBytes(text.begin(), text.end()); }

template <class Grid>
KxBytes GridBytes(const Grid& grid) {
  KxPlatform::kxosstream out;
  // On failure the stream's content is dropped, so a partly written grid is not returned.
  if (!KxSystem::KxWriteGrid(out, grid, kGRDGridFileType)) return {};
  return TextBytes(out.str());
}

template <class Grid>
bool ReadGridBytes(Grid& grid, const KxBytes& bytes) {
  // Refused before a stream is opened, so the grid keeps the state the caller gave it.
  if (bytes.empty()) return false;
  // The bytes outlive the stream, so it reads them in place.
  KxPlatform::kxisstream in;
  // The read runs only if the stream opened.
  return in.open(bytes.data(), bytes.size(), false) && KxSystem::KxReadGrid(in, grid, kGRDGridFileType);
}

}  // namespace

KxBytes KxChemElement<KxMol>::ToBytes(const KxMol& mol, bool vectorElement) {
  std::string out;
  const unsigned format = vectorElement ? KxChem::KxFormat::KXB : KxChem::KxFormat::KXZ;
  if (!KxChem::KxWriteMoleculeToString(out, format, 0, true, *mol)) return {};
  return TextBytes(out);
}

// Needs no flag for single value or vector element, since one reader takes both forms. The string
// is built from the byte range, so zero bytes do not cut it short.
bool KxChemElement<KxMol>::FromBytes(KxMol& mol, const KxBytes& bytes) {
  // Both record forms, plain and zstd-compressed, read through the KXB reader.
  return KxChem::KxReadMolFromString(*mol, KxChem::KxFormat::KXB, 0, true,
                                      std::string(bytes.begin(), bytes.end()));
}

std::string KxChemElement<KxMol>::ToJSON(KxMol& mol) { return KxChem::KxMolToJSON(*mol, kMolJSONFlags); }

bool KxChemElement<KxMol>::FromJSON(KxMol& mol, const char* text) { return KxChem::KxMolFromJSONText(*mol, text); }

// The flag is ignored: a grid has the same bytes alone and in a vector.
KxBytes KxChemElement<KxScalarGrid>::ToBytes(const KxScalarGrid& grid, bool) { return GridBytes(grid); }

bool KxChemElement<KxScalarGrid>::FromBytes(KxScalarGrid& grid, const KxBytes& bytes) {
  return ReadGridBytes(grid, bytes);
}

std::string KxChemElement<KxScalarGrid>::ToJSON(KxScalarGrid& grid) {
  return KxSystem::KxScalarGridToJSON(grid, KxSystem::KxJSONDefaultFlags);
}

bool KxChemElement<KxScalarGrid>::FromJSON(KxScalarGrid& grid, const char* text) {
  return KxSystem::KxReadScalarGridJSON(grid, text);
}

KxBytes KxChemElement<KxSkewGrid>::ToBytes(const KxSkewGrid& grid, bool) { return GridBytes(grid); }

bool KxChemElement<KxSkewGrid>::FromBytes(KxSkewGrid& grid, const KxBytes& bytes) { return ReadGridBytes(grid, bytes); }

std::string KxChemElement<KxSkewGrid>::ToJSON(KxSkewGrid& grid) {
  return KxSystem::KxSkewGridToJSON(grid, KxSystem::KxJSONDefaultFlags);
}

// Skew grids have a JSON reader of their own; a document without a unit cell is refused here.
bool KxChemElement<KxSkewGrid>::FromJSON(KxSkewGrid& grid, const char* text) {
  return KxSystem::KxReadSkewGridJSON(grid, text);
}

}  // namespace KxDataFlow
