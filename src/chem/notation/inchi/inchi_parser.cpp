/*
 * Turns one line of text into a molecule. The line is split into InChI, title and AuxInfo, the
 * InChI goes to the worker's child process under the library lock, and the structure that comes
 * back is handed to KxInChIStructToMol. Title and AuxInfo are set before the parse, so they stay
 * on the molecule when it fails. A static initialiser registers the same path as the line parser
 * of the INCHI format.
 */
#include "chem/notation/inchi/inchi_parser.h"

#include <mutex>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/model/mol_base.h"
#include "chem/notation/inchi/inchi_library_lock.h"
#include "chem/notation/inchi/inchi_parse_worker.h"
#include "chem/notation/inchi/inchi_struct_to_mol.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

// The InChI part of the line; the title and AuxInfo go onto the molecule.
std::string SplitLine(KxMolBase& mol, const std::string& line) {
  std::string inchi = line;
  const size_t aux = line.size() >= 7 ? line.find("AuxInfo") : std::string::npos;
  if (aux != std::string::npos) {
    mol.SetData<std::string>("InChIAuxInfo", line.substr(aux));
    // The one character before AuxInfo is dropped as its separator: in "X AuxInfo=1" aux is 2 and
    // one character is kept. At aux 0 there is none, and aux - 1 would wrap round to npos and keep
    // the whole line.
    inchi = line.substr(0, aux == 0 ? 0 : aux - 1);
  }
  const size_t blank = inchi.find_first_of(" \t\v");
  if (blank != std::string::npos) {
    const size_t from = blank + 1;
    const size_t to = inchi.find_first_of("\r\n", from);
    mol.SetTitle(inchi.substr(from, to == std::string::npos ? std::string::npos : to - from));
    inchi.resize(blank);
  }
  // A line ends at its line break, also where a caller's text still carries one.
  const size_t lineEnd = inchi.find_first_of("\r\n");
  if (lineEnd != std::string::npos) inchi.resize(lineEnd);
  return inchi;
}

void WarnFailed(const std::string& inchi, const std::string& message, const std::string& log) {
  KxWarning("KxParseInChI failed on '%s'", inchi.c_str());
  if (!message.empty()) KxWarning("LibInChI: %s", message.c_str());
  if (!log.empty()) KxWarning("LibInChI: %s", log.c_str());
}

bool ParseInChILine(KxMolBase& mol, const std::string& line, unsigned) { return KxParseInChI(mol, line); }

bool RegisterParser() {
  KxRegisterLineParser(KxFormat::INCHI, ParseInChILine);
  return true;
}

// Initialising this constant is what runs the registration, so no other code has to call it.
const bool kParserRegistered = RegisterParser();

}  // namespace

bool KxParseInChI(KxMolBase& mol, const std::string& line) {
  const std::string inchi = SplitLine(mol, line);
  KxInChIStereoLayers layers;
  layers.relative = inchi.find("/s2") != std::string::npos;
  layers.racemic = inchi.find("/s3") != std::string::npos;
  if (inchi.empty()) {
    WarnFailed(inchi, "", "");
    return false;
  }
  KxInChIStruct structure;
  std::string why;
  bool answered;
  {
    // The lock covers just the exchange with the child; structure holds the whole answer by the
    // time it is released.
    std::lock_guard<std::mutex> hold(KxInChILibraryMutex());
    answered = KxInChIWorker().Parse(inchi, structure, why);
  }
  if (!answered) {
    WarnFailed(inchi, "", "");
    KxWarning("KxParseInChI: %s", why.c_str());
    return false;
  }
  // Code -1 (nothing read) comes with no atoms for "garbage" and "InChI=1S/": a failure too.
  if ((structure.code != 0 && structure.code != 1) || structure.atoms.empty()) {
    WarnFailed(inchi, structure.message, structure.log);
    return false;
  }
  // Code 1, the library's success with a warning, gets here as well as code 0.
  return KxInChIStructToMol(mol, structure, layers);
}

}  // namespace KxChem
