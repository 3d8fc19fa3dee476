#include "json/mol_json_entry.h"

#include <memory>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/json_tokenizer.h"
#include "chem/model/mcmol_base.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/chirality.h"
#include "chem/perception/rings.h"
#include "chem/perception/stereo_from_3d.h"
#include "json/mol_json_reader.h"
#include "json/mol_json_writer.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

// The next document's text, or null at the end of the input or before text that is no
// document (the tokenizer has said so). A document longer than the stream's record limit is
// not held: it is reported, counted as an error and passed over to the next one (a reader of
// multi-conformer molecules ends at a failed read, which would lose the documents after it).
// No tokenizer is made per document: setting up its buffer cost a small document more than
// cutting it out.
std::unique_ptr<std::string> NextDocument(kxmolistream& in) {
  while (!in.Exhausted()) {
    bool cut = false;
    std::unique_ptr<std::string> text = KxJSONTokenizer::NextDocument(in.GetStream(), in.GetRecordLimit(), cut);
    if (!cut) return text;
    in.ReportOverlongRecord();
    in.CountError();
  }
  return nullptr;
}

// A document that does not read is named with its source: a file cut inside its last document
// reads the ones before and fails this one. The title is looked for only then.
bool ReportUnread(kxmolistream& in, const std::string& text) {
  KxSystem::KxWarning("Unable to read the JSON document \"%s\" from %s.", KxJSONTokenizer().GetTitle(text).c_str(),
                      in.GetSourceName().c_str());
  return false;
}

template <class Mol, bool (*Read)(Mol&, const char*)>
bool ReadDocument(kxmolistream& in, Mol& mol) {
  std::unique_ptr<std::string> text = NextDocument(in);
  if (!text) return false;
  return Read(mol, text->c_str()) || ReportUnread(in, *text);
}

bool WriteText(kxmolostream& out, std::string text) {
  if (text.empty()) return false;
  text += '\n';
  return out.GetStream().write(text) == text.size();
}

void PerceiveAfterRead(KxMolBase& mol) {
  KxPerceiveRings(mol);
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  KxPerceiveChirality(mol, false);
}

bool ReadGraphEntry(kxmolistream& in, KxMolBase& mol, unsigned) { return KxReadGraphMolJSONStream(in, mol); }
bool ReadMCEntry(kxmolistream& in, KxMCMolBase& mol, unsigned) { return KxReadMolJSONStream(in, mol); }
bool WriteGraphEntry(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  return KxWriteGraphMolJSON(out, mol, flavor);
}
bool WriteMCEntry(kxmolostream& out, KxMCMolBase& mol, unsigned flavor) { return KxWriteMCMolJSON(out, mol, flavor); }

// Only function pointers go into the tables here: no tag is made while the library loads.
const bool kJSONFormatRegistered = [] {
  KxRegisterMolReader(KxFormat::JSON, ReadGraphEntry);
  KxRegisterMCMolReader(KxFormat::JSON, ReadMCEntry);
  KxRegisterMolWriter(KxFormat::JSON, WriteGraphEntry);
  KxRegisterMCMolWriter(KxFormat::JSON, WriteMCEntry);
  return true;
}();

}  // namespace

bool KxReadMolJSONStream(kxmolistream& in, KxMCMolBase& mol) { return ReadDocument<KxMCMolBase, KxReadMCMolJSONText>(in, mol); }

bool KxReadGraphMolJSONStream(kxmolistream& in, KxMolBase& mol) {
  return ReadDocument<KxMolBase, KxReadGraphMolJSONText>(in, mol);
}

bool KxWriteMCMolJSON(kxmolostream& out, const KxMCMolBase& mol, unsigned flags) {
  return WriteText(out, KxWriteMCMolJSONText(mol, flags));
}

bool KxWriteGraphMolJSON(kxmolostream& out, const KxMolBase& mol, unsigned flags) {
  return WriteText(out, KxWriteGraphMolJSONText(mol, flags));
}

bool KxMolFromJSONText(KxMCMolBase& mol, const char* text) {
  mol.Clear();
  if (!KxReadMCMolJSONText(mol, text)) return false;
  PerceiveAfterRead(mol);
  return true;
}

bool KxMolFromJSON(KxMCMolBase& mol, const std::string& text) { return KxMolFromJSONText(mol, text.c_str()); }

std::string KxMolToJSON(KxMCMolBase& mol, unsigned flags) {
  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  KxPerceiveChirality(mol, false);
  if (mol.GetDimension() == 3) {
    if (!Kx3DToBondStereo(mol)) KxSystem::KxWarning("JSON: Kx3DToBondStereo problem for: '%s'", mol.GetTitle());
    if (!Kx3DToAtomStereo(mol)) KxSystem::KxWarning("JSON: Kx3DToAtomStereo problem for: '%s'", mol.GetTitle());
  }
  return KxWriteMCMolJSONText(mol, flags);
}

}  // namespace KxChem
