// The texts of the InChI (20) and InChIKey (21) formats, registered with the write dispatch,
// which prepares the molecule as the options ask and appends the title itself.
#include <memory>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/notation/inchi/inchi_generation.h"
#include "chem/notation/inchi/inchi_options.h"

namespace KxChem {

namespace {

void StereoOptions(unsigned flavor, bool& perceiveStereo, bool& stereo) {
  const std::unique_ptr<KxInChIOptions> options = KxMakeInChIOptions(flavor);
  perceiveStereo = options->GetPerceiveStereo();
  stereo = options->GetStereo();
}

std::string InChIText(KxMolBase& mol, unsigned flavor) { return KxCreateInChI(mol, KxMakeInChIOptions(flavor)); }

std::string InChIKeyText(KxMolBase& mol, unsigned flavor) {
  return KxCreateInChIKey(mol, KxMakeInChIOptions(flavor));
}

bool RegisterWriters() {
  KxRegisterNotationWriter(KxFormat::INCHI, KxNotationWriter{InChIText, StereoOptions});
  KxRegisterNotationWriter(KxFormat::INCHIKEY, KxNotationWriter{InChIKeyText, StereoOptions});
  return true;
}

const bool kWritersRegistered = RegisterWriters();

}  // namespace

}  // namespace KxChem
