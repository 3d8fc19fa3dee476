#include "chem/formats/tripos/mol2_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/formats/tripos/mol2_reader.h"
#include "chem/formats/tripos/mol2_residue_runs.h"
#include "chem/formats/tripos/mol2_type_rules.h"
#include "chem/formats/tripos/tripos_typing.h"
#include "chem/io/atoms_not_held.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/quiet_warnings.h"
#include "chem/io/thread_mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/formal_charges.h"
#include "chem/perception/residue_atom.h"
#include "system/c_locale.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// printf onto the end of text, in the C locale the caller has switched to.
__attribute__((format(printf, 2, 3))) void Append(std::string& text, const char* format, ...) {
  char buffer[256];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) return;
  if (size_t(n) < sizeof buffer) {
    text.append(buffer, size_t(n));
    return;
  }
  const size_t at = text.size();
  text.resize(at + size_t(n) + 1);
  va_start(args, format);
  std::vsnprintf(&text[at], size_t(n) + 1, format, args);
  va_end(args);
  text.resize(at + size_t(n));
}

bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string Trimmed(const char* text) {
  const char* begin = text;
  while (IsBlank(*begin)) ++begin;
  const char* end = begin;
  for (const char* p = begin; *p; ++p)
    if (!IsBlank(*p)) end = p + 1;
  return std::string(begin, end);
}

bool HoldsBlank(const std::string& text) {
  for (char c : text)
    if (IsBlank(c)) return true;
  return false;
}

// One token for a column: trimmed, or the fallback when that leaves nothing or a blank inside.
std::string Token(const char* text, const std::string& fallback) {
  std::string token = Trimmed(text);
  return token.empty() || HoldsBlank(token) ? fallback : token;
}

std::string SymbolOrDummy(const KxAtomBase& atom) {
  const char* symbol = KxGetAtomicSymbol(atom.GetAtomicNum());
  return symbol[0] ? symbol : "Du";
}

std::string AtomName(const KxAtomBase& atom, unsigned serial) {
  return Token(atom.GetName(), SymbolOrDummy(atom) + std::to_string(serial));
}

// Departures from the plain columns, by atom index, for atoms the reader would not otherwise
// take back as they are.
enum : unsigned char {
  kBareType = 1,     // the element symbol as type: the reader rebuilds no hydrogens for it
  kChargeColumn = 2  // the formal charge in the charge column, which sets an ion's charge
};

std::string TypeColumn(const KxAtomBase& atom, unsigned char columns) {
  const unsigned z = atom.GetAtomicNum();
  if ((columns & kBareType || KxTriposAtomType(atom) == 0) && z >= 1 && z <= 118) return KxGetAtomicSymbol(z);
  return Token(atom.GetType(), SymbolOrDummy(atom));
}

// The substructure fields of an ATOM line for the atom's run.
void AppendSubstructure(std::string& text, const KxMOL2ResidueRuns::Run& run, unsigned id, bool forcefield) {
  if (run.unnamed >= 0) {
    Append(text, " %5u <%d>    ", id, run.unnamed);
    return;
  }
  const KxResidue& residue = KxAtomGetResidue(*run.first);
  const char* standard = KxStandardResidueName(residue);
  const char* name = standard ? standard : residue.GetName().c_str();
  if (forcefield)
    Append(text, " %5u %s    ", id, name);
  else
    Append(text, " %5u %s%-4d", id, name, residue.GetResidueNumber());
}

char ChainCharacter(const KxResidue& residue) {
  const std::string& chain = residue.GetChainID();
  return chain.empty() || chain[0] == ' ' ? 'A' : chain[0];
}

// The hydrogens the reader would not rebuild from the types must be written as atoms. The
// reader stores no negative count, so 0 is what it rebuilds for one.
bool MustWriteHydrogens(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    if (atom.IsHydrogen() || int(atom.GetImplicitHCount()) != std::max(0, KxTriposImplicitHCount(atom))) return true;
  }
  return false;
}

bool HasEveryTypeAndName(const KxMolBase& mol) {
  bool complete = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if ((*it)->GetType()[0]) continue;
    KxWarning("Unable to write Forcefield-flavor MOL2 file: missing type for atom %u", (*it)->GetIdx());
    complete = false;
  }
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if ((*it)->GetName()[0]) continue;
    KxWarning("Unable to write Forcefield-flavor MOL2 file: missing name for atom %u", (*it)->GetIdx());
    complete = false;
  }
  return complete;
}

// The layout of one record: which hydrogens are atoms, and each atom's departures.
struct Layout {
  bool writeHydrogens = false;
  unsigned implicit = 0;  // hydrogens written as atoms
  unsigned runs = 0;      // substructures, 0 without a SUBSTRUCTURE section
  std::vector<unsigned char> columns;
};

float ChargeColumn(const KxAtomBase& atom, unsigned char columns) {
  return columns & kChargeColumn ? float(atom.GetFormalCharge()) : atom.GetPartialCharge();
}

void KxWriteMOL2Atoms(std::string& text, const KxMolBase& mol, unsigned flavor, std::vector<uint32_t>& serials,
                      const Layout& layout) {
  const bool forcefield = flavor & KxOFlavor::MOL2::Forcefield;
  const char* chargeFormat = (flavor & KxOFlavor::MOL2::ChargeDecimals) ? " %10.5f\n" : " %10.4f\n";
  const KxMOL2ResidueRuns runs(mol);
  serials.assign(mol.GetMaxAtomIdx(), 0);
  text += "@<TRIPOS>ATOM\n";
  uint32_t serial = 0;
  float xyz[3];
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    const unsigned char columns = layout.columns[atom.GetIdx()];
    serials[atom.GetIdx()] = ++serial;
    mol.GetAtomCoords(&atom, xyz);
    Append(text, "  %5u %-8s %9.4f %9.4f %9.4f %-5s", serial, AtomName(atom, serial).c_str(), xyz[0], xyz[1], xyz[2],
           TypeColumn(atom, columns).c_str());
    const unsigned run = runs.runOfAtom[atom.GetIdx()];
    AppendSubstructure(text, runs.runs[run - 1], run, forcefield);
    Append(text, chargeFormat, ChargeColumn(atom, columns));
  }
  if (layout.writeHydrogens) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const KxAtomBase& atom = **it;
      const unsigned hydrogens = atom.GetImplicitHCount();
      if (hydrogens == 0) continue;
      mol.GetAtomCoords(&atom, xyz);
      const unsigned run = runs.runOfAtom[atom.GetIdx()];
      for (unsigned h = 0; h < hydrogens; ++h) {
        Append(text, "  %5u H        %9.4f %9.4f %9.4f H    ", ++serial, xyz[0], xyz[1], xyz[2]);
        AppendSubstructure(text, runs.runs[run - 1], run, forcefield);
        text += "     0.0000\n";
      }
    }
  }
}

void KxWriteMOL2Bonds(std::string& text, const KxMolBase& mol, const std::vector<uint32_t>& serials,
                      bool writeHydrogens) {
  text += "@<TRIPOS>BOND\n";
  unsigned b = 0;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxBondBase& bond = **it;
    uint32_t first = serials[bond.GetBgn()->GetIdx()], second = serials[bond.GetEnd()->GetIdx()];
    if (second < first) std::swap(first, second);
    Append(text, "  %4u %4u %4u ", ++b, first, second);
    text += Token(bond.GetType(), KxTriposBondType(bond));
    text += '\n';
  }
  if (writeHydrogens) {
    uint32_t hydrogen = mol.NumAtoms();
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const unsigned parent = serials[(*it)->GetIdx()];
      for (unsigned h = (*it)->GetImplicitHCount(); h > 0; --h) Append(text, "  %4u %4u %4u 1\n", ++b, parent, ++hydrogen);
    }
  }
}

void KxWriteMOL2Substructures(std::string& text, const KxMolBase& mol, unsigned flavor) {
  const bool forcefield = flavor & KxOFlavor::MOL2::Forcefield;
  const KxMOL2ResidueRuns runs(mol);
  text += "@<TRIPOS>SUBSTRUCTURE\n";
  unsigned id = 0;
  for (const KxMOL2ResidueRuns::Run& run : runs.runs) {
    ++id;
    if (run.unnamed >= 0) {
      Append(text, " %5u <%d>     %5u GROUP 0 A     ****\n", id, run.unnamed, run.serial);
      continue;
    }
    const KxResidue& residue = KxAtomGetResidue(*run.first);
    const char chain = ChainCharacter(residue);
    if (const char* standard = KxStandardResidueName(residue))
      Append(text, " %5u %s%-4d %5u RESIDUE 1 %c     %s\n", id, standard, residue.GetResidueNumber(), run.serial,
             chain, standard);
    else if (forcefield)
      Append(text, " %5u %s     %5u GROUP   0 %c     ****\n", id, residue.GetName().c_str(), run.serial, chain);
    else
      Append(text, " %5u %s%-4d %5u GROUP   0 %c     ****\n", id, residue.GetName().c_str(),
             residue.GetResidueNumber(), run.serial, chain);
  }
}

std::string Record(const KxMolBase& mol, unsigned flavor, const Layout& layout) {
  KxSystem::KxCLocaleScope locale;
  bool userCharges = KxHasPartialCharges(mol);
  for (unsigned char columns : layout.columns) userCharges = userCharges || (columns & kChargeColumn);
  std::string text = "@<TRIPOS>MOLECULE\n";
  text += mol.GetTitle()[0] ? KxSystem::KxLineEndsToBlanks(mol.GetTitle()) : "*****";
  text += '\n';
  Append(text, "%5u %5u %5u     0     0\n", mol.NumAtoms() + layout.implicit, mol.NumBonds() + layout.implicit,
         layout.runs);
  text += layout.runs > 1 ? "PROTEIN\n" : "SMALL\n";
  text += userCharges ? "USER_CHARGES\n" : "NO_CHARGES\n";
  text += '\n';
  if (const char* comment = KxGetMolComment(mol); comment[0]) {
    // A comment line that began with "@" would be read as the next section's header.
    if (comment[0] == '@') text += ' ';
    text += KxSystem::KxLineEndsToBlanks(comment);
    text += '\n';
  }
  std::vector<uint32_t> serials;
  KxWriteMOL2Atoms(text, mol, flavor, serials, layout);
  KxWriteMOL2Bonds(text, mol, serials, layout.writeHydrogens);
  if (layout.runs != 0) KxWriteMOL2Substructures(text, mol, flavor);
  return text;
}

// The atoms that the record reads back other than they are, with the atoms themselves; false
// when the record does not read back at all.
bool NotReadBack(const std::string& record, const KxMolBase& mol, bool hydrogensComplete,
                 std::vector<const KxAtomBase*>& atoms, std::vector<KxAtomNotHeld>& entries) {
  struct ReadBacks;
  std::unique_ptr<kxmolistream> own;
  kxmolistream* stream = &KxThreadMolStream<kxmolistream, ReadBacks>(own);
  atoms.clear();
  entries.clear();
  KxDefaultMol back;
  bool read = false;
  {
    // Its warnings would be about a record nobody gave us.
    KxQuietWarnings quiet;
    read = stream->SetFormat(KxFormat::MOL2) && stream->openstring(record) &&
           KxReadMOL2File(*stream, back, hydrogensComplete);
  }
  stream->close();
  if (!read || back.NumAtoms() < mol.NumAtoms()) return false;
  KxIter<KxAtomBase> it(mol.GetAtoms()), again(back.GetAtoms());
  KxAtomNotHeld entry;
  for (unsigned serial = 1; it; ++it, ++again, ++serial) {
    const KxAtomBase& read = **again;
    if (!KxAtomIsNotHeld(**it, read.GetAtomicNum(), read.GetFormalCharge(), read.GetTotalHCount(), serial,
                         AtomName(**it, serial), entry))
      continue;
    atoms.push_back(*it);
    entries.push_back(entry);
  }
  return true;
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  return KxWriteMOL2File(out, mol, flavor & KxOFlavor::MOL2::Hydrogens, flavor & KxOFlavor::MOL2::Substructures);
}

const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::MOL2, WriteRegistered),
                          KxRegisterMolWriter(KxFormat::MOL2H, WriteRegistered), true);

}  // namespace

bool KxWriteMOL2File(kxmolostream& out, const KxMolBase& mol, bool hydrogens, bool substructures) {
  const unsigned flavor = out.GetFlavor(KxFormat::MOL2);
  const bool forcefield = flavor & KxOFlavor::MOL2::Forcefield;
  if (forcefield && !HasEveryTypeAndName(mol)) return false;
  Layout layout;
  layout.runs = KxCountResidueRuns(mol);
  if (layout.runs == 1 && !substructures && !forcefield) layout.runs = 0;
  layout.writeHydrogens = hydrogens || MustWriteHydrogens(mol);
  bool hydrogenAtoms = false;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (layout.writeHydrogens) layout.implicit += (*it)->GetImplicitHCount();
    hydrogenAtoms = hydrogenAtoms || (*it)->IsHydrogen();
  }
  layout.columns.assign(mol.GetMaxAtomIdx(), 0);
  // Without a hydrogen atom in the record the reader rebuilds every atom's hydrogens from its
  // type, unless the format says they are all there.
  const bool complete = out.GetFormat() == KxFormat::MOL2H;
  const bool rebuilt = !complete && !hydrogenAtoms && layout.implicit == 0;

  std::string record = Record(mol, flavor, layout);
  std::vector<const KxAtomBase*> atoms;
  std::vector<KxAtomNotHeld> lost;
  bool readBack = NotReadBack(record, mol, complete, atoms, lost);
  // Where other columns can carry what the types cannot: an atom without hydrogens typed by its
  // bare element (the reader then rebuilds none), and an ion's charge in the charge column of a
  // record that has no partial charges of its own.
  bool changed = false;
  for (size_t i = 0; i < atoms.size(); ++i) {
    const KxAtomBase& atom = *atoms[i];
    unsigned char& columns = layout.columns[atom.GetIdx()];
    if (rebuilt && lost[i].hydrogens == 0 && lost[i].readHydrogens != 0) columns |= kBareType;
    if (lost[i].charge != lost[i].readCharge && atom.GetValence() == 0 && !KxHasPartialCharges(mol))
      columns |= kChargeColumn;
    changed = changed || columns;
  }
  if (changed) {
    record = Record(mol, flavor, layout);
    readBack = NotReadBack(record, mol, complete, atoms, lost);
  }
  if (!readBack)
    KxWarning("Tripos MOL2 record of \"%s\" does not read back as written", mol.GetTitle());
  KxWarnAtomsNotHeld("Tripos MOL2", mol, lost);

  out.GetStream().write(record);
  out << std::flush;
  return static_cast<bool>(out);
}

}  // namespace KxChem
