/*
 * Turns a molecule into one line of text by way of the generator that the registry returns for a
 * format. Two shared helpers do the work: one sends SMILES and CXSMILES to a stream, the other
 * fills a string with InChI or InChIKey, and the public functions mostly choose the format. The
 * order is fixed: aromaticity first, then stereo, then the text, because the generator is handed
 * the molecule as those steps leave it. These helpers work on the caller's molecule itself; only
 * the isomeric SMILES function works on a copy.
 */
#include "chem/io/notation_writers.h"

#include <ostream>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/write_preparation.h"
#include "chem/io/write_status.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/chirality.h"

namespace KxChem {

namespace {

constexpr unsigned kInChIAromaticity = 0x4082;

unsigned WriteSmilesLine(kxmolostream& out, unsigned format, KxMolBase& mol, unsigned flavor,
                         const char* context) {
  // The text member is empty when no generator is registered, so it is tested before the molecule
  // is touched.
  KxNotationWriter smiles = KxGetNotationWriter(format);
  if (!smiles.text) return KxWarnNoWriter(format);
  KxApplyFlavorAromaticity(mol, flavor, 2, true, 0, false);
  if ((flavor & 0x18) && mol.GetDimension() >= 3) KxStereoFrom3DForWrite(mol, false, context);
  // The mask keeps bits 0 to 12 for the generator: a flavour of 0x4082 arrives there as 0x0082.
  std::string text = smiles.text(mol, flavor & 0x1FFF);
  // Only a molecule without atoms has no text: for any other the generator refused it.
  if (text.empty()) return mol.NumAtoms() ? KxWriteStatus::StreamFailed : KxWriteStatus::Written;
  const std::string title = mol.GetTitle();
  if (!title.empty()) text += " " + title;
  out.GetStream() << text;
  out << std::endl;
  return out ? KxWriteStatus::Written : KxWriteStatus::StreamFailed;
}

unsigned MakeInChIText(std::string& text, unsigned format, KxMolBase& mol, unsigned flavor,
                       const char* context) {
  // Cleared before the lookup, so that the early return cannot leave a previous caller's text
  // behind.
  text.clear();
  KxNotationWriter inchi = KxGetNotationWriter(format);
  if (!inchi.text) return KxWarnNoWriter(format);
  KxApplyFlavorAromaticity(mol, kInChIAromaticity, 2, true, 0, false);
  bool perceiveStereo = false, stereo = false;
  // A writer without this hook leaves both flags false, and then neither stereo step runs.
  if (inchi.stereoOptions) inchi.stereoOptions(flavor, perceiveStereo, stereo);
  if (perceiveStereo) KxPerceiveChirality(mol, false);
  if (stereo && mol.GetDimension() == 3) KxStereoFrom3DForWrite(mol, false, context);
  text = inchi.text(mol, flavor);
  const std::string title = mol.GetTitle();
  // A title alone on the line would read as an InChI that failed to parse.
  if ((flavor & 0x80) && !title.empty() && !text.empty()) text += " " + title;
  return KxWriteStatus::Written;
}

}  // namespace

unsigned KxWriteSmilesFile(kxmolostream& out, KxMolBase& mol, unsigned flavor, const char* context) {
  unsigned format = out.GetFormat();
  if (format != KxFormat::USM && format != KxFormat::ISM && format != KxFormat::CAN) format = KxFormat::SMI;
  return WriteSmilesLine(out, format, mol, flavor, context);
}

unsigned KxWriteCXSmilesFile(kxmolostream& out, KxMolBase& mol, unsigned flavor, const char* context) {
  return WriteSmilesLine(out, KxFormat::CXSMILES, mol, flavor, context);
}

unsigned KxWriteInChIFile(std::string& text, KxMolBase& mol, unsigned flavor, const char* context) {
  return MakeInChIText(text, KxFormat::INCHI, mol, flavor, context);
}

unsigned KxWriteInChIKeyFile(std::string& text, KxMolBase& mol, unsigned flavor, const char* context) {
  return MakeInChIText(text, KxFormat::INCHIKEY, mol, flavor, context);
}

std::string KxCreateIsoSmiStringOfCopy(const KxMolBase& mol, const char* context) {
  KxNotationWriter smiles = KxGetNotationWriter(KxFormat::SMI);
  if (!smiles.text) {
    KxWarnNoWriter(KxFormat::SMI);
    return std::string();
  }
  KxGraphMol copy(mol);
  KxAssignAromaticFlags(*copy, KxAromaticityCorvane, true, 0, false);
  // No flavour test is needed here as in WriteSmilesLine: the fixed word 0x107D has both 0x8 and
  // 0x10 set, so the dimension alone decides.
  if (copy->GetDimension() >= 3) KxStereoFrom3DForWrite(*copy, false, context);
  return smiles.text(*copy, 0x107D);
}

}  // namespace KxChem
