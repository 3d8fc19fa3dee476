/*
 * Reads one V2000 connection table into a molecule. The counts come first and fix how many atom,
 * bond and list lines follow; atom and bond lines are read into the caller's buffer, tab-expanded
 * and cut into fixed columns. One record per atom carries what later steps need beyond the atom
 * itself, and a set of flags tells the closing perception which marks and bond types were seen. A
 * failure returns false with the atoms and bonds added so far still in the molecule.
 */
#include "chem/formats/mdl/mdl_v2000.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_atom_record.h"
#include "chem/formats/mdl/mdl_fields.h"
#include "chem/formats/mdl/mdl_property_block.h"
#include "chem/formats/mdl/mdl_record.h"
#include "chem/formats/mdl/mdl_stereo_groups.h"
#include "chem/formats/mdl/mdl_table_perception.h"
#include "chem/io/expand_tabs.h"
#include "chem/io/mdl_input_flavor.h"
#include "chem/io/mol_stream.h"
#include "chem/model/elements.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

// The buffer passed to the reader must hold this many bytes, since atom and bond lines are read
// over the counts line in it.
constexpr size_t kLineSize = kKxExpandedLineSize;

using TableFlags = KxMDLTableFlags;

int Field(const char* line, size_t len, size_t column, size_t width) {
  return KxReadMDLIntField(line, len, column - 1, width);
}

// Columns 32-34: an element, "D" or "T", else a label (R-group, alias or query symbol).
void ApplySymbol(const char* line, size_t len, KxMDLAtomRecord& rec) {
  KxAtomBase& atom = *rec.atom;
  char sym[4] = {' ', ' ', ' ', 0};
  size_t n = 0;
  for (size_t i = 31; i < 34 && i < len; ++i) {
    // Leading blanks are dropped, so a C in the second column of the field ends up first, with two
    // blanks behind it, as the comparisons below expect.
    if (n == 0 && line[i] == ' ') continue;
    sym[n++] = line[i];
  }
  if (sym[2] == ' ') {
    if (std::strcmp(sym, "D  ") == 0 || std::strcmp(sym, "T  ") == 0) {
      atom.SetAtomicNum(1);
      atom.SetIsotope(sym[0] == 'D' ? 2 : 3);
      rec.symbolIsotope = true;
      return;
    }
    const unsigned z = KxGetAtomicNum(sym);
    if (z) {
      atom.SetAtomicNum(z);
      return;
    }
  }
  // Reached by three-character symbols and by names that are no element; the atom keeps the atomic
  // number 0 it was created with.
  unsigned rgroup = 0;
  if (KxParseMDLRGroupLabel(sym, rgroup)) atom.SetMapIdx(rgroup);
  size_t end = 3;
  while (end > 0 && sym[end - 1] == ' ') --end;
  sym[end] = 0;
  if (end > 0 && std::strcmp(sym, "*") != 0 && std::strcmp(sym, "R#") != 0) atom.SetName(sym);
}

void ApplyCharge(int code, KxMDLAtomRecord& rec) {
  // Codes 1 to 3 give +3 to +1 and codes 5 to 7 give -1 to -3. Code 4 is a radical and does not
  // use its entry; code 0 leaves the charge as it is.
  static const int kCharges[8] = {0, 3, 2, 1, 0, -1, -2, -3};
  if (code == 4) {
    rec.radical = 2;
  } else if (code == -1) {
    rec.atom->SetFormalCharge(5);
  } else if (code >= 1 && code <= 7) {
    rec.atom->SetFormalCharge(kCharges[code]);
  }
}

// Warns that the table cannot be read, naming the record, its source and the reason.
bool Unreadable(kxmolistream& in, const KxMolBase& mol, const std::string& reason) {
  KxWarning("Unable to read the MDL record \"%s\" from %s: %s.", mol.GetTitle(), in.GetSourceName().c_str(),
            reason.c_str());
  return false;
}

bool TruncatedIn(kxmolistream& in, const KxMolBase& mol, const char* part) {
  KxReportMDLTruncation(in, mol, part);
  return false;
}

// The columns an atom line needs: the coordinates and the first column of the symbol.
constexpr size_t kAtomLineMinimum = 32;

// Null, or why the line is no atom: too short for its coordinates and symbol, or coordinates
// that are no numbers a coordinate can hold (text, nan, inf, beyond a float); such a line is
// damage or another format. A blank coordinate field is 0.
const char* ReadAtomLine(KxMolBase& mol, const char* line, KxMDLAtomRecord& rec, TableFlags& flags) {
  const size_t len = std::strlen(line);
  KxAtomBase& atom = *rec.atom;
  // This check also keeps the three coordinate fields of ten columns inside the line.
  if (len < kAtomLineMinimum) return "is too short for an atom";
  {
    float xyz[3];
    for (int k = 0; k < 3; ++k) {
      double v = 0.0;
      const bool blank = std::strspn(line + 10 * k, " ") >= 10;
      // Written as a negated <= because that comparison is false for nan, which is then refused
      // along with inf and values beyond a float.
      if (!blank && (!KxParseMDLCoord(line + 10 * k, v) || !(std::fabs(v) <= std::numeric_limits<float>::max())))
        return "has no coordinates";
      xyz[k] = static_cast<float>(v);
    }
    mol.SetAtomCoords(&atom, xyz);
  }
  ApplySymbol(line, len, rec);
  // From here on the fields are optional: each is read only when the line reaches its last column,
  // so a line cut short keeps the defaults.
  if (len >= 36) {
    const int diff = Field(line, len, 35, 2);
    const unsigned z = atom.GetAtomicNum();
    if (diff != 0 && (z != 0)) {
      // The field is a difference from the default isotope: where that is 12, a difference of 1
      // gives 13. An atom without an element has no such reference.
      const int mass = static_cast<int>(KxGetDefaultIsotope(z)) + diff;
      if (mass > 0) {
        atom.SetIsotope(static_cast<unsigned>(mass));
        rec.symbolIsotope = false;
      }
    }
  }
  if (len >= 39) ApplyCharge(Field(line, len, 37, 3), rec);
  if (len >= 42) {
    const int parity = Field(line, len, 40, 3);
    if (parity > 0) atom.SetData<unsigned>(KxGetMDLAtomParityTagId(), static_cast<unsigned>(parity));
    if (parity == 1 || parity == 2) flags.parities = true;
  }
  if (len >= 45) {
    const int code = Field(line, len, 43, 3);
    if (code >= 1 && code <= 5) {
      // The code is one more than the count, so 1 means no hydrogens, while 0 sets nothing.
      atom.SetImplicitHCount(static_cast<unsigned>(code - 1));
      rec.hydrogenCount = true;
    }
  }
  if (len >= 51) {
    const int valence = Field(line, len, 49, 3);
    if (valence >= 1 && valence <= 15) rec.valence = static_cast<unsigned char>(valence);
  }
  if (len >= 63) {
    const int map = Field(line, len, 61, 3);
    if (map > 0) atom.SetMapIdx(static_cast<unsigned>(map));
  }
  return nullptr;
}

void ApplyBondStereo(KxMolBase& mol, KxBondBase& bond, int type, int code, std::vector<bool>& cisTrans,
                     TableFlags& flags) {
  const unsigned number = bond.GetIdx() + 1;
  if (type == 1) {
    if (code == 1 || code == 6) {
      bond.SetData<unsigned>(KxTagBondMark, code == 1 ? KxBondMarkWedge : KxBondMarkHash);
      flags.wedges = true;
    } else if (code == 4) {
      // A wavy mark does not raise the wedges flag, so wavy bonds alone do not start the reading
      // of marks.
      bond.SetData<unsigned>(KxTagBondMark, KxBondMarkWavy);
    }
  } else if (type == 2) {
    if (code == 3 || code == 4) {
      if (code == 4)
        KxWarning("Invalid double either stereomark corrected on bond number %u of %s", number, mol.GetTitle());
      bond.SetData<unsigned>(KxTagBondMark, KxBondMarkDoubleEither);
    } else {
      if (code != 0) KxWarning("Invalid double bond stereomark ignored on bond number %u of %s", number, mol.GetTitle());
      // A double bond without the either mark is left to the geometry step, even when its code was
      // ignored with a warning.
      if (bond.GetIdx() < cisTrans.size()) cisTrans[bond.GetIdx()] = true;
    }
  } else if (type >= 3 && code != 0) {
    KxWarning("Invalid bond stereomark ignored on bond number %u of %s", number, mol.GetTitle());
  }
}

// False ends the table: input gone, an illegal bond, or a line too short for the bond type.
bool ReadBondLine(KxMolBase& mol, const char* line, const std::vector<KxMDLAtomRecord>& recs,
                  std::vector<bool>& cisTrans, TableFlags& flags) {
  const size_t len = std::strlen(line);
  // A missing field becomes 0, which the range check below refuses along with self-bonds and
  // repeated pairs.
  const int a = len >= 3 ? Field(line, len, 1, 3) : 0;
  const int b = len >= 6 ? Field(line, len, 4, 3) : 0;
  const int count = static_cast<int>(recs.size());
  if (a < 1 || a > count || b < 1 || b > count || a == b || recs[a - 1].atom->IsConnected(recs[b - 1].atom)) {
    KxWarning("Illegal bond specification for \"%s\": \"%s\"", mol.GetTitle(), line);
    return false;
  }
  KxBondBase* bond = mol.NewBond(recs[a - 1].atom, recs[b - 1].atom, 0);
  if (!bond || len < 9) return false;
  const int type = Field(line, len, 7, 3);
  if (type == 2 || type == 3) {
    bond->SetOrder(static_cast<unsigned>(type));
    bond->SetIntType(type);
  } else if (type == 4) {
    // Order 1 is provisional: the flag makes the perception step look for Kekulé orders.
    bond->SetOrder(1);
    bond->SetIntType(5);
    flags.aromaticBond = true;
  } else {
    // Other types are stored as single, but the raw type still goes to the stereo step, so a wedge
    // or hash is taken only for type 1 itself.
    bond->SetOrder(1);
    bond->SetIntType(1);
  }
  const int code = len >= 12 ? Field(line, len, 10, 3) : 0;
  ApplyBondStereo(mol, *bond, type, code, cisTrans, flags);
  return true;
}

void FinishTable(kxmolistream& in, KxMolBase& mol, std::vector<KxMDLAtomRecord>& recs,
                 const std::vector<bool>& cisTrans, const TableFlags& flags) {
  // Runs after the property block and before perception: an atom with an R-group number loses its
  // element and takes the number as its map index.
  for (KxMDLAtomRecord& r : recs) {
    if (r.rgroup == 0) continue;
    r.atom->SetMapIdx(r.rgroup);
    r.atom->SetAtomicNum(0);
  }
  KxPerceiveMDLTable(in, mol, recs, cisTrans, flags, 0);
  // Grouping has to follow perception, which sets the atom stereo it looks for.
  if (in.GetFlavor(in.GetFormat()) & KxIFlavor::MDL::ImplicitStereoGroup) KxCreateMDLStereoGroup(mol);
}

}  // namespace

bool KxReadMDLV2000(kxmolistream& in, char* line, KxMolBase& mol) {
  KxPlatform::kxistream& stream = in.GetStream();
  KxExpandTabs(line);
  size_t len = std::strlen(line);
  if (len < 6) {
    // A '$' line in place of the counts line ends a record without a table; any other short
    // line is no counts line.
    if (line[0] != '$') Unreadable(in, mol, "the counts line \"" + std::string(line) + "\" is too short");
    KxSkipMDLDollarLines(stream);
    return false;
  }
  const int atomCount = Field(line, len, 1, 3);
  const int bondCount = Field(line, len, 4, 3);
  if (atomCount < 0 || bondCount < 0)
    return Unreadable(in, mol, "the counts line gives " + std::to_string(atomCount) + " atoms and " +
                                   std::to_string(bondCount) + " bonds");
  const int listCount = len >= 9 ? std::max(0, Field(line, len, 7, 3)) : 0;
  KxSetMDLParity(mol, len >= 15 && Field(line, len, 13, 3) == 1);

  TableFlags flags;
  // Sized once from the counts line, so atom number n of the bond lines is recs[n - 1].
  std::vector<KxMDLAtomRecord> recs(static_cast<size_t>(atomCount));
  for (KxMDLAtomRecord& rec : recs) {
    if (!stream.getline(line, kLineSize)) return TruncatedIn(in, mol, "atom block");
    in.CountLine();
    KxExpandTabs(line);
    // Created before its line is parsed, so NumAtoms() already includes it when a fault message
    // names the line.
    rec.atom = mol.NewAtom(0);
    if (!rec.atom) return false;
    if (const char* fault = ReadAtomLine(mol, line, rec, flags))
      return Unreadable(in, mol, "atom line " + std::to_string(mol.NumAtoms()) + " " + fault + " (\"" +
                                     std::string(line) + "\")");
  }
  std::vector<bool> cisTrans(mol.GetMaxBondIdx() + static_cast<size_t>(bondCount), false);
  for (int i = 0; i < bondCount; ++i) {
    if (!stream.getline(line, kLineSize)) return TruncatedIn(in, mol, "bond block");
    in.CountLine();
    KxExpandTabs(line);
    if (!ReadBondLine(mol, line, recs, cisTrans, flags)) return false;
  }
  // Atom lists are passed over without being parsed, but still counted, so the input's line count
  // keeps in step.
  for (int i = 0; i < listCount; ++i) {
    if (!stream.skipline()) return TruncatedIn(in, mol, "atom lists");
    in.CountLine();
  }
  std::string fault;
  KxReadMDLPropertyBlock(in, recs.data(), static_cast<unsigned>(recs.size()), fault);
  // The fault text alone decides whether the block was readable.
  if (!fault.empty()) return Unreadable(in, mol, "the property block holds " + fault);
  FinishTable(in, mol, recs, cisTrans, flags);
  return true;
}

}  // namespace KxChem
