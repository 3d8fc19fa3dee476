/*
 * Turns a molecule's residue records into FASTA text, one letter for each run of atoms of the same
 * residue and a new header wherever the chain changes. Atoms are taken in molecule order, and the
 * last residue written decides whether the next atom adds nothing, a letter, or a header and a
 * letter. The text is gathered in a string and reaches the stream in a single write at the end.
 */
#include <string>

#include "chem/formats/fasta/fasta_format.h"
#include "chem/formats/fasta/fasta_letters.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "platform/byte_stream.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {

namespace {

constexpr unsigned kLettersPerLine = 72;

std::string HeaderLine(const char* label, const KxResidue& residue, const std::string& title) {
  std::string line = ">";
  line += label ? label : "";
  if (residue.GetChainID() != " ") line += residue.GetChainID();
  if (!title.empty()) line += " " + KxSystem::KxLineEndsToBlanks(title);
  return line + '\n';
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned) { return KxWriteFASTAFile(out, mol, "Id"); }

const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::FASTA, WriteRegistered), true);

}  // namespace

bool KxWriteFASTAFile(kxmolostream& out, const KxMolBase& mol, const char* label) {
  const std::string title = mol.GetTitle();
  std::string text;
  KxResidue last;
  bool started = false;
  unsigned onLine = 0;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!KxHasResidue(**it)) continue;
    const KxResidue& residue = KxAtomGetResidue(**it);
    if (started && KxSameResidue(residue, last)) continue;
    const char letter = KxFASTALetter(KxGetResidueIndex(residue));
    // A residue without a letter leaves the last written one in place, so it neither starts a
    // header nor counts as a chain change.
    if (!letter) continue;
    if (!started || !residue.SameChain(last)) {
      if (onLine) text += '\n';
      onLine = 0;
      text += HeaderLine(label, residue, title);
    }
    last = residue;
    started = true;
    text += letter;
    // 150 letters of one chain give lines of 72, 72 and 6; after exactly 72 the count is back at
    // zero, so no blank line follows.
    if (++onLine == kLettersPerLine) {
      text += '\n';
      onLine = 0;
    }
  }
  if (onLine) text += '\n';
  out.GetStream().write(text);
  return static_cast<bool>(out);
}

}  // namespace KxChem
