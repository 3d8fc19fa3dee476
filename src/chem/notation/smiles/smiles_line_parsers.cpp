// The SMILES and CXSMILES formats' line parsers, entered in the molecule streams' table.
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/small_ring_stereo.h"

namespace KxChem {

namespace {

// Input flavour bits of the SMILES formats.
constexpr unsigned kStrict = 0x1;
constexpr unsigned kSkipKekule = 0x2;

// Bits of flavor other than kStrict and kSkipKekule change nothing here, and Quiet keeps its
// default, so parse reports of streamed lines go to the error handler.
bool ParseLine(KxMolBase& mol, const std::string& line, unsigned flavor, bool cxsmiles) {
  KxParseSmilesOptions options;
  options.SkipKekule = (flavor & kSkipKekule) != 0;
  options.Strict = (flavor & kStrict) != 0;
  options.CXSmiles = cxsmiles;
  if (!KxParseSmiles(mol, line, options)) return false;
  // Runs after a successful parse and belongs to stream reading alone: KxParseSmiles itself leaves
  // the marks on small rings.
  KxClearSmallRingBondStereo(mol);
  return true;
}

bool ParseSmilesLine(KxMolBase& mol, const std::string& line, unsigned flavor) {
  return ParseLine(mol, line, flavor, false);
}

bool ParseCXSmilesLine(KxMolBase& mol, const std::string& line, unsigned flavor) {
  return ParseLine(mol, line, flavor, true);
}

bool RegisterParsers() {
  for (unsigned format : {KxFormat::SMI, KxFormat::USM, KxFormat::ISM, KxFormat::CAN})
    KxRegisterLineParser(format, ParseSmilesLine);
  KxRegisterLineParser(KxFormat::CXSMILES, ParseCXSmilesLine);
  return true;
}

// Initialising this constant runs the registration, so no other code has to call RegisterParsers.
const bool kParsersRegistered = RegisterParsers();

}  // namespace

}  // namespace KxChem
