/*
 * Turns a molecule into molfile text: header lines, then a V2000 or V3000 connection table, then
 * the end line. The text is built whole in a string and only then handed to the stream. For V2000
 * the atom block must come first, since it fills one OutputRecord per atom index with the output
 * number, charge, radical, isotope and R-group that the bond block and property lines read back.
 * While doing so it also collects, in one bit set, which property blocks the atom columns could
 * not replace. The choice between the two tables is made from the flavour and from the molecule's
 * size, coordinates and stereo groups.
 */
#include "chem/formats/mdl/mdl_writer.h"

#include <cmath>
#include <ctime>
#include <vector>

#include "chem/formats/mdl/mdl_flavor.h"
#include "chem/formats/mdl/mdl_stereo_groups.h"
#include "chem/formats/mdl/mdl_text.h"
#include "chem/formats/mdl/mdl_v3000_writer.h"
#include "chem/formats/mdl/mdl_valence.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_bond_set.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
#include "chem/model/elements.h"
#include "chem/model/group_base.h"
#include "chem/model/group_predicates.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "platform/current_time.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

constexpr size_t kMaxHeaderText = 80;
constexpr unsigned kMaxV2000Count = 999;

// What the atom block found for each atom index, for the bond block and the property lines.
struct OutputRecord {
  int number = 0;   // 1-based output position, 0 for no atom
  int radical = 0;  // 2 for a doublet radical
  int charge = 0;
  int isotope = 0;
  int rgroup = 0;
};

// The largest number a three-column field holds.
constexpr unsigned kMaxV2000Number = 999;

// These bits are also taken straight from the flavour word in KxWriteMDLV2000, so their values
// must stay equal to the flavour's charge, isotope and R-group block bits.
enum PropertyNeed : unsigned { kCharges = 0x1, kIsotopes = 0x2, kRGroups = 0x4 };

// "%10.4f", or the clamped text when the value needs more than ten characters.
void AppendCoord(std::string& text, float value) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 4);
  const size_t n = static_cast<size_t>(r.ptr - buf);
  if (n > 10) {
    // Both replacement texts are exactly ten characters, so the columns after a clamped coordinate
    // stay in place.
    text += value > 0 ? "99999.9999" : "-9999.9999";
    return;
  }
  text.append(10 - n, ' ');
  text.append(buf, n);
}

// Whether "%10.4f" of the value needs more than ten characters.
bool CoordTooWide(float value) {
  // Below 9999 in size, even a negative value rounds to at most ten characters ("-9999.0000"), so
  // the formatting is skipped for ordinary coordinates.
  if (std::fabs(value) < 9999.0f) return false;
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::fixed, 4);
  return r.ptr - buf > 10;
}

// The atom block's charge code, or the NUL character (not '0') when the charge has no code, which
// tells the caller to ask for charge lines. Code 4 is absent here because it stands for a doublet
// radical, which AppendAtomLine sets itself.
char ChargeCode(int charge) {
  switch (charge) {
    case -3: return '7';
    case -2: return '6';
    case -1: return '5';
    case 0: return '0';
    case 1: return '3';
    case 2: return '2';
    case 3: return '1';
    default: return 0;
  }
}

// Cuts or pads to three columns, so a long atom name cannot shift the fields after it.
void AppendSymbol(std::string& text, const char* symbol) {
  const size_t n = strnlen(symbol, 3);
  text.append(symbol, n);
  text.append(3 - n, ' ');
}

// Writes one atom line and leaves in rec what the later blocks need; rec.number must already be
// set, as the warning uses it. Bits are only added to needs, so one atom that does not fit its
// columns turns on that property block for the whole molecule.
void AppendAtomLine(std::string& text, const KxMolBase& mol, const KxAtomBase& atom, OutputRecord& rec,
                    unsigned& needs) {
  float xyz[3] = {0, 0, 0};
  mol.GetAtomCoords(&atom, xyz);
  for (float v : xyz) AppendCoord(text, v);
  text += ' ';
  const unsigned z = atom.GetAtomicNum();
  AppendSymbol(text, KxMDLAtomSymbol(atom));
  // A number wider than its three columns would shift every column after it.
  unsigned map = atom.GetMapIdx();
  if (map > kMaxV2000Number) {
    KxWarning("%s number %u of atom %d (%s) of \"%s\" does not fit the V2000 atom block and is not written",
              z > 0 ? "Atom map" : "R-group", map, rec.number, KxMDLAtomSymbol(atom), mol.GetTitle());
    map = 0;
  }
  // The map column of an element-0 atom is written 0 below; its number reaches the text only
  // through the R-group lines, which the flavour must ask for.
  if (z == 0) rec.rgroup = static_cast<int>(map);

  int massDiff = 0;
  rec.isotope = static_cast<int>(atom.GetIsotope());
  if (rec.isotope != 0) {
    // The column holds the difference from the element's default isotope, so carbon 13 gives 1.
    // Carbon 12 gives 0, which would read as no isotope set, and carbon 17 gives 5, beyond the
    // column's range; both are written 0 and go to isotope lines instead.
    massDiff = rec.isotope - static_cast<int>(KxGetDefaultIsotope(z));
    // A reader takes no mass difference on an atom without an element.
    if (z == 0 || massDiff == 0 || massDiff < -3 || massDiff > 4) {
      massDiff = 0;
      needs |= kIsotopes;
    }
  }

  const int charge = atom.GetFormalCharge();
  rec.charge = charge;
  char chargeCode = ChargeCode(charge);
  if (!chargeCode) {
    chargeCode = '0';
    needs |= kCharges;
  }
  const unsigned explicitValence = atom.GetExplicitValence();
  const unsigned defaultValence = KxMDLDefaultValence(z, charge, explicitValence);
  // The hydrogens a reader would add by itself from the default valence. Clamped at 0, since the
  // unsigned subtraction would wrap when the explicit valence is already higher.
  const unsigned expected = explicitValence < defaultValence ? defaultValence - explicitValence : 0;
  const unsigned hydrogens = atom.GetImplicitHCount();
  unsigned valence = 0;
  if (hydrogens != expected) {
    // Exactly one hydrogen short on a neutral atom is written as a doublet radical: carbon with
    // three single bonds and no hydrogens has expected 1 and hydrogens 0. Other mismatches get an
    // explicit valence, so N+ with three hydrogens (expected 4) writes 3.
    if (charge == 0 && hydrogens + 1 == expected) {
      chargeCode = '4';
      rec.radical = 2;
    } else {
      valence = explicitValence + hydrogens;
      // A 0 in the valence column means "not given", so a true valence of zero is written as 15.
      if (valence == 0) valence = 15;
    }
  }
  unsigned parity = KxGetAtomMDLParity(atom);
  if (parity > 3) parity = 0;

  KxMDLAppendInt(text, massDiff, 2);
  text += "  ";
  text += chargeCode;
  text += "  ";
  text += static_cast<char>('0' + parity);
  text += "  0  0";
  KxMDLAppendInt(text, valence, 3);
  text += "  0  0  0";
  KxMDLAppendInt(text, z > 0 ? map : 0, 3);
  text += "  0  0\n";
}

void AppendBondLine(std::string& text, const KxMolBase& mol, const KxBondBase& bond,
                    const std::vector<OutputRecord>& recs) {
  const char type = KxMDLBondTypeChar(bond);
  int a = recs[bond.GetBgnIdx()].number, b = recs[bond.GetEndIdx()].number;
  char code = '0';
  bool directed = true;
  switch (bond.GetData<unsigned>(KxTagBondMark)) {
    case KxBondMarkHash: code = '6'; break;
    case KxBondMarkWedge: code = '1'; break;
    case KxBondMarkWavy: code = '4'; break;
    case KxBondMarkDoubleEither: code = '3'; directed = false; break;
    default:
      directed = false;
      if (KxMDLIsUnspecifiedChiralDouble(bond)) code = '3';
  }
  // Wedge, hash and wavy marks belong to the bond's first atom, so those bonds keep their begin
  // atom first. Other bonds are written with the lower atom number first.
  if (!directed && b < a) std::swap(a, b);
  KxMDLAppendInt(text, a, 3);
  KxMDLAppendInt(text, b, 3);
  text += "  ";
  text += type;
  text += "  ";
  text += code;
  text += "  0  0  0\n";
}

// One kind of property line: the non-zero values in atom-index order, eight to a line.
void AppendPropertyLines(std::string& text, const char* head, const std::vector<OutputRecord>& recs,
                         int OutputRecord::*field) {
  // Counts the entries still to be written; each line's head takes its own count from it. With
  // nine values the first line says 8, and after eight decrements the second says 1. With none, no
  // line is written.
  unsigned total = 0;
  for (const OutputRecord& r : recs) total += r.number != 0 && r.*field != 0;
  unsigned onLine = 0;
  for (const OutputRecord& r : recs) {
    if (r.number == 0 || r.*field == 0) continue;
    if (onLine == 0) {
      text += head;
      text += "  ";
      text += static_cast<char>('0' + (total >= 8 ? 8 : total));
    }
    text += ' ';
    KxMDLAppendInt(text, r.number, 3);
    text += ' ';
    KxMDLAppendInt(text, r.*field, 3);
    --total;
    if (++onLine == 8) {
      onLine = 0;
      text += '\n';
    }
  }
  if (onLine != 0) text += '\n';
}

// Month, day, year, hour and minute take two digits each, ten in all. Without a time stamp ten
// blanks stand in for them, so the dimension code stays in columns 21 and 22.
void AppendProgramLine(std::string& text, unsigned dimension, bool timestamp) {
  text += "  -KxChem-";
  struct tm now = {};
  if (timestamp && KxPlatform::KxCurrentTime(&now)) {
    const int fields[5] = {now.tm_mon + 1, now.tm_mday, now.tm_year % 100, now.tm_hour, now.tm_min};
    for (int v : fields) {
      text += static_cast<char>('0' + v / 10 % 10);
      text += static_cast<char>('0' + v % 10);
    }
  } else {
    text.append(10, ' ');
  }
  text += dimension >= 3 ? '3' : '2';
  text += "D\n";
}

}  // namespace

const char* KxMDLAtomSymbol(const KxAtomBase& atom) {
  const unsigned z = atom.GetAtomicNum();
  // An element-0 atom keeps "R#" even when its map index is above 999 and AppendAtomLine drops the
  // number.
  const char* symbol = z > 0 ? KxGetAtomicSymbol(z) : atom.GetMapIdx() != 0 ? "R#" : atom.GetName();
  return symbol && *symbol ? symbol : "*";
}

char KxMDLBondTypeChar(const KxBondBase& bond) {
  const unsigned order = bond.GetOrder();
  if (order == 2 || order == 3) return static_cast<char>('0' + order);
  return '1';
}

// Called once by KxAppendMDLFile before the table is chosen, so neither table writer has to warn
// by itself. Three order-4 bonds give one message that names the first and ends with "2 more such
// bonds written as single".
void KxReportMDLSingleWrittenBonds(const KxMolBase& mol) {
  const KxBondBase* first = nullptr;
  unsigned more = 0;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const unsigned order = it->GetOrder();
    if (order >= 1 && order <= 3) continue;
    if (first)
      ++more;
    else
      first = *it;
  }
  if (!first) return;
  const std::string rest = more ? "; " + std::to_string(more) + " more such bonds written as single" : "";
  KxWarning("Bond order %d written as single bond on bond number %d of %s%s", static_cast<int>(first->GetOrder()),
            static_cast<int>(first->GetIdx() + 1), mol.GetTitle(), rest.c_str());
}

namespace {

// Each atom end has at least two neighbours drawn (heavy atoms and explicit hydrogens).
bool EndsBranch(const KxAtomBase& atom) { return atom.GetHvyDegree() + atom.GetExplicitHCount() >= 2; }

}  // namespace

// The neighbour count at each end includes the other end of the double bond, so 2 means at least
// one further neighbour. With fewer, the drawing shows no geometry that could be marked as
// unknown.
bool KxMDLIsUnspecifiedChiralDouble(const KxBondBase& bond) {
  return bond.GetOrder() == 2 && bond.IsChiral() && !bond.HasStereoSpecified(KxStereoAny) &&
         EndsBranch(*bond.GetBgn()) && EndsBranch(*bond.GetEnd());
}

bool KxMDLNeedsV3000(const KxMolBase& mol) {
  if (mol.NumAtoms() > kMaxV2000Count || mol.NumBonds() > kMaxV2000Count) return true;
  float xyz[3];
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    mol.GetAtomCoords(*it, xyz);
    if (CoordTooWide(xyz[0]) || CoordTooWide(xyz[1]) || CoordTooWide(xyz[2])) return true;
  }
  unsigned groups = 0, type = 0;
  for (KxIter<KxGroupBase> g(mol.GetGroups(KxIsMDLStereoGroup())); g; ++g) {
    ++groups;
    // Holds the type of the last group seen, so it is used below only when there is exactly one
    // group.
    type = g->GetGroupType();
  }
  if (groups == 0) return false;
  if (groups >= 2) return true;
  const bool chiral = KxGetMDLChiralFlag(mol);
  if (type == 2 || (type == 3 && chiral) || (type == 1 && !chiral)) return true;
  KxAtomBondSet grouped;
  std::vector<KxAtomBase*> ungrouped;
  // A single group that agrees with the chiral flag can still leave stereocentres outside it; the
  // flag covers the molecule as a whole and cannot tell them apart.
  KxGetMDLUngroupedStereoCenters(mol, grouped, ungrouped);
  return !ungrouped.empty();
}

void KxWriteMDLV2000(std::string& text, const KxMolBase& mol, unsigned flavor) {
  std::vector<OutputRecord> recs(mol.GetMaxAtomIdx() + 1);
  KxMDLAppendInt(text, mol.NumAtoms(), 3);
  KxMDLAppendInt(text, mol.NumBonds(), 3);
  text += "  0   ";
  KxMDLAppendInt(text, KxGetMDLChiralFlag(mol) ? 1 : 0, 3);
  text += "  0  0  0  0  0999 V2000\n";

  unsigned needs = flavor & (kCharges | kIsotopes | kRGroups);
  int number = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned idx = it->GetIdx();
    // Atom indexes may have gaps, so recs is indexed by atom index while number runs without gaps.
    // Growing the vector moves the records, hence the reference is taken only afterwards.
    if (idx >= recs.size()) recs.resize(idx + 1);
    OutputRecord& rec = recs[idx];
    rec.number = ++number;
    AppendAtomLine(text, mol, **it, rec, needs);
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) AppendBondLine(text, mol, **it, recs);

  number = 0;
  // Walks the atoms in the same order as the atom block, so the recounted numbers match those
  // written there.
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    ++number;
    const char* comment = KxGetAtomComment(*it);
    if (!comment || !*comment) continue;
    text += "A  ";
    KxMDLAppendInt(text, number, 3);
    text += '\n';
    KxMDLAppendLineText(text, comment, std::string::npos);
    text += '\n';
  }
  // Charge and radical lines go together: their presence makes a reader ignore the charge column
  // of every atom, including its radical code. For that reason the lines also list charges that
  // did fit the column.
  if (needs & kCharges) {
    AppendPropertyLines(text, "M  CHG", recs, &OutputRecord::charge);
    AppendPropertyLines(text, "M  RAD", recs, &OutputRecord::radical);
  }
  if (needs & kIsotopes) AppendPropertyLines(text, "M  ISO", recs, &OutputRecord::isotope);
  if (needs & kRGroups) AppendPropertyLines(text, "M  RGP", recs, &OutputRecord::rgroup);
}

void KxAppendMDLFile(std::string& text, const KxMolBase& mol, unsigned flavor) {
  const std::string title = mol.GetTitle();
  if (title.size() > kMaxHeaderText) KxWarning("Truncating title to 80 characters for %s", title.c_str());
  KxMDLAppendLineText(text, title.c_str(), kMaxHeaderText);
  text += '\n';
  AppendProgramLine(text, mol.GetDimension(), !(flavor & KxOFlavor::MDL::NoTimestamp));
  const char* comment = KxGetMolComment(mol);
  if (comment && std::strlen(comment) > kMaxHeaderText)
    KxWarning("Truncating comment to 80 characters for %s", mol.GetTitle());
  KxMDLAppendLineText(text, comment ? comment : "", kMaxHeaderText);
  text += '\n';
  KxReportMDLSingleWrittenBonds(mol);
  if ((flavor & KxOFlavor::MDL::V3000) || KxMDLNeedsV3000(mol)) {
    text += "  0  0  0     0  0            999 V3000\n";
    KxWriteMDLV3000(text, mol, !(flavor & KxOFlavor::MDL::NoImplicitStereoGroup));
  } else {
    KxWriteMDLV2000(text, mol, flavor);
  }
  text += "M  END\n";
}

bool KxWriteMDLFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor) {
  const unsigned word = out.GetFlavor(out.GetFormat());
  flavor |= word & (KxOFlavor::MDL::NoTimestamp | KxOFlavor::MDL::NoImplicitStereoGroup);
  std::string text;
  // An atom line is 69 characters and its line end, a bond line slightly less than 24; the 256 are
  // for the header and the rest.
  text.reserve(256 + 70 * static_cast<size_t>(mol.NumAtoms()) + 24 * static_cast<size_t>(mol.NumBonds()));
  // The time stamp and stereo group bits from the stream's word are merged in above, so they hold
  // even when the caller passes flavor 0.
  KxAppendMDLFile(text, mol, flavor & 0xC0F);
  // The last line end goes through the stream, which flushes once per record.
  out.GetStream().write(text.data(), text.size() - 1);
  out << std::endl;
  return static_cast<bool>(out);
}

namespace {

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) { return KxWriteMDLFile(out, mol, flavor); }

// The initialiser runs the registrations during static initialisation. Both formats share one
// writer, which ends at "M  END"; SD data items and the "$$$$" line are not written here.
const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::MDL, WriteRegistered),
                          KxRegisterMolWriter(KxFormat::SDF, WriteRegistered), true);

}  // namespace

}  // namespace KxChem
