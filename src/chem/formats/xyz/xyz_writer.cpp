/*
 * Writes a molecule as one XYZ record, built up as a single text and sent to the stream in one
 * write. KxWriteXYZFile puts down the count and title and settles the charge column for the whole
 * molecule; AppendAtom then adds a line per atom, with its first piece from ElementText. Output
 * chosen by format comes in through WriteRegistered, which turns flavour bits into the three
 * switches.
 */
#include <cstdio>
#include <string>

#include "chem/formats/xyz/xyz_format.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/formal_charges.h"
#include "platform/byte_stream.h"
#include "system/c_locale.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

std::string ElementText(const KxAtomBase& atom, bool symbols) {
  const unsigned z = atom.GetAtomicNum();
  if (!symbols) return std::to_string(z);
  const char* symbol = KxGetAtomicSymbol(z);
  if (symbol[0]) return symbol;
  return z == 0 ? "X" : std::to_string(z);
}

void AppendAtom(std::string& text, const KxMolBase& mol, const KxAtomBase& atom, bool charges, bool symbols,
                bool doublePrecision) {
  double xyz[3] = {0, 0, 0};
  mol.GetAtomCoords(&atom, xyz);
  // Long element texts and huge coordinates only widen their fields; 400 bytes hold any double.
  char buffer[1200];
  const std::string element = ElementText(atom, symbols);
  int n = std::snprintf(buffer, sizeof buffer,
                        doublePrecision ? "%-3s %23.18f %23.18f %23.18f" : "%-3s %10.5f %10.5f %10.5f",
                        element.c_str(), xyz[0], xyz[1], xyz[2]);
  // snprintf returns the length the full text would need, so it is capped at what the buffer
  // really holds.
  if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
  if (charges) {
    n = std::snprintf(buffer, sizeof buffer, " %6.3f", atom.GetPartialCharge());
    if (n > 0) text.append(buffer, static_cast<size_t>(n) < sizeof buffer ? size_t(n) : sizeof buffer - 1);
  }
  text += '\n';
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  return KxWriteXYZFile(out, mol, flavor & KxOFlavor::XYZ::Charges, flavor & KxOFlavor::XYZ::Symbols,
                        flavor & KxOFlavor::XYZ::DoublePrecision);
}

// The comma expression runs the registration during static initialization; the constant itself is
// just true.
const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::XYZ, WriteRegistered), true);

}  // namespace

bool KxWriteXYZFile(kxmolostream& out, const KxMolBase& mol, bool charges, bool symbols, bool doublePrecision) {
  // printf takes its decimal point from the locale, and the reader refuses a coordinate such as
  // "1,5"; the scope has to last until the atom loop is done.
  KxSystem::KxCLocaleScope locale;
  const bool chargeColumn = charges && KxHasPartialCharges(mol);
  std::string text = std::to_string(mol.NumAtoms()) + '\n' + KxSystem::KxLineEndsToBlanks(mol.GetTitle()) + '\n';
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    AppendAtom(text, mol, **it, chargeColumn, symbols, doublePrecision);
  out.GetStream().write(text.data(), text.size());
  return static_cast<bool>(out);
}

}  // namespace KxChem
