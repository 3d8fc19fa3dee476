// The atom, bond and stereo-group texts of the SMILES writer.
#include <cctype>
#include <charconv>
#include <cstring>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/elements.h"
#include "chem/notation/smiles/smiles_writer.h"

namespace KxChem {

namespace {

using namespace KxOFlavor::SMILES;

// The longest value, the lowest 64-bit one, takes 20 characters, so the buffer always suffices.
// std::to_chars writes no terminator, hence the append by range.
void AppendNumber(std::string& text, long long value) {
  char buf[24];
  auto result = std::to_chars(buf, buf + sizeof buf, value);
  text.append(buf, result.ptr);
}

// The organic subset: whether the atom reads back the same without brackets.
bool OrganicWithoutBrackets(unsigned z, unsigned v, unsigned h, bool aromatic) {
  // At a usual valence the reader fills in the same hydrogens; above it the reader adds none, so h
  // must be 0. Carbon passes at v 4 with any h, but v 3 needs brackets.
  switch (z) {
    case 0: return h == 0;
    case 5: return v == 3 || (v > 3 && h == 0);
    case 6: return v == 4 || (v > 4 && h == 0);
    case 8: return v == 2 || (v > 2 && h == 0);
    // Aromatic nitrogen with two aromatic bonds reads back without hydrogens, so pyrrole's needs
    // "[nH]". At v 5 one hydrogen is refilled (bonds of 4, target 5), but two are not: bonds of 3
    // already meet target 3.
    case 7:
    case 15:
      return (v == 3 && !(aromatic && h > 0)) || (v == 5 && h <= 1) || (v > 5 && h == 0);
    case 16: return v == 2 || ((v == 4 || v == 6) && h <= 1) || (v > 6 && h == 0);
    case 9:
    case 17:
    case 35:
    case 53:
      return v == 1 || (v > 1 && h == 0);
    default: return false;
  }
}

// A name the parser reads back as a named wild card: an upper-case letter, then two or more
// lower-case letters and nothing else.
bool IsWildCardName(const char* name) {
  if (!std::isupper(static_cast<unsigned char>(name[0]))) return false;
  size_t n = 1;
  while (name[n] && std::islower(static_cast<unsigned char>(name[n]))) ++n;
  // Three letters at least, because the parser takes a shorter run as an element symbol.
  return name[n] == 0 && n >= 3;
}

}  // namespace

void KxSmiWriteAtom(std::string& text, const KxAtomBase& atom, unsigned hydrogens, int stereoMark,
                    unsigned flavor) {
  const unsigned z = atom.GetAtomicNum();
  // The R-group and name forms return at once, so isotope, charge, hydrogens and stereo are not
  // written for them. The parser stores the number of "[R12]" as the map index, which is what is
  // written here.
  if (z == 0 && (flavor & RGroups) && atom.GetMapIdx() != 0) {
    text += "[R";
    AppendNumber(text, atom.GetMapIdx());
    text += ']';
    return;
  }
  if (z == 0 && (flavor & AtomNames)) {
    const char* name = atom.GetName();
    if (name && *name && IsWildCardName(name)) {
      text += '[';
      text += name;
      text += ']';
      return;
    }
  }
  const unsigned isotope = (flavor & Isotopes) ? atom.GetIsotope() : 0;
  const unsigned map = (flavor & AtomMaps) ? atom.GetMapIdx() : 0;
  // A centre with two or more hydrogens has like neighbours and cannot be tetrahedral stereo, so
  // its mark is dropped.
  const int stereo = hydrogens <= 1 ? stereoMark : 0;
  const int charge = atom.GetFormalCharge();

  const char* table = KxGetAtomicSymbol(z);
  std::string symbol;
  bool fromTable = table && *table;
  if (fromTable) {
    symbol = table;
  } else if (z == 0) {
    symbol = "*";
  } else {
    // An element without a symbol is written by number, such as "[#120]", a form the bracket
    // reader takes up to 255.
    symbol = "#";
    AppendNumber(symbol, z);
  }
  const bool aromatic = fromTable && !(flavor & Kekule) && atom.IsAromatic();
  if (aromatic) symbol[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(symbol[0])));

  bool brackets = isotope != 0 || charge != 0 || stereo != 0 || map != 0 ||
                  !OrganicWithoutBrackets(z, atom.GetValence(), hydrogens, aromatic) ||
                  ((flavor & BracketHydrogens) && hydrogens > 0);
  if (!brackets) {
    text += symbol;
    return;
  }
  text += '[';
  if (isotope) AppendNumber(text, isotope);
  text += symbol;
  KxAppendBracketAtomEnd(text, stereo, hydrogens, charge, map);
}

// Writes what follows the symbol, closing bracket included; the caller has opened it. Mark 3, one
// hydrogen, charge 1 and map 7 give "@H+:7]". The map must come last, since the parser accepts
// only "]" after it.
void KxAppendBracketAtomEnd(std::string& text, int stereoMark, unsigned hydrogens, int charge, unsigned map) {
  if (stereoMark == 3) text += '@';
  if (stereoMark == 2) text += "@@";
  if (hydrogens) {
    text += 'H';
    if (hydrogens > 1) AppendNumber(text, hydrogens);
  }
  if (charge) {
    text += charge > 0 ? '+' : '-';
    // Widened before the sign is turned, as negating the lowest int would overflow.
    if (charge > 1 || charge < -1) AppendNumber(text, charge > 0 ? charge : -static_cast<long long>(charge));
  }
  if (map) {
    text += ':';
    AppendNumber(text, map);
  }
  text += ']';
}

void KxSmiWriteBond(std::string& text, const KxBondBase& bond, int direction, unsigned flavor) {
  // A direction mark takes the place of the bond symbol, so it is settled before aromaticity and
  // order.
  if (direction == 1) {
    text += '\\';
    return;
  }
  if (direction == 2) {
    text += '/';
    return;
  }
  if (bond.IsAromatic() && !(flavor & Kekule)) {
    if (flavor & ExplicitBonds) text += ':';
    return;
  }
  switch (bond.GetOrder()) {
    case 1: {
      if (flavor & ExplicitBonds) {
        text += '-';
        return;
      }
      if (flavor & Kekule) return;
      // The dash is for a bond in a ring, or one whose ends both lie outside rings. The link
      // between the two rings of biphenyl is neither and stays unmarked.
      const KxAtomBase* bgn = bond.GetBgn();
      const KxAtomBase* end = bond.GetEnd();
      // Between two aromatic atoms an unmarked bond would read as aromatic.
      if (bgn->IsAromatic() && end->IsAromatic() &&
          (bond.IsInRing() || (!bgn->IsInRing() && !end->IsInRing())))
        text += '-';
      return;
    }
    case 2: text += '='; return;
    case 3: text += '#'; return;
    case 4: text += '$'; return;
    default: return;
  }
}

// The caller keeps both counters across one text: two "and" groups and an "or" group become "&1",
// "&2" and "o1". Numbers start at 1 because the block reader treats 0 as no label. Absolute groups
// need none, as "a" fields join into one group.
std::string KxStereoGroupLabel(int type, uint32_t& andCount, uint32_t& orCount) {
  std::string label;
  switch (type) {
    case 1: return "a";
    case 2:
      label = "o";
      AppendNumber(label, ++orCount);
      return label;
    case 3:
      label = "&";
      AppendNumber(label, ++andCount);
      return label;
    default: return label;
  }
}

}  // namespace KxChem
