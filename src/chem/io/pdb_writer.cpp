/*
 * Writes a molecule as a PDB entry: stored header records, a coordinate record per atom with TER
 * and MODEL breaks, CONECT records and a MASTER line of totals. Names too long for the fixed
 * columns are shortened in the molecule first, because later steps read them from it. The atom
 * step fills a table of serial numbers by atom index, which the CONECT step looks up, and the
 * counts from both go into MASTER, so that order must hold. Records are laid out in
 * column-addressed buffers and gathered in a sink that each step flushes when it returns.
 */
#include "chem/io/pdb_writer.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "chem/io/fixed_decimal.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/anisou.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "platform/byte_stream.h"
#include "system/c_locale.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_match.h"
#include "system/tag_data.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// One pointer for the whole process, null until KxRegisterPDBHeaderFromCIF sets it. Returning a
// reference lets that function swap the value in place. Access takes no lock, so hooks have to be
// in place before threads start writing.
KxPDBHeaderFromCIF& HeaderHook() {
  static KxPDBHeaderFromCIF hook = nullptr;
  return hook;
}

KxCIFMetadataRefresh& RefreshHook() {
  static KxCIFMetadataRefresh hook = nullptr;
  return hook;
}

// Room for one record.
constexpr size_t kLineRoom = 400;

// One fixed-column record. Each field is put at its own start column, so a field that runs
// past its end is overwritten by the next one, and the other columns keep their places.
class RecordLine {
 public:
  // Columns count from 1. vsnprintf returns the length the full text would have had, so the count
  // is capped at 399 before copying; an empty result or a format error puts nothing. The attribute
  // counts the implicit this as argument 1, hence 3 and 4.
  __attribute__((format(printf, 3, 4))) void At(size_t column, const char* format, ...) {
    char buffer[kCapacity];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n <= 0) return;
    Put(column, buffer, std::min(size_t(n), sizeof buffer - 1));
  }
  // What "%*.*f" gives, right-aligned in width. Returns the number of characters put.
  size_t Fixed(size_t column, int width, int precision, double value) {
    char text[KxFixedDecimalRoom];
    const size_t n = KxFixedDecimalText(width, precision, value, text);
    if (n == 0) return 0;
    return PutRight(column, size_t(width), text, n);
  }
  // text right-aligned in width, or whole when longer; returns the number of characters put.
  size_t PutRight(size_t column, size_t width, const char* text, size_t n) {
    // A text longer than width gets no padding and runs on: n = 7 in width 6 gives pad 0 and a
    // return of 7, from which the caller can place what follows.
    const size_t pad = n < width ? width - n : 0;
    Fill(column, pad);
    Put(column + pad, text, n);
    return pad + n;
  }
  // m_text starts uninitialised and m_size marks how far it holds real bytes, so a gap before the
  // column is blanked first. With m_size 67, two characters put at column 77 blank indices 67 to
  // 75, fill 76 and 77 and make m_size 78. Writing inside existing text leaves the length alone,
  // and whatever lies past 400 bytes is dropped.
  void Put(size_t column, const char* text, size_t n) {
    const size_t at = column - 1;
    if (at >= kCapacity) return;
    n = std::min(n, kCapacity - at);
    if (m_size < at) std::memset(m_text + m_size, ' ', at - m_size);
    std::memcpy(m_text + at, text, n);
    m_size = std::max(m_size, at + n);
  }
  // n blanks from column, as Put of blanks.
  void Fill(size_t column, size_t n) {
    const size_t at = column - 1;
    if (at >= kCapacity) return;
    n = std::min(n, kCapacity - at);
    // This case blanks a gap before the column together with the field: m_size 54, column 61 and n
    // = 2 blank indices 54 to 61. Even n = 0 extends the line up to the column.
    if (m_size < at + n) {
      std::memset(m_text + std::min(m_size, at), ' ', at + n - std::min(m_size, at));
      m_size = at + n;
    } else {
      std::memset(m_text + at, ' ', n);
    }
  }
  void Truncate(size_t length) { m_size = std::min(m_size, length); }
  // Control characters (a NUL insert code, a line feed inside a name read from CIF) would
  // break the record or the line structure; they are written as blanks.
  std::string_view Text() {
    // Every byte stored back, so that the loop vectorizes: a record is 80 of them.
    for (size_t i = 0; i < m_size; ++i) {
      // The unsigned type keeps bytes from 0x80 up, such as UTF-8 text: as a signed char they
      // would be negative, compare below 0x20 and turn into blanks.
      const unsigned char c = static_cast<unsigned char>(m_text[i]);
      m_text[i] = c < 0x20 || c == 0x7F ? ' ' : static_cast<char>(c);
    }
    // The view points into this line, so it is good only while the line lives and is not changed;
    // RecordSink copies it at once.
    return std::string_view(m_text, m_size);
  }

 private:
  static constexpr size_t kCapacity = kLineRoom;
  char m_text[kCapacity];
  size_t m_size = 0;
};

// The leading fields of a record as printf's "%s", "%-*s", "%*s", "%*d" and "%c" give them,
// into the same room as RecordLine::At: printf is most of what an atom record costs.
class Fields {
 public:
  Fields& Text(const char* text) { return Append(text, std::strlen(text)); }
  Fields& Left(const char* text, size_t width) {
    const size_t n = std::strlen(text);
    Append(text, n);
    return Blanks(width > n ? width - n : 0);
  }
  Fields& Right(const char* text, size_t width) {
    const size_t n = std::strlen(text);
    Blanks(width > n ? width - n : 0);
    return Append(text, n);
  }
  // Sixteen characters hold any 32-bit int with its sign. As in printf, width is a minimum: 100000
  // in width 5 takes six places and moves the fields appended after it by one.
  Fields& Int(int value, size_t width) {
    char digits[16];
    const size_t n = size_t(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    Blanks(width > n ? width - n : 0);
    return Append(digits, n);
  }
  Fields& Char(char c) { return Append(&c, 1); }
  void PutAt(RecordLine& line, size_t column) const { line.Put(column, m_text, m_size); }

 private:
  static constexpr size_t kRoom = 399;  // what At's buffer holds before its terminator
  // m_size never passes kRoom, so the subtraction cannot wrap; text beyond the room is cut off.
  Fields& Append(const char* text, size_t n) {
    n = std::min(n, kRoom - m_size);
    std::memcpy(m_text + m_size, text, n);
    m_size += n;
    return *this;
  }
  Fields& Blanks(size_t n) {
    n = std::min(n, kRoom - m_size);
    std::memset(m_text + m_size, ' ', n);
    m_size += n;
    return *this;
  }
  char m_text[kRoom];
  size_t m_size = 0;
};

// Records collected into large writes.
class RecordSink {
 public:
  // The stream is borrowed and has to outlive the sink. Text reaches it once 65536 characters have
  // gathered, or at Flush, which the destructor calls. Code that writes to the same stream
  // directly must wait until the sink is flushed, or its bytes come out ahead of earlier records.
  explicit RecordSink(kxmolostream& out) : m_out(out) {}
  ~RecordSink() { Flush(); }
  RecordSink(const RecordSink&) = delete;
  RecordSink& operator=(const RecordSink&) = delete;

  void Write(RecordLine& line) { Write(line.Text()); }
  void Write(std::string_view line) {
    m_text += line;
    m_text += '\n';
    if (m_text.size() >= kChunk) Flush();
  }
  void Flush() {
    if (m_text.empty()) return;
    m_out.GetStream().write(m_text);
    m_text.clear();
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  kxmolostream& m_out;
  std::string m_text;
};

constexpr size_t kRecordWidth = 80;

// Four name columns and two element columns, each with one more place for the terminator.
struct DefaultNaming {
  char name[5];
  char element[3];
};

// The name and element an atom gets from its symbol when it has no name of its own.
DefaultNaming DefaultFor(unsigned atomicNum) {
  // The symbol is right-aligned in two columns, in the name as well as in the element: 6 gives " C
  // " and " C", while 17 gives "CL  " and "CL". Numbers outside 1 to 118 take the " UNK" and " X"
  // case.
  DefaultNaming d;
  const char* symbol = atomicNum == 0 || atomicNum > 118 ? "" : KxGetAtomicSymbol(atomicNum);
  const size_t n = std::strlen(symbol);
  if (n == 0) {
    std::memcpy(d.name, " UNK", 5);
    std::memcpy(d.element, " X", 3);
  } else if (n == 1) {
    d.name[0] = ' ';
    d.name[1] = symbol[0];
    d.name[2] = d.name[3] = ' ';
    d.name[4] = 0;
    d.element[0] = ' ';
    d.element[1] = symbol[0];
    d.element[2] = 0;
  } else {
    const char second = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[1])));
    d.name[0] = symbol[0];
    d.name[1] = second;
    d.name[2] = d.name[3] = ' ';
    d.name[4] = 0;
    d.element[0] = symbol[0];
    d.element[1] = second;
    d.element[2] = 0;
  }
  return d;
}

// The field is one column wide, so only the first character is used. KxWritePDBFile runs
// KxMakePDBCompliantNames beforehand, which leaves no longer chain ID for the atoms whose residue
// it can edit.
char ChainCharacter(const KxResidue& r) { return r.GetChainID().empty() ? ' ' : r.GetChainID()[0]; }

// A coordinate that does not fit its eight columns would shift every later field.
void PutCoordinate(RecordLine& line, size_t column, float value) {
  char text[KxFixedDecimalRoom];
  // With three decimals the field holds -999.999 to 9999.999. 10000.0 would need nine characters
  // and is written as 9999.999; -1000.0 becomes -999.999.
  const size_t n = KxFixedDecimalText(8, 3, double(value), text);
  if (n <= 8)
    line.PutRight(column, 8, text, n);
  else
    line.Put(column, value > 0 ? "9999.999" : "-999.999", 8);
}

void PutCoordinates(RecordLine& line, const float* xyz) {
  PutCoordinate(line, 31, xyz[0]);
  PutCoordinate(line, 39, xyz[1]);
  PutCoordinate(line, 47, xyz[2]);
}

// Columns 79-80: a formal charge of magnitude 1 to 9 as its digit and sign.
void PutCharge(RecordLine& line, int charge) {
  // Only one digit fits beside the sign, so a larger magnitude is left out like zero. A charge of
  // 2 gives "2+" and -1 gives "1-".
  if (charge == 0 || charge > 9 || charge < -9) return;
  const char text[2] = {static_cast<char>('0' + std::abs(charge)), charge > 0 ? '+' : '-'};
  line.Put(79, text, 2);
}

// Element (with 0x040 or 0x080) and charge (with 0x080) after the B-factor field.
void PutElementAndCharge(RecordLine& line, size_t column, const char* padding, const DefaultNaming& d,
                         const KxAtomBase& atom, unsigned flavor) {
  if (!(flavor & (KxPDBElementColumns | KxPDBChargeSign))) return;
  // The padding runs up to column 76, so the element lands in 77-78 for each caller: column 68
  // plus nine blanks, or 74 plus three. It also blanks what an overlong earlier field left there.
  Fields().Text(padding).Right(d.element, 2).PutAt(line, column);
  if (flavor & KxPDBChargeSign) PutCharge(line, atom.GetFormalCharge());
}

// Name, alternate location, residue name, chain, residue number and insertion code, as
// "%-4s%c%-3s %c%4d%c".
Fields& AtomIdentity(Fields& f, const char* name, const KxResidue& r) {
  return f.Left(name, 4)
      .Char(r.GetAlternateLocation())
      .Left(r.GetName().c_str(), 3)
      .Char(' ')
      .Char(ChainCharacter(r))
      .Int(r.GetResidueNumber(), 4)
      .Char(r.GetInsertCode());
}

// r belongs to the last residue atom written, and the record takes the serial after it: atom 120
// is followed by TER 121. The serial table is not touched.
void WriteTER(RecordSink& sink, const KxResidue& r) {
  RecordLine line;
  Fields()
      .Text("TER   ")
      .Int(r.GetSerialNumber() + 1, 5)
      .Text("      ")
      .Left(r.GetName().c_str(), 3)
      .Char(' ')
      .Char(ChainCharacter(r))
      .Int(r.GetResidueNumber(), 4)
      .Char(r.GetInsertCode())
      .PutAt(line, 1);
  sink.Write(line);
}

void WriteAnisou(RecordSink& sink, const KxAtomBase& atom, const KxResidue& r, const char* name,
                 const DefaultNaming& d, unsigned flavor) {
  const KxAnisou u = KxGetAnisou(atom);
  RecordLine line;
  // The identity fills columns 13 to 27, and after a blank the six values of seven columns fill 29
  // to 70. The eight blanks reach column 78, and the element and charge are then put over them
  // from 74.
  Fields f;
  f.Text("ANISOU").Int(r.GetSerialNumber(), 5).Char(' ');
  AtomIdentity(f, name, r).Char(' ');
  for (int i = 0; i < 6; ++i) f.Int(u[i], 7);
  f.Text("        ").PutAt(line, 1);
  PutElementAndCharge(line, 74, "   ", d, atom, flavor);
  sink.Write(line);
}

void WriteResidueAtom(RecordSink& sink, const KxAtomBase& atom, const KxResidue& r, const float* xyz,
                      const DefaultNaming& d, unsigned flavor) {
  char name[5];
  const char* own = atom.GetName();
  if (own && own[0]) {
    // strncpy adds no terminator when the name has four characters or more, so it is set by hand.
    // Longer names are cut to four. Shorter ones are padded on the right only, so a leading blank
    // has to be part of the name itself.
    std::strncpy(name, own, 4);
    name[4] = 0;
  } else {
    std::memcpy(name, d.name, 5);
  }
  RecordLine line;
  Fields f;
  f.Text(r.IsHetAtom() ? "HETATM" : "ATOM  ").Int(r.GetSerialNumber(), 5).Char(' ');
  AtomIdentity(f, name, r).Text("   ").PutAt(line, 1);
  // Coordinates start at column 31 however long the text before them is. A serial of 100000 pushes
  // the identity one column right, and what gets overwritten is the last of the three blanks after
  // it.
  PutCoordinates(line, xyz);
  line.Fixed(55, 6, 2, (flavor & KxPDBRadiusColumns) ? atom.GetRadius() : double(r.GetOccupancy()));
  if (flavor & KxPDBChargeColumns) {
    line.Fixed(61, 7, 3, atom.GetPartialCharge());
  } else {
    // Fixed returns how many characters it put, so the blank goes right behind the value: column
    // 67 for 15.20. A partial charge that fits fills 61 to 67 by itself, so both branches end at
    // the same column.
    line.Put(61 + line.Fixed(61, 6, 2, double(r.GetBFactor())), " ", 1);
  }
  PutElementAndCharge(line, 68, "         ", d, atom, flavor);
  sink.Write(line);
  if (atom.HasData(KxTagAnisou)) WriteAnisou(sink, atom, r, name, d, flavor);
}

void WritePlainAtom(RecordSink& sink, const KxAtomBase& atom, int serial, const float* xyz, const DefaultNaming& d,
                    unsigned flavor) {
  RecordLine line;
  // With no residue to ask, the record carries a fixed identity: residue UNL, number 1, blank
  // chain. The text ends at column 30, as in WriteResidueAtom, so the shared column helpers fit
  // both.
  line.At(1, "ATOM  %5d %-4s%c%-3s %c%4d%c   ", serial, d.name, ' ', "UNL", ' ', 1, ' ');
  PutCoordinates(line, xyz);
  if (flavor & KxPDBRadiusColumns)
    line.At(55, "%6.2f", atom.GetRadius());
  else
    line.At(55, "  0.00");
  if (flavor & KxPDBChargeColumns)
    line.At(61, "%7.3f", atom.GetPartialCharge());
  else
    line.At(61, "  0.00 ");
  PutElementAndCharge(line, 68, "         ", d, atom, flavor);
  sink.Write(line);
}

// ---- Name compliance ----

using NameMap = std::map<std::string, std::string>;

// NumberedName has room for a blank and two digits, " 01" to " 99", so a cursor of 99 or more must
// not reach it.
constexpr size_t kNumberedNames = 99;
constexpr char kChainIDs[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Leaves out the terminating NUL, which would otherwise be handed out as a chain ID; 62 characters
// remain.
constexpr size_t kChainIDCount = sizeof kChainIDs - 1;

std::string NumberedName(size_t i) {
  char text[4];
  std::snprintf(text, sizeof text, " %02zu", i + 1);
  return text;
}

// The short names for the long ones, chosen in atom order; false when one cannot be given.
class Renaming {
 public:
  Renaming(NameMap& residues, NameMap& chains) : m_residues(residues), m_chains(chains) {}

  // m_residues comes in with each short name mapped to itself, and Taken checks those as well as
  // the names given out. If ABC is free, ABCD becomes ABC; ABCE then finds it taken and gets "
  // 01". A long name seen before keeps its first mapping. The cursor only moves forward, so all
  // names share the 99 numbers.
  bool MapResidue(const std::string& name) {
    if (m_residues.count(name)) return true;
    std::string chosen = name.substr(0, 3);
    if (Taken(chosen)) {
      chosen.clear();
      // A numbered name already given out as some name's first three characters is skipped
      // too, so that no two residue names meet.
      while (chosen.empty() && m_residueCursor < kNumberedNames) {
        std::string numbered = NumberedName(m_residueCursor++);
        if (!Taken(numbered)) chosen = std::move(numbered);
      }
      if (chosen.empty()) return Fail("Residue");
    }
    m_residues.emplace(name, chosen);
    m_givenOut.insert(std::move(chosen));
    return true;
  }

  // IDs are given in the order of kChainIDs, whatever the long ID looks like: with A in use, AA
  // becomes B. One-character IDs of the molecule are keys of m_chains and are skipped. The cursor
  // never goes back, so no ID is given out twice.
  bool MapChain(const std::string& chain) {
    if (m_chains.count(chain)) return true;
    while (m_chainCursor < kChainIDCount) {
      std::string id(1, kChainIDs[m_chainCursor++]);
      if (m_chains.count(id)) continue;
      m_chains.emplace(chain, std::move(id));
      return true;
    }
    return Fail("Chain ID");
  }

 private:
  bool Taken(const std::string& name) const { return m_residues.count(name) || m_givenOut.count(name); }

  static bool Fail(const char* what) {
    KxSystem::KxWarning("Could not write PDB file for molecule. %s naming failure.", what);
    return false;
  }

  NameMap& m_residues;
  NameMap& m_chains;
  std::set<std::string> m_givenOut;
  size_t m_residueCursor = 0;
  size_t m_chainCursor = 0;
};

// ---- MASTER counts ----

struct MasterCounts {
  unsigned remark = 0, het = 0, helix = 0, sheet = 0, turn = 0, site = 0, transform = 0, seqres = 0;
};

using KxSystem::KxStartsWith;

// Short record names are matched with their trailing blanks, so HETNAM does not count as HET.
// ORIGX1, SCALE2 and MTRIX3 all add to transform. A molecule without PDB data gives zeros.
MasterCounts CountHeaderRecords(const KxMolBase& mol) {
  MasterCounts c;
  if (!KxHasPDBData(mol)) return c;
  for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(mol)); it; ++it) {
    const std::string& name = it->name;
    if (name == "REMARK") ++c.remark;
    else if (name == "HET   ") ++c.het;
    else if (name == "HELIX ") ++c.helix;
    else if (name == "SHEET ") ++c.sheet;
    else if (name == "TURN  ") ++c.turn;
    else if (name == "SITE  ") ++c.site;
    else if (name == "SEQRES") ++c.seqres;
    else if (KxStartsWith(name, "ORIG") || KxStartsWith(name, "SCALE") || KxStartsWith(name, "MTRIX")) ++c.transform;
  }
  return c;
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) { return KxWritePDBFile(out, mol, flavor); }

// Initialising this constant runs the registration, so the writer is entered without an explicit
// call; the comma expression only supplies a value to store.
const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::PDB, WriteRegistered), true);

}  // namespace

// Returns the hook it replaces, so a caller can put it back later. Null removes the hook, and
// KxWritePDBHeader then warns where it would have called it.
KxPDBHeaderFromCIF KxRegisterPDBHeaderFromCIF(KxPDBHeaderFromCIF hook) {
  return std::exchange(HeaderHook(), hook);
}

// Null is allowed here too: renaming then goes through without a refresh.
KxCIFMetadataRefresh KxRegisterCIFMetadataRefresh(KxCIFMetadataRefresh hook) {
  return std::exchange(RefreshHook(), hook);
}

// The first walk only checks: if everything fits it returns true with the molecule untouched, and
// without KxPDBRenameLongNames the first long name ends it with false. Otherwise three more walks
// reserve the short names, choose the new ones and apply them. The new names stay in the molecule
// after the file is written.
bool KxMakePDBCompliantNames(KxMolBase& mol, unsigned flavor) {
  const bool rename = flavor & KxPDBRenameLongNames;
  bool needed = false;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue* r = KxFindAtomResidue(**it);
    if (!r) continue;
    if (r->GetName().size() > 3) {
      if (!rename) {
        KxSystem::KxWarning("Could not write PDB file for molecule with residue name %s", r->GetName().c_str());
        return false;
      }
      needed = true;
    }
    if (r->GetChainID().size() > 1) {
      if (!rename) {
        KxSystem::KxWarning("Could not write PDB file for molecule with chain ID %s", r->GetChainID().c_str());
        return false;
      }
      needed = true;
    }
  }
  if (!needed) return true;

  // The names that stay are taken before any is given out, so that no new name meets one.
  NameMap residues, chains;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue* r = KxFindAtomResidue(**it);
    if (!r) continue;
    if (r->GetName().size() <= 3) residues.try_emplace(r->GetName(), r->GetName());
    if (r->GetChainID().size() <= 1) chains.try_emplace(r->GetChainID(), r->GetChainID());
  }
  // Every name is worked out before any record changes, so a failure leaves the molecule whole.
  Renaming renaming(residues, chains);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue* r = KxFindAtomResidue(**it);
    if (!r) continue;
    if (r->GetName().size() > 3 && !renaming.MapResidue(r->GetName())) return false;
    if (r->GetChainID().size() > 1 && !renaming.MapChain(r->GetChainID())) return false;
  }
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue* r = KxFindAtomResidue(**it);
    if (!r || (r->GetName().size() <= 3 && r->GetChainID().size() <= 1)) continue;
    KxResidue* edit = KxAtomEditResidue(**it);
    if (!edit) continue;
    // The lookup uses the old name, so it has to happen before SetName replaces it. The walk
    // before this one gave each long name an entry, so the subscript finds one instead of adding
    // an empty string.
    if (edit->GetName().size() > 3) edit->SetName(residues[edit->GetName()]);
    if (edit->GetChainID().size() > 1) edit->SetChainID(chains[edit->GetChainID()]);
  }
  // Called once the new names are in place, so the hook sees them, and ahead of KxWritePDBHeader,
  // which may draw its records from the CIF data.
  if (KxCIFMetadataRefresh refresh = RefreshHook()) refresh(mol);

  for (const auto& entry : residues)
    if (entry.first.size() > 3)
      KxSystem::KxDebug("Mapped residue name %s to %s to be PDB format compliant", entry.first.c_str(),
                        entry.second.c_str());
  for (const auto& entry : chains)
    if (entry.first.size() > 1)
      KxSystem::KxDebug("Mapped chain ID %s to %s to be PDB format compliant", entry.first.c_str(),
                        entry.second.c_str());
  return true;
}

void KxWritePDBHeader(kxmolostream& out, KxMolBase& mol) {
  // Conversion is tried only when the molecule has CIF data but no PDB records. A failure warns
  // and writing goes on. The PDB data is checked again below because the hook may have added some.
  if (!KxHasPDBData(mol) && KxHasTagDataPairs(mol, KxGetCIFBlockDataTag())) {
    KxPDBHeaderFromCIF fromCIF = HeaderHook();
    if (!fromCIF || !fromCIF(mol)) KxSystem::KxWarning("Failed to extract PDB HEADER from MMCIF data");
  }
  RecordSink sink(out);
  const std::string title = mol.GetTitle() ? mol.GetTitle() : "";
  const std::string compnd = "COMPND    " + title;
  bool written = false;
  if (KxHasPDBData(mol)) {
    for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(mol)); it; ++it) {
      if (it->name == "MASTER") continue;
      // Runs for the first record written only. If that is a REMARK and the title is X, a COMPND
      // line with X goes ahead of it; if it is HEADER or COMPND, no title line is added. MASTER is
      // skipped before this test, because KxWritePDBMaster writes a new one from fresh counts.
      if (!written && it->name != "HEADER" && it->name != "COMPND" && !title.empty()) sink.Write(compnd);
      written = true;
      // Stored records lost their trailing blanks; they get the format's 80 columns back, as
      // readers that measure a record (a SHEET strand of 40 characters is skipped) expect.
      std::string record = it->name + it->value;
      if (record.size() < kRecordWidth) record.resize(kRecordWidth, ' ');
      sink.Write(record);
    }
  }
  if (!written && !title.empty()) sink.Write(compnd);
}

unsigned KxWritePDBAtoms(kxmolostream& out, const KxMolBase& mol, KxPDBSerialTable& serials, unsigned flavor) {
  // printf takes its decimal point from the locale, and a comma in the "%6.2f" fields would make
  // them unreadable as PDB numbers.
  KxSystem::KxCLocaleScope locale;
  RecordSink sink(out);
  // Indexed by atom index; 0 marks an index for which no atom was written.
  serials.assign(mol.GetMaxAtomIdx(), 0);
  // Stands in while no residue atom has been written, so previous is never null. Otherwise
  // previous points into the molecule, which must not change during the walk.
  const KxResidue start;
  const KxResidue* previous = &start;
  bool open = false;
  bool first = true;
  int counter = 1;
  unsigned ters = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    const DefaultNaming d = DefaultFor(atom.GetAtomicNum());
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(&atom, xyz);
    const unsigned idx = atom.GetIdx();
    if (idx >= serials.size()) serials.resize(idx + 1, 0);
    const KxResidue* r = KxFindAtomResidue(atom);
    if (!r) {
      if (open) {
        WriteTER(sink, *previous);
        ++ters;
        if (previous->GetModelNumber() != 0) sink.Write("ENDMDL");
        // The model is closed: a later residue atom of the same model opens it again.
        previous = &start;
        open = false;
      }
      WritePlainAtom(sink, atom, counter, xyz, d, flavor);
      serials[idx] = counter++;
    } else {
      // TER has to come before ENDMDL, since it closes a chain inside its model. Going from model
      // 1 to a new fragment in model 2 gives TER, ENDMDL, MODEL 2. Model number 0 means no model,
      // and gets neither MODEL nor ENDMDL.
      if (open && !first && r->GetFragmentNumber() != previous->GetFragmentNumber()) {
        WriteTER(sink, *previous);
        ++ters;
      }
      if (r->GetModelNumber() != previous->GetModelNumber()) {
        if (!first && previous->GetModelNumber() != 0) sink.Write("ENDMDL");
        if (r->GetModelNumber() != 0) {
          RecordLine model;
          model.At(1, "MODEL     %4d", r->GetModelNumber());
          sink.Write(model);
        }
      }
      open = true;
      previous = r;
      WriteResidueAtom(sink, atom, *r, xyz, d, flavor);
      // CONECT must name the number printed in the atom record, so the table takes the residue's
      // own serial here and the counter's value for atoms without a residue.
      serials[idx] = r->GetSerialNumber();
    }
    first = false;
  }
  // The loop closes a chain only when a later atom arrives, so the last one is closed here.
  // Nothing is open if the molecule is empty or ends with an atom that has no residue.
  if (open) {
    WriteTER(sink, *previous);
    ++ters;
    if (previous->GetModelNumber() != 0) sink.Write("ENDMDL");
  }
  return ters;
}

unsigned KxWritePDBConect(kxmolostream& out, const KxMolBase& mol, const KxPDBSerialTable& serials,
                          unsigned flavor) {
  RecordSink sink(out);
  // Collected once by atom index, so the bond loops need no residue lookup. Atoms without a
  // residue stay 0 and count as not hetero.
  std::vector<char> hetero(serials.size(), 0);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue* r = KxFindAtomResidue(**it);
    const unsigned idx = (*it)->GetIdx();
    if (r && idx < hetero.size()) hetero[idx] = r->IsHetAtom();
  }
  auto serialOf = [&](unsigned idx) { return idx < serials.size() ? serials[idx] : 0; };
  auto heteroOf = [&](unsigned idx) { return idx < hetero.size() && hetero[idx]; };
  // With hetero bonds alone, only atoms on a bond with a hetero end can have partners, and a
  // protein has few: the others are not walked bond by bond.
  const bool everyBond = flavor & (KxPDBConectAll | KxPDBConectOrders);
  std::vector<char> onHeteroBond;
  if (!everyBond) {
    onHeteroBond.assign(hetero.size(), 0);
    for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b) {
      const unsigned bgn = (*b)->GetBgnIdx(), end = (*b)->GetEndIdx();
      if (!heteroOf(bgn) && !heteroOf(end)) continue;
      if (bgn < onHeteroBond.size()) onHeteroBond[bgn] = 1;
      if (end < onHeteroBond.size()) onHeteroBond[end] = 1;
    }
  }

  unsigned count = 0;
  std::vector<std::pair<int32_t, unsigned>> entries;  // partner serial, repeat
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    if (!everyBond && !(atom.GetIdx() < onHeteroBond.size() && onHeteroBond[atom.GetIdx()])) continue;
    const int32_t s = serialOf(atom.GetIdx());
    const bool h = heteroOf(atom.GetIdx());
    entries.clear();
    for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
      const KxAtomBase* nbr = (*b)->GetNbr(&atom);
      if (!nbr) continue;
      const int32_t t = serialOf(nbr->GetIdx());
      // Without KxPDBConectBothWays a bond is listed from its lower serial only: bond 3-7 appears
      // in the record of atom 3 and is skipped at atom 7. Partners with the same serial are left
      // out in either mode.
      if (t == s || (t < s && !(flavor & KxPDBConectBothWays))) continue;
      const unsigned order = (*b)->GetOrder();
      // The bond order is shown by repeating the partner: a double bond from 1 to 2 gives "CONECT
      // 1    2    2". Other orders fall through to the next test, so KxPDBConectOrders by itself
      // lists no single bonds.
      if ((flavor & KxPDBConectOrders) && order >= 2 && order <= 4)
        entries.emplace_back(t, order);
      else if ((flavor & KxPDBConectAll) || ((flavor & KxPDBConectHetero) && (h || heteroOf(nbr->GetIdx()))))
        entries.emplace_back(t, 1u);
    }
    if (entries.empty()) continue;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    RecordLine line;
    line.At(1, "CONECT%5d", s);
    unsigned fields = 0;
    for (const auto& entry : entries) {
      // A record holds four partners, and the repeats of one partner stay together: a triple bond
      // followed by a double one needs five places, so the double one starts a new record. A
      // repeat is at most 4, so it fits an empty record. The line is replaced by a fresh one, or
      // the old partners would remain in the unused columns.
      if (fields > 0 && fields + entry.second > 4) {
        sink.Write(line);
        line = RecordLine();
        line.At(1, "CONECT%5d", s);
        fields = 0;
      }
      // Partners start in columns 12, 17, 22 and 27, right after the atom's own serial in 7 to 11.
      for (unsigned k = 0; k < entry.second; ++k) line.At(12 + 5 * fields++, "%5d", entry.first);
    }
    sink.Write(line);
    ++count;
  }
  return count;
}

void KxWritePDBMaster(kxmolostream& out, const KxMolBase& mol, unsigned conectCount, unsigned terCount) {
  const MasterCounts c = CountHeaderRecords(mol);
  RecordLine line;
  // The twelve numbers take 70 columns when they fit: the name, one field of nine and eleven of
  // five. The second is a constant 0. A larger number widens its field and shifts the rest, and
  // Truncate then holds the record to 80.
  line.At(1, "MASTER%9u%5d%5u%5u%5u%5u%5u%5u%5u%5u%5u%5u", c.remark, 0, c.het, c.helix, c.sheet, c.turn, c.site,
          c.transform, mol.NumAtoms(), terCount, conectCount, c.seqres);
  line.Truncate(kRecordWidth);
  RecordSink sink(out);
  sink.Write(line);
}

// Names come first, so a failure there returns false before anything is written. The serial table
// lives only for this call: the atom step fills it and the CONECT step reads it. Any other failure
// shows only in the stream state returned at the end.
bool KxWritePDBFile(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  if (!KxMakePDBCompliantNames(mol, flavor)) return false;
  KxWritePDBHeader(out, mol);
  KxPDBSerialTable serials;
  unsigned ters = KxWritePDBAtoms(out, mol, serials, flavor);
  const unsigned conects =
      (flavor & (KxPDBConectAll | KxPDBConectOrders | KxPDBConectHetero)) ? KxWritePDBConect(out, mol, serials, flavor) : 0;
  // In this mode the entry ends with MASTER and has no END. The extra TER is added to the count
  // first, so that MASTER includes it. Writing straight to the stream keeps the order because the
  // sinks of the earlier steps were flushed when those steps returned.
  if (flavor & KxPDBCloseWithTER) {
    out.GetStream().write("TER\n", 4);
    ++ters;
    KxWritePDBMaster(out, mol, conects, ters);
  } else {
    KxWritePDBMaster(out, mol, conects, ters);
    out.GetStream().write("END\n", 4);
  }
  return static_cast<bool>(out);
}

}  // namespace KxChem
