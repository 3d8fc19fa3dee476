#include "chem/formats/tripos/mol2_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/formats/tripos/mol2_read_fields.h"
#include "chem/formats/tripos/mol2_reader.h"
#include "chem/formats/tripos/mol2_residue_runs.h"
#include "chem/formats/tripos/mol2_type_rules.h"
#include "chem/formats/tripos/tripos_typing.h"
#include "chem/io/atoms_not_held.h"
#include "chem/io/fixed_decimal.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/quiet_warnings.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/formal_charges.h"
#include "chem/perception/residue_atom.h"
#include "platform/thread_memo.h"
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

// The text of a record's atom and bond lines, written through room made line by line: the
// string's own appends, and printf before them, were most of what a record cost. The fields are
// as "%*u", "%-*d", "%-*s" and "%*.*f" give them.
class RecordText {
 public:
  // The most a line takes beside its tokens: serials, blanks, four numbers of any size.
  static constexpr size_t kLineRoom = 128 + 4 * KxFixedDecimalRoom;

  explicit RecordText(std::string& text) : m_text(text), m_used(text.size()) {}
  ~RecordText() { m_text.resize(m_used); }
  RecordText(const RecordText&) = delete;
  RecordText& operator=(const RecordText&) = delete;

  // Room for the next n bytes, made before each line.
  void Room(size_t n) {
    if (m_text.size() - m_used < n) m_text.resize(std::max(2 * m_text.size(), m_used + n));
  }
  void Put(char c) { m_text[m_used++] = c; }
  void Put(const char* text, size_t n) {
    std::memcpy(&m_text[m_used], text, n);
    m_used += n;
  }
  template <size_t N>
  void Put(const char (&literal)[N]) {
    Put(literal, N - 1);
  }
  void Put(const std::string& text) { Put(text.data(), text.size()); }
  void Blanks(size_t n) {
    std::memset(&m_text[m_used], ' ', n);
    m_used += n;
  }
  void Right(const char* text, size_t n, size_t width) {
    if (n < width) Blanks(width - n);
    Put(text, n);
  }
  void Left(const char* text, size_t n, size_t width) {
    Put(text, n);
    if (n < width) Blanks(width - n);
  }
  void Left(const std::string& token, size_t width) { Left(token.data(), token.size(), width); }
  void Unsigned(uint64_t value, size_t width) {
    char digits[24];
    Right(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits), width);
  }
  void IntLeft(int value, size_t width) {
    char digits[16];
    Left(digits, size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits), width);
  }
  void Fixed(float value, int precision, size_t width) {
    char digits[KxFixedDecimalRoom];
    Right(digits, KxFixedDecimalText(int(width), precision, double(value), digits), width);
  }

 private:
  std::string& m_text;
  size_t m_used;
};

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

// One token for a column: trimmed, or what fallback() gives when that leaves nothing or a blank
// inside.
template <class Fallback>
std::string Token(const char* text, Fallback fallback) {
  std::string token = Trimmed(text);
  return token.empty() || HoldsBlank(token) ? fallback() : token;
}

std::string SymbolOrDummy(const KxAtomBase& atom) {
  const char* symbol = KxGetAtomicSymbol(atom.GetAtomicNum());
  return symbol[0] ? symbol : "Du";
}

std::string AtomName(const KxAtomBase& atom, unsigned serial) {
  return Token(atom.GetName(), [&] { return SymbolOrDummy(atom) + std::to_string(serial); });
}

std::string BondTypeColumn(const KxBondBase& bond) {
  return Token(bond.GetType(), [&] { return KxTriposBondType(bond); });
}

// Departures from the plain columns, by atom index, for atoms the reader would not otherwise
// take back as they are.
enum : unsigned char {
  kBareType = 1,     // the element symbol as type: the reader rebuilds no hydrogens for it
  kChargeColumn = 2  // the formal charge in the charge column, which sets an ion's charge
};

std::string TypeColumn(const KxAtomBase& atom) {
  const unsigned z = atom.GetAtomicNum();
  if (!KxHasTriposAtomType(atom) && z >= 1 && z <= 118) return KxGetAtomicSymbol(z);
  return Token(atom.GetType(), [&] { return SymbolOrDummy(atom); });
}

// The name, type and bond type columns of a record, each made once for the read-back and the
// text: names and types by atom index, bond types in bond order.
struct Tokens {
  std::vector<std::string> names, types, bondTypes;

  explicit Tokens(const KxMolBase& mol) : names(mol.GetMaxAtomIdx()), types(mol.GetMaxAtomIdx()) {
    unsigned serial = 0;
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      names[(*it)->GetIdx()] = AtomName(**it, ++serial);
      types[(*it)->GetIdx()] = TypeColumn(**it);
    }
    bondTypes.reserve(mol.NumBonds());
    for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) bondTypes.push_back(BondTypeColumn(**it));
  }

  std::string Type(const KxAtomBase& atom, unsigned char columns) const {
    const unsigned z = atom.GetAtomicNum();
    if (columns & kBareType && z >= 1 && z <= 118) return KxGetAtomicSymbol(z);
    return types[atom.GetIdx()];
  }
};

// The name of a named run's substructure: its standard residue name, else its own.
const char* RunName(const KxMOL2ResidueRuns::Run& run) {
  const KxResidue& residue = KxAtomGetResidue(*run.first);
  const char* standard = KxStandardResidueName(residue);
  return standard ? standard : residue.GetName().c_str();
}

// The substructure fields of an ATOM line for the atom's run.
void PutSubstructure(RecordText& text, const KxMOL2ResidueRuns::Run& run, const char* name, unsigned id,
                     bool forcefield) {
  text.Put(' ');
  text.Unsigned(id, 5);
  if (run.unnamed >= 0) {
    text.Put(" <");
    text.IntLeft(run.unnamed, 0);
    text.Put(">    ");
    return;
  }
  text.Put(' ');
  text.Put(name, std::strlen(name));
  if (forcefield)
    text.Put("    ");
  else
    text.IntLeft(KxAtomGetResidue(*run.first).GetResidueNumber(), 4);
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

int ChargeDecimals(unsigned flavor) { return (flavor & KxOFlavor::MOL2::ChargeDecimals) ? 5 : 4; }

// The name of each run's substructure in the ATOM lines (empty for unnamed runs), and the most
// any of them takes.
struct RunNames {
  std::vector<const char*> names;
  size_t longest = 0;

  explicit RunNames(const KxMOL2ResidueRuns& runs) {
    names.reserve(runs.runs.size());
    for (const KxMOL2ResidueRuns::Run& run : runs.runs) {
      names.push_back(run.unnamed >= 0 ? "" : RunName(run));
      longest = std::max(longest, std::strlen(names.back()));
    }
  }
};

void KxWriteMOL2Atoms(std::string& record, const KxMolBase& mol, unsigned flavor, const KxMOL2ResidueRuns& runs,
                      const Tokens& tokens, std::vector<uint32_t>& serials, const Layout& layout) {
  const bool forcefield = flavor & KxOFlavor::MOL2::Forcefield;
  const int decimals = ChargeDecimals(flavor);
  const RunNames runNames(runs);
  serials.assign(mol.GetMaxAtomIdx(), 0);
  record += "@<TRIPOS>ATOM\n";
  RecordText text(record);
  uint32_t serial = 0;
  float xyz[3];
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    const unsigned char columns = layout.columns[atom.GetIdx()];
    const std::string& name = tokens.names[atom.GetIdx()];
    const std::string type = tokens.Type(atom, columns);
    const unsigned run = runs.runOfAtom[atom.GetIdx()];
    text.Room(RecordText::kLineRoom + name.size() + type.size() + runNames.longest);
    serials[atom.GetIdx()] = ++serial;
    mol.GetAtomCoords(&atom, xyz);
    text.Put("  ");
    text.Unsigned(serial, 5);
    text.Put(' ');
    text.Left(name, 8);
    for (float v : xyz) {
      text.Put(' ');
      text.Fixed(v, 4, 9);
    }
    text.Put(' ');
    text.Left(type, 5);
    PutSubstructure(text, runs.runs[run - 1], runNames.names[run - 1], run, forcefield);
    text.Put(' ');
    text.Fixed(ChargeColumn(atom, columns), decimals, 10);
    text.Put('\n');
  }
  if (layout.writeHydrogens) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const KxAtomBase& atom = **it;
      const unsigned hydrogens = atom.GetImplicitHCount();
      if (hydrogens == 0) continue;
      mol.GetAtomCoords(&atom, xyz);
      const unsigned run = runs.runOfAtom[atom.GetIdx()];
      for (unsigned h = 0; h < hydrogens; ++h) {
        text.Room(RecordText::kLineRoom + runNames.longest);
        text.Put("  ");
        text.Unsigned(++serial, 5);
        text.Put(" H       ");
        for (float v : xyz) {
          text.Put(' ');
          text.Fixed(v, 4, 9);
        }
        text.Put(" H    ");
        PutSubstructure(text, runs.runs[run - 1], runNames.names[run - 1], run, forcefield);
        text.Put("     0.0000\n");
      }
    }
  }
}

void PutBondLine(RecordText& text, unsigned b, uint32_t first, uint32_t second, const std::string& type) {
  text.Room(RecordText::kLineRoom + type.size());
  text.Put("  ");
  text.Unsigned(b, 4);
  text.Put(' ');
  text.Unsigned(first, 4);
  text.Put(' ');
  text.Unsigned(second, 4);
  text.Put(' ');
  text.Put(type);
  text.Put('\n');
}

void KxWriteMOL2Bonds(std::string& record, const KxMolBase& mol, const Tokens& tokens,
                      const std::vector<uint32_t>& serials, bool writeHydrogens) {
  record += "@<TRIPOS>BOND\n";
  RecordText text(record);
  unsigned b = 0;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxBondBase& bond = **it;
    uint32_t first = serials[bond.GetBgn()->GetIdx()], second = serials[bond.GetEnd()->GetIdx()];
    if (second < first) std::swap(first, second);
    PutBondLine(text, b + 1, first, second, tokens.bondTypes[b]);
    ++b;
  }
  if (writeHydrogens) {
    static const std::string kSingle = "1";
    uint32_t hydrogen = mol.NumAtoms();
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const unsigned parent = serials[(*it)->GetIdx()];
      for (unsigned h = (*it)->GetImplicitHCount(); h > 0; --h) PutBondLine(text, ++b, parent, ++hydrogen, kSingle);
    }
  }
}

void KxWriteMOL2Substructures(std::string& text, const KxMOL2ResidueRuns& runs, unsigned flavor) {
  const bool forcefield = flavor & KxOFlavor::MOL2::Forcefield;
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

std::string Record(const KxMolBase& mol, unsigned flavor, const KxMOL2ResidueRuns& runs, const Tokens& tokens,
                   const Layout& layout) {
  KxSystem::KxCLocaleScope locale;
  bool userCharges = KxHasPartialCharges(mol);
  for (unsigned char columns : layout.columns) userCharges = userCharges || (columns & kChargeColumn);
  std::string text;
  // Room for the usual lines at once.
  text.reserve(256 + std::strlen(mol.GetTitle()) + 96 * (size_t(mol.NumAtoms()) + layout.implicit) +
               24 * (size_t(mol.NumBonds()) + layout.implicit) + 64 * size_t(layout.runs));
  text += "@<TRIPOS>MOLECULE\n";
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
  KxWriteMOL2Atoms(text, mol, flavor, runs, tokens, serials, layout);
  KxWriteMOL2Bonds(text, mol, tokens, serials, layout.writeHydrogens);
  if (layout.runs != 0) KxWriteMOL2Substructures(text, runs, flavor);
  return text;
}

// The entries of the atoms that the read-back molecule holds other than mol does, with the
// atoms themselves.
void CompareReadBack(const KxMolBase& mol, const KxMolBase& back, const Tokens& tokens,
                     std::vector<const KxAtomBase*>& atoms, std::vector<KxAtomNotHeld>& entries) {
  KxIter<KxAtomBase> it(mol.GetAtoms()), again(back.GetAtoms());
  KxAtomNotHeld entry;
  for (unsigned serial = 1; it; ++it, ++again, ++serial) {
    const KxAtomBase& read = **again;
    if (!KxAtomIsNotHeld(**it, read.GetAtomicNum(), read.GetFormalCharge(), read.GetTotalHCount(), serial,
                         tokens.names[(*it)->GetIdx()], entry))
      continue;
    atoms.push_back(*it);
    entries.push_back(entry);
  }
}

// Whether the record's text reads back. Its warnings would be about a record nobody gave us.
bool ReadText(const std::string& record, KxMolBase& back, bool hydrogensComplete) {
  struct ReadBacks;
  std::unique_ptr<kxmolistream> own;
  kxmolistream* stream = &KxPlatform::KxThreadObject<kxmolistream, ReadBacks>(own);
  bool read = false;
  {
    KxQuietWarnings quiet;
    read = stream->SetFormat(KxFormat::MOL2) && stream->openstring(record) &&
           KxReadMOL2File(*stream, back, hydrogensComplete);
  }
  stream->close();
  return read;
}

bool HoldsControlByte(const std::string& token) {
  for (char c : token)
    if (static_cast<unsigned char>(c) < 0x20) return true;
  return false;
}

// A token the reader splits out of its line as it is written: the reader drops control bytes
// and cuts tokens to KxMOL2TokenLimit bytes.
bool ReadsAsWritten(const std::string& token) { return token.size() <= KxMOL2TokenLimit && !HoldsControlByte(token); }

// Numbers below this print in at most 21 characters with four or five decimals.
constexpr float kShortNumber = 1e15f;

bool IsShort(float v) { return std::isfinite(v) && std::fabs(v) < kShortNumber; }

// Whether every ATOM and BOND line of the record reads back as the fields it is written from,
// so that what the reader makes of the record can be found from those fields without its text:
// each name, type and bond type a token the reader keeps whole, each substructure name one
// token of its own, coordinates and charges short and finite, so that no line passes the
// reader's line buffer (an atom line then holds at most 2 + 10 + 1 + 79 + 3 * 22 + 1 + 79 + 1 +
// 10 + 1 + 90 + 1 + 22 = 363 bytes before its line end, a bond line 2 + 3 * 11 + 79 = 114; a
// longer substructure line would only be cut), and the record within the reader's record
// limit. The columns the layout changes (an element symbol as type, a formal charge) read back
// as written. The record is read back as a stream of the default input flavour reads it:
// substructure names are not kept.
bool FieldsAreTheText(const KxMolBase& mol, const KxMOL2ResidueRuns& runs, const Tokens& tokens,
                      const Layout& layout) {
  float xyz[3];
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    if (!ReadsAsWritten(tokens.names[atom.GetIdx()]) || !ReadsAsWritten(tokens.types[atom.GetIdx()]) ||
        !IsShort(atom.GetPartialCharge()))
      return false;
    mol.GetAtomCoords(&atom, xyz);
    if (!IsShort(xyz[0]) || !IsShort(xyz[1]) || !IsShort(xyz[2])) return false;
  }
  for (const KxMOL2ResidueRuns::Run& run : runs.runs) {
    if (run.unnamed >= 0) continue;
    const char* name = RunName(run);
    size_t n = 0;
    for (; name[n]; ++n)
      if (static_cast<unsigned char>(name[n]) <= 0x20) return false;
    if (n == 0 || n > KxMOL2TokenLimit) return false;
  }
  for (const std::string& type : tokens.bondTypes)
    if (!ReadsAsWritten(type)) return false;
  const double atomLines = double(mol.NumAtoms()) + layout.implicit, bondLines = double(mol.NumBonds()) + layout.implicit;
  const double bound = 400.0 + std::strlen(mol.GetTitle()) + std::strlen(KxGetMolComment(mol)) + 364.0 * atomLines +
                       115.0 * bondLines + 250.0 * double(runs.runs.size());
  return bound <= double(kxmolistream::kDefaultRecordLimit);
}

// The charge the reader takes from the charge column: the decimal text of the value, rounded
// to its decimals, as the nearest float. For the digits of a charge below 2^24 that is their
// quotient by the power of ten, a division of two exact floats; strtof for the others.
float ReadBackCharge(float value, int decimals) {
  const double scale = decimals == 5 ? 1e5 : 1e4;
  // Exact: a float's 24 bits times at most 17 bits of the scale.
  const double units = std::nearbyint(std::fabs(double(value)) * scale);
  if (units < 16777216.0) {
    const float quotient = float(units) / float(scale);
    return std::signbit(value) ? -quotient : quotient;
  }
  char text[KxFixedDecimalRoom];
  const size_t n = KxFixedDecimalText(0, decimals, double(value), text);
  text[n] = 0;
  return strtof_l(text, nullptr, KxSystem::KxCLocale());
}

// The molecule the reader makes of the record, from the fields the record's lines are written
// from; false where the reader refuses the record.
bool ReadFields(const KxMolBase& mol, unsigned flavor, const Tokens& tokens, const Layout& layout,
                bool hydrogensComplete, KxMolBase& back) {
  const int decimals = ChargeDecimals(flavor);
  std::vector<KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms() + layout.implicit);
  std::vector<uint32_t> serials(mol.GetMaxAtomIdx(), 0);
  KxMOL2AtomFields fields;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    const unsigned char columns = layout.columns[atom.GetIdx()];
    const uint32_t serial = uint32_t(atoms.size() + 1);
    serials[atom.GetIdx()] = serial;
    fields.name = tokens.names[atom.GetIdx()];
    fields.type = tokens.Type(atom, columns);
    fields.charge = ReadBackCharge(ChargeColumn(atom, columns), decimals);
    mol.GetAtomCoords(&atom, fields.xyz);
    KxAtomBase* read = KxAddMOL2Atom(back, fields, false, false);
    if (!read) return false;
    atoms.push_back(read);
  }
  if (layout.writeHydrogens) {
    fields.name = fields.type = "H";
    fields.charge = 0;
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      mol.GetAtomCoords(*it, fields.xyz);
      for (unsigned h = (*it)->GetImplicitHCount(); h > 0; --h) atoms.push_back(KxAddMOL2Atom(back, fields, false, false));
    }
  }
  size_t b = 0;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxBondBase& bond = **it;
    uint32_t first = serials[bond.GetBgn()->GetIdx()], second = serials[bond.GetEnd()->GetIdx()];
    if (second < first) std::swap(first, second);
    if (!KxAddMOL2Bond(back, atoms, int(first), int(second), tokens.bondTypes[b++], false)) return false;
  }
  if (layout.writeHydrogens) {
    static const std::string kSingle = "1";
    int hydrogen = int(mol.NumAtoms());
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const int parent = int(serials[(*it)->GetIdx()]);
      for (unsigned h = (*it)->GetImplicitHCount(); h > 0; --h)
        if (!KxAddMOL2Bond(back, atoms, parent, ++hydrogen, kSingle, false)) return false;
    }
  }
  KxRebuildMOL2FromTypes(back, hydrogensComplete);
  return true;
}

// What the reader gives back of one record: from the fields where they are the text, else from
// the text itself, which is then kept in record.
class ReadBack {
 public:
  ReadBack(const KxMolBase& mol, unsigned flavor, const KxMOL2ResidueRuns& runs, const Tokens& tokens,
           bool hydrogensComplete, const Layout& layout)
      : m_mol(mol),
        m_flavor(flavor),
        m_runs(runs),
        m_tokens(tokens),
        m_hydrogensComplete(hydrogensComplete),
        m_fromFields(FieldsAreTheText(mol, runs, tokens, layout)) {}

  // The atoms the record reads back other than they are, with the atoms themselves; false when
  // the record does not read back at all.
  bool NotHeld(const Layout& layout, std::string& record, std::vector<const KxAtomBase*>& atoms,
               std::vector<KxAtomNotHeld>& entries) {
    atoms.clear();
    entries.clear();
    // The thread's, cleared for each record: it keeps its room from one to the next, as a
    // reader's does.
    struct ReadBackMolecules;
    std::unique_ptr<KxDefaultMol> own;
    KxDefaultMol& back = KxPlatform::KxThreadObject<KxDefaultMol, ReadBackMolecules>(own);
    back.Clear();
    bool read = false;
    if (m_fromFields) {
      KxQuietWarnings quiet;
      read = ReadFields(m_mol, m_flavor, m_tokens, layout, m_hydrogensComplete, back);
    } else {
      record = Record(m_mol, m_flavor, m_runs, m_tokens, layout);
      read = ReadText(record, back, m_hydrogensComplete);
    }
    const bool whole = read && back.NumAtoms() >= m_mol.NumAtoms();
    if (whole) CompareReadBack(m_mol, back, m_tokens, atoms, entries);
    back.Clear();
    return whole;
  }

  // The record of the layout last read back.
  void Finish(const Layout& layout, std::string& record) const {
    if (m_fromFields) record = Record(m_mol, m_flavor, m_runs, m_tokens, layout);
  }

 private:
  const KxMolBase& m_mol;
  const unsigned m_flavor;
  const KxMOL2ResidueRuns& m_runs;
  const Tokens& m_tokens;
  const bool m_hydrogensComplete;
  const bool m_fromFields;
};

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
  const KxMOL2ResidueRuns runs(mol);
  Layout layout;
  layout.runs = unsigned(runs.runs.size());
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

  const Tokens tokens(mol);
  ReadBack readBack(mol, flavor, runs, tokens, complete, layout);
  std::string record;
  std::vector<const KxAtomBase*> atoms;
  std::vector<KxAtomNotHeld> lost;
  bool readsBack = readBack.NotHeld(layout, record, atoms, lost);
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
  if (changed) readsBack = readBack.NotHeld(layout, record, atoms, lost);
  readBack.Finish(layout, record);
  if (!readsBack)
    KxWarning("Tripos MOL2 record of \"%s\" does not read back as written", mol.GetTitle());
  KxWarnAtomsNotHeld("Tripos MOL2", mol, lost);

  out.GetStream().write(record);
  out << std::flush;
  return static_cast<bool>(out);
}

}  // namespace KxChem
