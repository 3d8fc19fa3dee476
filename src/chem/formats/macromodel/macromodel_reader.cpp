#include "chem/formats/macromodel/macromodel_reader.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/formats/macromodel/macromodel_tables.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_atom_order.h"
#include "chem/perception/residue_names.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

constexpr size_t kHeaderKept = 80;
constexpr size_t kAtomLineKept = 132;
constexpr int kConnections = 6;

// Residue indices of the nucleotides that count as polymer residues ("  I" does not).
bool IsPolymerNucleotide(unsigned index) { return index == 35 || index == 36 || index == 37 || index == 39 || index == 40; }

// The field of columns first to last (from 1) of a line of length length.
std::string Field(const char* line, size_t length, size_t first, size_t last) {
  if (first > length) return std::string();
  return std::string(line + first - 1, std::min(last, length) - first + 1);
}

// As "%g" reads a float: blanks skipped, an optional sign, the longest number; 0 when there is
// none or it is not finite.
float ParseReal(const std::string& field) {
  const char* p = field.c_str();
  const char* end = p + field.size();
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  if (p < end && *p == '+') ++p;
  float value = 0;
  const std::from_chars_result r = std::from_chars(p, end, value, std::chars_format::general);
  if (r.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

struct Connection {
  unsigned from, to;  // 1-based atom numbers, from < to
  unsigned order;
};

KxAtomBase* NewTypedAtom(KxMolBase& mol, int type) {
  const KxMacroModelTypeRow* row = KxFindMacroModelType(type);
  if (!row) KxWarning("unknown macromodel atomtype #%d\n", type);
  KxAtomBase* atom = mol.NewAtom(row ? row->atomicNum : 0);
  if (row && row->implicitH != KxMacroModelUnset) atom->SetImplicitHCount(unsigned(row->implicitH));
  if (row && row->charge != KxMacroModelUnset) atom->SetFormalCharge(row->charge);
  atom->SetIntType(type);
  return atom;
}

// The sp3 carbon and nitrogen types are all-atom types: their hydrogens are atoms of the file,
// and those it does not list follow from the valence.
void RestoreSp3Hydrogens(KxAtomBase& atom) {
  const int missing = int(KxMacroModelSp3Valence(atom.GetIntType())) - int(atom.GetExplicitValence());
  if (missing > 0) atom.SetImplicitHCount(unsigned(missing));
}

void ReadConnections(const char* line, size_t length, unsigned number, std::vector<Connection>& connections) {
  for (int j = 0; j < kConnections; ++j) {
    const size_t orderColumn = 12 + 8 * size_t(j);
    if (length < orderColumn) break;
    const char order = line[orderColumn - 1];
    if (order == '0') continue;
    const int to = ParseMacroModelInt(line + 5 + 8 * j, 5);
    if (to <= int(number)) continue;  // the lower-numbered atom's line makes the bond
    if (order < '1' || order > '9') {
      KxWarning("Invalid MacroModel bond order '%c' ignored on atom %u", order, number);
      continue;
    }
    connections.push_back({number, unsigned(to), unsigned(order - '0')});
  }
}

void ReadCoordinates(KxMolBase& mol, KxAtomBase* atom, const char* line, size_t length) {
  float xyz[3] = {0, 0, 0};
  if (length >= 64) xyz[0] = ParseReal(Field(line, length, 54, 64));
  if (length >= 76) xyz[1] = ParseReal(Field(line, length, 66, 76));
  if (length >= 88) xyz[2] = ParseReal(Field(line, length, 78, 88));
  mol.SetAtomCoords(atom, xyz);
}

void ReadResidue(KxAtomBase* atom, const char* line, size_t length) {
  std::string name = Field(line, length, 120, 123);
  if (name[3] == ' ') name.resize(3);
  if (name.compare(0, 3, "   ") == 0) return;
  KxResidue residue;
  residue.SetName(name);
  residue.SetChainID(std::string(1, line[95]));
  residue.SetResidueNumber(ParseMacroModelInt(line + 89, 5));
  const unsigned index = KxGetResidueIndex(name.c_str());
  residue.SetHetAtom(KxGetAminoAcidCode(index) == 0 && !IsPolymerNucleotide(index));
  KxAtomSetResidue(*atom, residue);
}

// Serial numbers in residue order: the atoms of a copy, numbered by their place in the file,
// are put in PDB order, and each atom with a record takes its copy's new place.
void NumberResidueSerials(KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  std::unique_ptr<KxMolBase> copy(mol.CreateMolCopy());
  if (!copy) return;
  int position = 0;
  for (KxIter<KxAtomBase> it(copy->GetAtoms()); it; ++it) {
    KxResidue residue = KxAtomGetResidue(**it);
    residue.SetSerialNumber(++position);
    KxAtomSetResidue(**it, residue);
  }
  KxPDBOrderAtoms(*copy);
  position = 0;
  for (KxIter<KxAtomBase> it(copy->GetAtoms()); it; ++it) {
    ++position;
    const int source = KxAtomGetResidue(**it).GetSerialNumber();
    if (source < 1 || size_t(source) > atoms.size()) continue;
    if (KxResidue* residue = KxAtomEditResidue(*atoms[size_t(source) - 1])) residue->SetSerialNumber(position);
  }
}

bool ReadRegistered(kxmolistream& in, KxMolBase& mol, unsigned) { return KxReadMacroModelFile(in, mol); }

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::MMOD, ReadRegistered), true);

// The rest of a record cut at the stream's record limit, so that the next read starts at the
// next record: the counted atom lines left, or with a count of 0 the lines up to a short one.
void SkipCutRecord(kxmolistream& in, int count, unsigned read) {
  if (count > 0) {
    for (unsigned left = unsigned(count) - std::min(read, unsigned(count)); left > 0 && in.GetStream().skipline(); --left) {
    }
    return;
  }
  char line[kAtomLineKept + 1];
  while (in.GetStream().getline(line, sizeof line) && std::strlen(line) >= 4) {
  }
}

}  // namespace

int ParseMacroModelInt(const char* text, int width) {
  int64_t value = 0;
  bool negative = false;
  for (int i = 0; i < width && text[i]; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9')
      value = std::min<int64_t>(value * 10 + (c - '0'), INT_MAX);
    else if (c == '-')
      negative = true;
  }
  return static_cast<int>(negative ? -value : value);
}

bool KxReadMacroModelFile(kxmolistream& in, KxMolBase& mol) {
  mol.SetDimension(3);
  char header[kHeaderKept + 1];
  if (!in.GetStream().getline(header, sizeof header)) return false;
  const size_t length = std::strlen(header);
  if (length < 6) return false;
  const int count = ParseMacroModelInt(header + 1, 5);
  if (count < 0) {
    KxWarning("Invalid MacroModel atom count %d", count);
    return false;
  }
  // Lines are read into fixed buffers, the rest of a long line passed over: the record limit
  // counts the bytes taken.
  if (!in.WithinRecordLimit()) {
    SkipCutRecord(in, count, 0);
    return false;
  }
  // The title belongs from column 9; Open Babel writes it from column 8, which the format
  // leaves blank, so it is read from there.
  if (length > 7) {
    const std::string title = KxSystem::KxTrim(header + 7);
    if (!title.empty()) mol.SetTitle(title);
  }
  std::vector<KxAtomBase*> atoms;
  return KxReadMacroModelAtoms(in, mol, atoms, count);
}

bool KxReadMacroModelAtoms(kxmolistream& in, KxMolBase& mol, std::vector<KxAtomBase*>& atoms, int count) {
  std::vector<Connection> connections;
  bool residues = false;
  char line[kAtomLineKept + 1];
  const size_t first = atoms.size();
  for (unsigned number = 1; count == 0 || number <= unsigned(count); ++number) {
    if (!in.GetStream().getline(line, sizeof line)) {
      if (count == 0) break;
      return false;
    }
    if (!in.WithinRecordLimit()) {
      SkipCutRecord(in, count, number);
      return false;
    }
    const size_t length = std::strlen(line);
    if (length < 4) {
      if (count == 0) break;
      return false;
    }
    KxAtomBase* atom = NewTypedAtom(mol, ParseMacroModelInt(line + 1, 3));
    atoms.push_back(atom);
    ReadConnections(line, length, number, connections);
    ReadCoordinates(mol, atom, line, length);
    if (length >= 109) atom->SetPartialCharge(ParseReal(Field(line, length, 101, 109)));
    if (length >= 123) {
      ReadResidue(atom, line, length);
      residues = residues || KxHasResidue(*atom);
    }
    if (length >= 128) atom->SetName(Field(line, length, 125, 128));
  }
  const size_t read = atoms.size() - first;
  for (const Connection& c : connections) {
    if (c.to > read) continue;
    KxAtomBase* from = atoms[first + c.from - 1];
    KxAtomBase* to = atoms[first + c.to - 1];
    if (!mol.GetBond(from, to)) mol.NewBond(from, to, c.order);  // a connection listed twice
  }
  for (size_t i = first; i < atoms.size(); ++i) RestoreSp3Hydrogens(*atoms[i]);
  if (residues) NumberResidueSerials(mol);
  return true;
}

}  // namespace KxChem
