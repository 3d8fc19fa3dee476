#include <cmath>
#include <limits>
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

enum class AtomLine { Read, Broken, NotFinite };

// The atom of one line: Broken when the line is not a whole atom line, NotFinite (and no atom
// made) when its coordinates read as nan or inf or lie beyond a float, which places the atom
// nowhere.
AtomLine ReadAtom(KxMolBase& mol, const std::string& line) {
  std::vector<std::string> pieces;
  KxSystem::KxTokenize(line, pieces, " \t", true);
  if (pieces.empty()) return AtomLine::Broken;
  double xyz[3] = {0, 0, 0};
  bool numbers = pieces.size() >= 4;
  for (int i = 0; numbers && i < 3; ++i) numbers = KxSystem::KxStringToDouble(pieces[i + 1], xyz[i]);
  if (numbers)
    for (double v : xyz)
      if (!(std::fabs(v) <= std::numeric_limits<float>::max())) return AtomLine::NotFinite;
  KxAtomBase* atom = mol.NewAtom(0u);
  if (!atom) return AtomLine::Broken;
  if (unsigned z = ElementOf(pieces[0]))
    atom->SetAtomicNum(z);
  else
    atom->SetName(pieces[0]);
  if (!numbers) return AtomLine::Broken;
  mol.SetAtomCoords(atom, xyz);
  double charge;
  if (pieces.size() > 4 && KxSystem::KxStringToDouble(pieces[4], charge)) atom->SetPartialCharge(charge);
  return AtomLine::Read;
}

// Skips the lines left of a record cut at the stream's record limit, so that the next read
// starts at the next record.
void SkipLines(kxmolistream& in, unsigned n) {
  while (n-- > 0 && in.GetStream().skipline()) {
  }
}

bool ReadAtoms(kxmolistream& in, KxMolBase& mol, unsigned count) {
  std::string line;
  for (unsigned i = 0; i < count; ++i) {
    if (!in.GetRecordLine(line)) {
      if (in.RecordCut()) SkipLines(in, count - i - 1);
      return false;
    }
    switch (ReadAtom(mol, line)) {
      case AtomLine::Read:
        break;
      case AtomLine::Broken:
        return false;
      case AtomLine::NotFinite:
        KxSystem::KxWarning("Unable to read the XYZ record \"%s\" from %s: atom line %u (\"%s\") has coordinates "
                            "that are not all finite numbers.",
                            mol.GetTitle(), in.GetSourceName().c_str(), i + 1, KxSystem::KxTrim(line).c_str());
        // The next record starts after this one's lines.
        SkipLines(in, count - i - 1);
        return false;
    }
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
  return ReadAtoms(in, mol, count);
}

}  // namespace KxChem
