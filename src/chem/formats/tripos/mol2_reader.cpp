#include "chem/formats/tripos/mol2_reader.h"

#include <algorithm>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/formats/tripos/mol2_read_fields.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/comments.h"
#include "chem/model/mol_base.h"
#include "system/c_locale.h"
#include "system/error_handler.h"
#include "system/range_text.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

constexpr size_t kLineSize = KxMOL2LineLimit + 1;
constexpr char kRecordStart[] = "@<TRIPOS>MO";
constexpr size_t kRecordStartLength = 11;
constexpr char kMoleculeHeader[] = "@<TRIPOS>MOLECULE";

// The fields of one line, read left to right as scanf reads them: each conversion skips white
// space first, and the first that fails ends the line's fields.
class FieldScanner {
 public:
  enum Result { Ok, Missing, Overflow };

  explicit FieldScanner(const char* line) : m_p(line) {}

  // A decimal integer with an optional sign; out may be null to skip one.
  Result Int(int* out) {
    SkipSpace();
    const char* p = m_p;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return Missing;
    // Digits past what an int can hold only mark the overflow.
    constexpr long long kLimit = static_cast<long long>(INT_MAX) + 1;
    long long value = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
      if (value <= kLimit) value = value * 10 + (*p - '0');
    m_p = p;
    if (value > (negative ? kLimit : kLimit - 1)) return Overflow;
    if (out) *out = static_cast<int>(negative ? -value : value);
    return Ok;
  }

  bool Float(float& out) {
    SkipSpace();
    char* end = nullptr;
    const float value = strtof_l(m_p, &end, KxSystem::KxCLocale());
    if (end == m_p) return false;
    m_p = end;
    out = value;
    return true;
  }

  // A token up to the next white space, cut to KxMOL2TokenLimit characters; out may be null.
  bool Text(std::string* out) {
    SkipSpace();
    const char* start = m_p;
    while (*m_p && !IsSpace(*m_p)) ++m_p;
    if (m_p == start) return false;
    if (out) out->assign(start, std::min(size_t(m_p - start), KxMOL2TokenLimit));
    return true;
  }

 private:
  static bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  void SkipSpace() {
    while (IsSpace(*m_p)) ++m_p;
  }

  const char* m_p;
};

// Why a section holds fewer lines than its count: the next section begins, or the input ends.
std::string Counted(int read, int count, const char* what) {
  return "the counts line gives " + std::to_string(count) + " " + what + " lines, the record holds " +
         std::to_string(read);
}
std::string EndsAfter(int read, int count, const char* what) {
  return "the input ends after " + std::to_string(read) + " of its " + std::to_string(count) + " " + what + " lines";
}

std::string TrimSpaces(const char* text) {
  const char* begin = text;
  while (*begin == ' ') ++begin;
  const char* end = begin + std::strlen(begin);
  while (end > begin && end[-1] == ' ') --end;
  return std::string(begin, end);
}

class Parser {
 public:
  Parser(kxmolistream& in, KxMolBase& mol)
      : m_in(in), m_mol(mol), m_forcefield(in.GetFlavor(KxFormat::MOL2) & KxIFlavor::MOL2::Forcefield) {}

  bool Run();

 private:
  enum class Section { Molecule, Atom, Bond, Other };

  // Lines are held in a fixed buffer; the record limit is checked on what the record has taken.
  bool ReadLine() { return m_in.GetStream().getline(m_line, kLineSize) && m_in.WithinRecordLimit(); }
  bool NonAscii(int byte);
  // Warns that the record cannot be read, naming the source and the reason; returns false.
  bool Unreadable(const std::string& reason);
  bool EndsInside(const char* section) {
    return Unreadable(std::string("the input ends inside its ") + section + " section");
  }
  // Skips the rest of a failed record up to the next record's "@<TRIPOS>MO", so that the next
  // call reads that record instead of this one's remaining sections.
  void SkipToNextRecord();
  // Reads the header line that begins at "@"; false when a byte above 127 ends the record.
  // Sets m_nextRecord when the line is the next record's "@<TRIPOS>MO".
  bool ReadHeader();
  static Section SectionOf(const std::string& header);
  bool ReadMolecule();
  bool ReadAtoms();
  bool ReadBonds();
  bool AddAtom(int line);
  bool AddBond(int line);

  kxmolistream& m_in;
  KxMolBase& m_mol;
  const bool m_forcefield;
  char m_line[kLineSize];
  std::string m_header;
  int m_atomCount = -1, m_bondCount = -1;
  std::vector<KxAtomBase*> m_atoms;
  bool m_seenMolecule = false;
  bool m_firstLine = true;
  bool m_nextRecord = false;
};

bool Parser::NonAscii(int byte) {
  std::string why;
  KxSystem::KxMaximumExceededText(why, char(127), byte);
  KxWarning("Unable to read MOL2 file because of %s ", why.c_str());
  return false;
}

bool Parser::Unreadable(const std::string& reason) {
  // A record cut at the record limit has been reported as such.
  if (m_in.RecordCut()) return false;
  KxWarning("Unable to read the MOL2 record from %s: %s.", m_in.GetSourceName().c_str(), reason.c_str());
  return false;
}

void Parser::SkipToNextRecord() {
  for (;;) {
    const int c = m_in.peek();
    if (c < 0) return;
    if (c != '@') {
      if (!m_in.GetStream().getline(m_line, kLineSize)) return;
      continue;
    }
    std::string start;
    while (start.size() < kRecordStartLength) {
      const int b = m_in.peek();
      if (b < 0 || b == '\n' || b == '\r') break;
      start += char(m_in.get());
    }
    if (start == kRecordStart) return;
    if (m_in.peek() >= 0 && !m_in.GetStream().getline(m_line, kLineSize)) return;
  }
}

bool Parser::ReadHeader() {
  // The raw read stops at a line end, so that a header shorter than "@<TRIPOS>MO" leaves the
  // next line alone.
  m_header.clear();
  while (m_header.size() < kRecordStartLength) {
    const int c = m_in.peek();
    if (c < 0 || c == '\n' || c == '\r') break;
    m_in.get();
    if (c > 127) return NonAscii(c);
    m_header += char(c);
  }
  if (m_seenMolecule && m_header == kRecordStart) {
    m_nextRecord = true;
    return true;
  }
  // At the end of the input the header is what was there.
  if (m_in.peek() >= 0 && ReadLine()) m_header += m_line;
  return true;
}

Parser::Section Parser::SectionOf(const std::string& header) {
  const char* keyword = header.c_str() + 1;
  if (std::strncmp(keyword, "<TRIPOS>", 8) == 0) keyword += 8;
  if (std::strncmp(keyword, "MOLECULE", 8) == 0) return Section::Molecule;
  if (std::strncmp(keyword, "ATOM", 4) == 0) return Section::Atom;
  if (std::strncmp(keyword, "BOND", 4) == 0) return Section::Bond;
  return Section::Other;
}

bool Parser::Run() {
  for (;;) {
    if (m_in.RecordCut()) {
      SkipToNextRecord();
      return false;
    }
    const int c = m_in.peek();
    if (c < 0) return m_seenMolecule;
    if (c > 127) {
      m_in.get();
      return NonAscii(c);
    }
    const bool firstLine = m_firstLine;
    m_firstLine = false;
    if (c != '@') {
      if (!ReadLine()) {
        if (!m_in.RecordCut()) return m_seenMolecule;
        continue;
      }
      if (!firstLine || std::strncmp(m_line, "LECULE", 6) != 0) continue;
      m_header = kMoleculeHeader;
    } else {
      if (!ReadHeader()) return false;
      if (m_nextRecord) return true;
    }
    bool ok = true;
    switch (SectionOf(m_header)) {
      case Section::Molecule: ok = ReadMolecule(); break;
      case Section::Atom: ok = ReadAtoms(); break;
      case Section::Bond: ok = ReadBonds(); break;
      case Section::Other: break;
    }
    if (!ok) {
      if (m_seenMolecule || m_in.RecordCut()) SkipToNextRecord();
      return false;
    }
  }
}

bool Parser::ReadMolecule() {
  if (!ReadLine()) return EndsInside("MOLECULE");
  m_seenMolecule = true;
  const std::string name = TrimSpaces(m_line);
  if (!name.empty() && name != "*****") m_mol.SetTitle(name);
  if (!ReadLine()) return EndsInside("MOLECULE");
  FieldScanner counts(m_line);
  m_atomCount = 0;
  m_bondCount = 0;
  const FieldScanner::Result atoms = counts.Int(&m_atomCount);
  if (atoms != FieldScanner::Ok || counts.Int(&m_bondCount) == FieldScanner::Overflow) {
    m_atomCount = m_bondCount = -1;
    KxWarning("Malformed atom and bond count block in MOL2 format = (%s)", m_line);
    return false;
  }
  // Molecule type, charge type and status bits are not kept; the sixth line is the comment.
  for (int line = 3; line <= 6; ++line) {
    if (m_in.peek() == '@') break;
    if (!ReadLine()) return EndsInside("MOLECULE");
    if (line == 6) KxSetMolComment(m_mol, m_line);
  }
  return true;
}

bool Parser::ReadAtoms() {
  if (m_atomCount < 0) {
    KxWarning("Invalid number of atoms in MOL2 format = (%s)", m_header.c_str());
    return false;
  }
  if (!m_seenMolecule || m_atomCount == 0) return true;
  // Sized by the lines read, not by the count the file claims.
  m_atoms.clear();
  for (int i = 0; i < m_atomCount; ++i) {
    // A section header is never an atom line: the counts line promised more atoms.
    if (m_in.peek() == '@') return Unreadable(Counted(i, m_atomCount, "atom"));
    if (!ReadLine()) return Unreadable(EndsAfter(i, m_atomCount, "atom"));
    if (!AddAtom(i + 1)) return false;
  }
  return true;
}

bool Parser::AddAtom(int line) {
  KxMOL2AtomFields fields;
  FieldScanner s(m_line);
  if (s.Int(nullptr) != FieldScanner::Missing && s.Text(&fields.name) && s.Float(fields.xyz[0]) &&
      s.Float(fields.xyz[1]) && s.Float(fields.xyz[2]) && s.Text(&fields.type)) {
    const bool id = m_forcefield ? s.Int(&fields.substructureId) == FieldScanner::Ok : s.Text(nullptr);
    if (id && s.Text(&fields.substructure)) s.Float(fields.charge);
  }
  // Coordinates of nan or inf (or beyond a float) place the atom nowhere.
  const float* xyz = fields.xyz;
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2]))
    return Unreadable("atom line " + std::to_string(line) + " (" + TrimSpaces(m_line) +
                      ") has coordinates that are not all finite numbers");
  KxAtomBase* atom = KxAddMOL2Atom(m_mol, fields, m_forcefield, true);
  if (!atom) return Unreadable("unknown Tripos atom type \"" + fields.type + "\"");
  m_atoms.push_back(atom);
  return true;
}

bool Parser::ReadBonds() {
  if (m_bondCount < 0) {
    KxWarning("Invalid number of bonds in MOL2 format = (%s)", m_header.c_str());
    return false;
  }
  if (!m_seenMolecule || m_atoms.empty() || m_bondCount == 0) return true;
  for (int i = 0; i < m_bondCount; ++i) {
    if (m_in.peek() == '@') return Unreadable(Counted(i, m_bondCount, "bond"));
    if (!ReadLine()) return Unreadable(EndsAfter(i, m_bondCount, "bond"));
    if (!AddBond(i + 1)) return false;
  }
  return true;
}

bool Parser::AddBond(int line) {
  int origin = 0, target = 0;
  std::string type;
  FieldScanner s(m_line);
  if (s.Int(nullptr) != FieldScanner::Missing && s.Int(&origin) == FieldScanner::Ok &&
      s.Int(&target) == FieldScanner::Ok)
    s.Text(&type);
  if (!KxAddMOL2Bond(m_mol, m_atoms, origin, target, type, true))
    return Unreadable("bond line " + std::to_string(line) + " (" + TrimSpaces(m_line) + ") does not join two of its " +
                      std::to_string(m_atoms.size()) + " atoms");
  return true;
}

bool ReadRegistered(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  return KxReadMOL2File(in, mol, flavor & KxIFlavor::MOL2::ExplicitHydrogens);
}

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::MOL2, ReadRegistered),
                          KxRegisterMolReader(KxFormat::MOL2H, ReadRegistered), true);

}  // namespace

bool KxParseMOL2Molecule(kxmolistream& in, KxMolBase& mol) { return Parser(in, mol).Run(); }

bool KxReadMOL2File(kxmolistream& in, KxMolBase& mol, bool hydrogensComplete) {
  if (!KxParseMOL2Molecule(in, mol)) {
    mol.Clear();
    return false;
  }
  KxRebuildMOL2FromTypes(mol, hydrogensComplete);
  mol.SetDimension(3);
  return true;
}

}  // namespace KxChem
