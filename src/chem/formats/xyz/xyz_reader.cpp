#include <cmath>
#include <string>
#include <vector>

#include "chem/formats/xyz/xyz_format.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/string_edit.h"
#include "system/string_parse.h"
#include "system/string_split.h"

namespace KxChem {

namespace {

constexpr unsigned kMaxAtomicNum = 118;

using KxSystem::KxIsDigit;

unsigned ElementOf(const std::string& piece) {
  unsigned z = KxGetAtomicNum(piece.c_str());
  if (z == 0 && KxIsDigit(piece[0]) && !KxSystem::KxStringToUInt(piece, z, 10)) z = 0;
  // Beyond the table no element functions answer: the text is kept as a name instead.
  return z <= kMaxAtomicNum ? z : 0;
}

// The atom of one line; false when the line is not a whole atom line.
bool ReadAtom(KxMolBase& mol, const std::string& line, unsigned& nonFinite) {
  std::vector<std::string> pieces;
  KxSystem::KxTokenize(line, pieces, " \t", true);
  if (pieces.empty()) return false;
  KxAtomBase* atom = mol.NewAtom(0u);
  if (!atom) return false;
  if (unsigned z = ElementOf(pieces[0]))
    atom->SetAtomicNum(z);
  else
    atom->SetName(pieces[0]);
  if (pieces.size() < 4) return false;
  double xyz[3];
  for (int i = 0; i < 3; ++i)
    if (!KxSystem::KxStringToDouble(pieces[i + 1], xyz[i])) return false;
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) ++nonFinite;
  mol.SetAtomCoords(atom, xyz);
  double charge;
  if (pieces.size() > 4 && KxSystem::KxStringToDouble(pieces[4], charge)) atom->SetPartialCharge(charge);
  return true;
}

// Skips the lines left of a record cut at the stream's record limit, so that the next read
// starts at the next record.
void SkipLines(kxmolistream& in, unsigned n) {
  while (n-- > 0 && in.GetStream().skipline()) {
  }
}

bool ReadAtoms(kxmolistream& in, KxMolBase& mol, unsigned count, unsigned& nonFinite) {
  std::string line;
  for (unsigned i = 0; i < count; ++i) {
    if (!in.GetRecordLine(line)) {
      if (in.RecordCut()) SkipLines(in, count - i - 1);
      return false;
    }
    if (!ReadAtom(mol, line, nonFinite)) return false;
  }
  return true;
}

bool ReadRegistered(kxmolistream& in, KxMolBase& mol, unsigned) { return KxReadXYZFile(in, mol); }

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::XYZ, ReadRegistered), true);

}  // namespace

bool KxReadXYZFile(kxmolistream& in, KxMolBase& mol) {
  mol.SetDimension(3);
  std::string line;
  unsigned count = 0;
  if (!in.GetRecordLine(line) || !KxSystem::KxStringToUInt(line, count, 10)) return false;
  if (!in.GetRecordLine(line)) {
    if (in.RecordCut()) SkipLines(in, count);
    return false;
  }
  const std::string title = KxSystem::KxTrim(line);
  if (!title.empty()) mol.SetTitle(title);
  unsigned nonFinite = 0;
  const bool ok = ReadAtoms(in, mol, count, nonFinite);
  // Connectivity leaves such atoms unbonded; said once per record.
  if (nonFinite)
    KxSystem::KxWarning("%u atoms read from %s have non-finite coordinates (nan or inf).", nonFinite,
                        in.GetSourceName().c_str());
  return ok;
}

}  // namespace KxChem
