/*
 * Writes a molecule as a header line and one fixed-column line per atom. The atoms are numbered in
 * a first pass, because a bond may point to an atom whose line comes later; a second pass formats
 * the lines. A value too wide for its field is clamped with a warning so that the columns after it
 * stay in place. While formatting, each atom is compared with what the reader would make of its
 * line, and the differences are reported together at the end. The types must already be in the
 * atoms' int types.
 */
#include "chem/formats/macromodel/macromodel_writer.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "chem/formats/macromodel/macromodel_tables.h"
#include "chem/io/atoms_not_held.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/string_format.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxStringPrintf;
using KxSystem::KxWarning;

namespace {

constexpr unsigned kMaxAtoms = 99999;
// Each line has exactly this many connection slots; unused ones are written as zeros.
constexpr int kMaxConnections = 6;

// " %11.6f", or the widest value of the field's sign when the text would not fit.
std::string Coordinate(float value, unsigned number) {
  // The formatted text is measured, not the value, so the sign and rounding are taken into
  // account: -1234.5 becomes 12 characters plus the blank and is clamped, while 9999.99 fits.
  std::string text = KxStringPrintf(" %11.6f", value);
  if (text.size() <= 12) return text;
  KxWarning("Coordinate of atom %u does not fit the MacroModel field and was clamped", number);
  return value > 0 ? " 9999.999999" : " -999.999999";
}

std::string PartialCharge(double value, unsigned number) {
  // There is no leading blank, so a full-width charge touches the field before it. A value just
  // under 1000 that rounds up to 1000.00000 is caught as well.
  std::string text = KxStringPrintf("%9.5f", value);
  if (text.size() <= 9) return text;
  KxWarning("Partial charge of atom %u does not fit the MacroModel field and was clamped", number);
  return value > 0 ? "999.99999" : "-99.99999";
}

int ResidueNumber(int value, unsigned number) {
  // Five columns, with the minus sign taking one of them.
  if (value >= -9999 && value <= 99999) return value;
  KxWarning("Residue number of atom %u does not fit the MacroModel field and was clamped", number);
  return value > 0 ? 99999 : -9999;
}

// The atom name of an atom without residue data: "CL", " C", or " UNK" without a symbol.
std::string ElementLabel(const KxAtomBase& atom) {
  const char* symbol = KxGetAtomicSymbol(atom.GetAtomicNum());
  if (!symbol[0]) return " UNK";
  if (!symbol[1]) return std::string(" ") + symbol;
  std::string label(symbol);
  // toupper is undefined for negative char values, hence the cast to unsigned char.
  for (char& c : label) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return label;
}

// A width such as %-4s only pads and never shortens, so longer names must be cut before
// formatting.
std::string Cut(const std::string& text, size_t width) { return text.substr(0, width); }

// What the reader makes of an atom line: the type's element, charge and hydrogens, the sp3
// types' hydrogens made up to their valence over the bonds the line lists.
void ReadBack(const KxAtomBase& atom, int type, unsigned valence, unsigned number, const std::string& name,
              std::vector<KxAtomNotHeld>& lost) {
  // A type without a table row reads back as element 0 with no charge, which makes a real element
  // count as not held.
  const KxMacroModelTypeRow* row = KxFindMacroModelType(type);
  const unsigned z = row ? row->atomicNum : 0;
  const int charge = row && row->charge != KxMacroModelUnset ? row->charge : 0;
  // Signed arithmetic, since an atom with more bonds than its valence would otherwise wrap to a
  // huge hydrogen count. Type 3 with bonds adding up to 3 gives 4 - 3 = 1.
  const int sp3 = int(KxMacroModelSp3Valence(type)) - int(valence);
  const unsigned implicit = row && row->implicitH != KxMacroModelUnset ? unsigned(row->implicitH)
                            : sp3 > 0                                   ? unsigned(sp3)
                                                                        : 0;
  KxAtomNotHeld entry;
  // Explicit hydrogens have atom lines of their own, so they are added to the implicit ones before
  // the comparison.
  if (KxAtomIsNotHeld(atom, z, charge, implicit + atom.GetExplicitHCount(), number, name, entry))
    lost.push_back(entry);
}

std::string AtomLine(const KxMolBase& mol, const KxAtomBase& atom, unsigned number,
                     const std::vector<uint32_t>& numbers, std::vector<KxAtomNotHeld>& lost) {
  // Only -99 to 999 fits three columns. Anything else becomes 0, and ReadBack then judges the atom
  // by that 0, not by its original type.
  const int type = atom.GetIntType() >= -99 && atom.GetIntType() <= 999 ? atom.GetIntType() : 0;
  std::string line = KxStringPrintf(" %3d", type);
  int written = 0;
  unsigned valence = 0;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    // Tested before the next bond is formatted, so the warning appears once per atom and exactly
    // six bonds give none.
    if (written == kMaxConnections) {
      KxWarning("Atom %u has more than six bonds; bonds beyond the sixth are not written", number);
      break;
    }
    const KxAtomBase* nbr = it->GetNbr(&atom);
    if (!nbr) continue;
    line += KxStringPrintf(" %5u %c", numbers[nbr->GetIdx()], static_cast<char>('0' + it->GetOrder()));
    // Adds up just the bonds written on this line with a digit order, because the reader can only
    // use those to work out hydrogens.
    if (it->GetOrder() >= 1 && it->GetOrder() <= 9) valence += it->GetOrder();
    ++written;
  }
  for (; written < kMaxConnections; ++written) line += "     0 0";
  float xyz[3] = {0, 0, 0};
  mol.GetAtomCoords(&atom, xyz);
  for (float v : xyz) line += Coordinate(v, number);

  const std::string charge = PartialCharge(atom.GetPartialCharge(), number);
  const KxResidue* residue = KxFindAtomResidue(atom);
  const std::string name = residue ? Cut(atom.GetName(), 4) : ElementLabel(atom);
  if (residue) {
    const std::string& chain = residue->GetChainID();
    // The ten blanks after the charge are the nine columns of the second charge, filled in below,
    // and one separator.
    line += KxStringPrintf(" %5d%c%c   0%s          %-4s %-4s", ResidueNumber(residue->GetResidueNumber(), number),
                           KxMacroModelResidueCode(KxGetResidueIndex(*residue)), chain.empty() ? ' ' : chain[0],
                           charge.c_str(), Cut(residue->GetName(), 4).c_str(), name.c_str());
  } else {
    line += KxStringPrintf(" %5d%c%c   0%s          %-4s %-4s", 1, 'X', 'A', charge.c_str(), "MOL", name.c_str());
  }
  ReadBack(atom, type, valence, number, KxSystem::KxTrim(name), lost);
  // Columns 110-118 repeat the charge of 101-109. A line cut short by a text that could not be
  // formatted fails the write already.
  if (line.size() >= 118) line.replace(109, 9, line, 100, 9);
  return line;
}

void WriteLine(kxmolostream& out, const std::string& line) {
  out.GetStream() << line;
  out << std::endl;
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned) { return KxWriteMacroModelFile(out, mol); }

// Static initialisation registers the writer for the MMOD format, so the dispatch can find it
// without a direct call.
const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::MMOD, WriteRegistered), true);

}  // namespace

bool KxWriteMacroModelFile(kxmolostream& out, const KxMolBase& mol) {
  const unsigned count = mol.NumAtoms();
  // Checked before any output, so a refused molecule leaves the stream untouched.
  if (count > kMaxAtoms) {
    KxWarning("MacroModel files hold at most %u atoms; a molecule of %u atoms is not written", kMaxAtoms, count);
    return false;
  }
  // Indexed by atom index, not by position, and therefore sized by the highest index instead of
  // the atom count.
  std::vector<uint32_t> numbers(mol.GetMaxAtomIdx() + 1, 0);
  unsigned number = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) numbers[it->GetIdx()] = ++number;

  // Line ends become blanks to keep the header on one line, and the title is cut at 70 characters.
  WriteLine(out, KxStringPrintf(" %5u  %.70s", count, KxSystem::KxLineEndsToBlanks(mol.GetTitle()).c_str()));
  // The count restarts and the loop below walks the atoms in the same order, so each line's number
  // matches the one that bonds refer to.
  number = 0;
  std::vector<KxAtomNotHeld> lost;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) WriteLine(out, AtomLine(mol, **it, ++number, numbers, lost));
  KxWarnAtomsNotHeld("MacroModel", mol, lost);
  // Clamped fields and atoms not held only warn; the result reflects the state of the stream.
  return static_cast<bool>(out);
}

}  // namespace KxChem
