#include "chem/formats/tripos/mol2_writer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/formats/tripos/mol2_residue_runs.h"
#include "chem/formats/tripos/mol2_type_rules.h"
#include "chem/formats/tripos/tripos_typing.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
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

std::string TypeColumn(const KxAtomBase& atom) {
  const unsigned z = atom.GetAtomicNum();
  if (KxTriposAtomType(atom) == 0 && z >= 1 && z <= 118) return KxGetAtomicSymbol(z);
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

bool WriteSection(kxmolostream& out, const std::string& text) {
  out.GetStream().write(text);
  return static_cast<bool>(out);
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

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  return KxWriteMOL2File(out, mol, flavor & KxOFlavor::MOL2::Hydrogens, flavor & KxOFlavor::MOL2::Substructures);
}

const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::MOL2, WriteRegistered),
                          KxRegisterMolWriter(KxFormat::MOL2H, WriteRegistered), true);

}  // namespace

void KxWriteMOL2Atoms(kxmolostream& out, const KxMolBase& mol, std::vector<uint32_t>& serials,
                      bool writeHydrogens) {
  KxSystem::KxCLocaleScope locale;
  const unsigned word = out.GetFlavor(KxFormat::MOL2);
  const bool forcefield = word & KxOFlavor::MOL2::Forcefield;
  const char* chargeFormat = (word & KxOFlavor::MOL2::ChargeDecimals) ? " %10.5f\n" : " %10.4f\n";
  const KxMOL2ResidueRuns runs(mol);
  serials.assign(mol.GetMaxAtomIdx(), 0);
  std::string text = "@<TRIPOS>ATOM\n";
  uint32_t serial = 0;
  float xyz[3];
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    serials[atom.GetIdx()] = ++serial;
    mol.GetAtomCoords(&atom, xyz);
    Append(text, "  %5u %-8s %9.4f %9.4f %9.4f %-5s", serial, AtomName(atom, serial).c_str(), xyz[0], xyz[1], xyz[2],
           TypeColumn(atom).c_str());
    const unsigned run = runs.runOfAtom[atom.GetIdx()];
    AppendSubstructure(text, runs.runs[run - 1], run, forcefield);
    Append(text, chargeFormat, atom.GetPartialCharge());
  }
  if (writeHydrogens) {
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
  WriteSection(out, text);
}

void KxWriteMOL2Bonds(kxmolostream& out, const KxMolBase& mol, const std::vector<uint32_t>& serials,
                      bool writeHydrogens) {
  std::string text = "@<TRIPOS>BOND\n";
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
  WriteSection(out, text);
}

void KxWriteMOL2Substructures(kxmolostream& out, const KxMolBase& mol) {
  const bool forcefield = out.GetFlavor(KxFormat::MOL2) & KxOFlavor::MOL2::Forcefield;
  const KxMOL2ResidueRuns runs(mol);
  std::string text = "@<TRIPOS>SUBSTRUCTURE\n";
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
  WriteSection(out, text);
}

bool KxWriteMOL2File(kxmolostream& out, const KxMolBase& mol, bool hydrogens, bool substructures) {
  const bool forcefield = out.GetFlavor(KxFormat::MOL2) & KxOFlavor::MOL2::Forcefield;
  if (forcefield && !HasEveryTypeAndName(mol)) return false;
  unsigned runs = KxCountResidueRuns(mol);
  if (runs == 1 && !substructures && !forcefield) runs = 0;
  const bool writeHydrogens = hydrogens || MustWriteHydrogens(mol);
  unsigned implicit = 0;
  if (writeHydrogens)
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) implicit += (*it)->GetImplicitHCount();

  std::string text = "@<TRIPOS>MOLECULE\n";
  text += mol.GetTitle()[0] ? KxSystem::KxLineEndsToBlanks(mol.GetTitle()) : "*****";
  text += '\n';
  Append(text, "%5u %5u %5u     0     0\n", mol.NumAtoms() + implicit, mol.NumBonds() + implicit, runs);
  text += runs > 1 ? "PROTEIN\n" : "SMALL\n";
  text += KxHasPartialCharges(mol) ? "USER_CHARGES\n" : "NO_CHARGES\n";
  text += '\n';
  if (const char* comment = KxGetMolComment(mol); comment[0]) {
    // A comment line that began with "@" would be read as the next section's header.
    if (comment[0] == '@') text += ' ';
    text += KxSystem::KxLineEndsToBlanks(comment);
    text += '\n';
  }
  WriteSection(out, text);

  std::vector<uint32_t> serials;
  KxWriteMOL2Atoms(out, mol, serials, writeHydrogens);
  KxWriteMOL2Bonds(out, mol, serials, writeHydrogens);
  if (runs != 0) KxWriteMOL2Substructures(out, mol);
  out << std::flush;
  return static_cast<bool>(out);
}

}  // namespace KxChem
