/*
 * Reads a V3000 connection table from the stream into a molecule: the opening and counts lines
 * first, then the atom block, the bond block, perception, and the remaining lines up to "M  END".
 * Atoms go into a list of records in file order, and an index map turns the file's own atom
 * numbers, which may have gaps, into positions in that list for the bonds and collections. Along
 * the way the readers fill a set of flags and a cis/trans mark per bond, which KxPerceiveMDLTable
 * uses once both blocks are in. A broken structure returns false and leaves in the molecule what
 * was added so far, while an odd property value is at most warned about and skipped.
 */
#include "chem/formats/mdl/mdl_v3000_reader.h"

#include <cstdio>
#include <cstdlib>

#include "chem/formats/mdl/mdl_atom_record.h"
#include "chem/formats/mdl/mdl_collections.h"
#include "chem/formats/mdl/mdl_fields.h"
#include "chem/formats/mdl/mdl_index_map.h"
#include "chem/formats/mdl/mdl_stereo_groups.h"
#include "chem/formats/mdl/mdl_table_perception.h"
#include "chem/formats/mdl/mdl_v2000.h"
#include "chem/formats/mdl/mdl_v30_syntax.h"
#include "chem/io/mdl_input_flavor.h"
#include "chem/io/mol_stream.h"
#include "chem/model/elements.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/c_locale.h"
#include "system/error_handler.h"
#include "system/string_format.h"
#include "system/string_match.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

using KxSystem::KxStartsWith;

bool ReadPhysicalLine(kxmolistream& in, std::string& line) {
  // The line is counted only after it was really read, so the end of input does not move the
  // count.
  if (!in.GetRecordLine(line)) return false;
  in.CountLine();
  return true;
}

// The value of a property, whole: an optional '-' and digits only.
bool ParseInt(const std::string& value, int64_t& out) {
  const char* p = value.c_str();
  if (*p == 0) return false;
  bool negative = false;
  if (*p == '-') {
    negative = true;
    ++p;
  }
  // A lone "-" has no digits and is refused here; otherwise it would come out as 0.
  if (*p == 0) return false;
  int64_t v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + (*p - '0');
    // Testing after each digit keeps v at most INT32_MAX before the next multiplication, so the
    // 64-bit value cannot overflow however long the text is. The limit applies to the size without
    // its sign, so -2147483648 is refused too.
    if (v > INT32_MAX) return false;
  }
  out = negative ? -v : v;
  return true;
}

// Both ends of the range are allowed. The number is stored before the range is tested, so "20"
// against -15 to 15 returns false but leaves 20 in out; callers may use it only after true.
bool ParseRanged(const std::string& value, int64_t low, int64_t high, int64_t& out) {
  return ParseInt(value, out) && out >= low && out <= high;
}

const char* SkipBlanks(const char* p) {
  while (KxIsMDLV30Blank(*p)) ++p;
  return p;
}

// Passes leading blanks and one field. The warnings use it to show the text that follows the field
// that failed.
const char* SkipField(const char* p) {
  p = SkipBlanks(p);
  while (*p && !KxIsMDLV30Blank(*p)) ++p;
  return p;
}

// A floating-point token in full syntax, only trailing blanks allowed.
bool ParseSlowDouble(const char*& p, double& value) {
  const char* s = SkipBlanks(p);
  if (*s == 0) return false;
  char* end = nullptr;
  // The fixed C locale keeps '.' as the decimal point, whatever locale the process runs in.
  value = strtod_l(s, &end, KxSystem::KxCLocale());
  // The number must fill its token: "1.5x" is refused, although strtod would take the 1.5. As p
  // moves only on success, the caller's message can show the text from the bad token on.
  if (end == s || !(*end == 0 || KxIsMDLV30Blank(*end))) return false;
  p = end;
  return true;
}

// Coordinates the slow way, and the atom map after them. The message of the first problem.
bool ReadSlowCoords(const char*& p, float* xyz, int64_t& aamap, std::string& problem) {
  for (int k = 0; k < 3; ++k) {
    double v = 0;
    if (!ParseSlowDouble(p, v)) {
      problem = KxSystem::KxStringPrintf("Problem parsing xyz coordinates: %s", SkipBlanks(p));
      return false;
    }
    xyz[k] = static_cast<float>(v);
  }
  if (!KxReadMDLV30Int(p, aamap)) {
    problem = KxSystem::KxStringPrintf("Problem parsing aamap value: %s", SkipBlanks(p));
    aamap = 0;
    return false;
  }
  return true;
}

// The atom's element and name from its type field.
void ApplyAtomType(KxAtomBase& atom, const std::string& type, const std::string& line) {
  // Settles the element from the type text, with 0 for whatever is not an element symbol. "D" and
  // "T" count as hydrogen and get their isotope here, which a MASS property may replace later.
  unsigned z = KxGetAtomicNum(type.c_str());
  if (z == 1) {
    if (type == "D") atom.SetIsotope(2);
    if (type == "T") atom.SetIsotope(3);
  } else if (z == 0) {
    unsigned label = 0;
    // These three stand for an unspecified atom: element 0 with no name, label or warning. They
    // are tested first so that "R#" does not reach the label parser and "*" and "X" do not become
    // names.
    if (type == "R#" || type == "*" || type == "X") {
    } else if (!type.empty() && type[0] == 'R' && KxParseMDLRGroupLabel(type.c_str(), label)) {
      atom.SetMapIdx(label);
    } else if (type.empty() || type == "   ") {
      KxWarning("Unrecognized atom symbol in line: %s", line.c_str());
    } else if ((type.size() >= 2 && type[0] == '[') ||
               (type.size() >= 5 && type[3] == '[' && (type[0] == 'N' || type[0] == 'n') &&
                (type[1] == 'O' || type[1] == 'o') && (type[2] == 'T' || type[2] == 't'))) {
      // An atom list, as "[C,N]" or "NOT[C,N]" with NOT in either case, is reduced to the name
      // "L"; its elements are not kept.
      atom.SetName("L");
    } else {
      // Other unknown text becomes the name, cut to seven characters.
      std::string name = type.substr(0, 7);
      while (!name.empty() && KxIsMDLV30Blank(name.back())) name.pop_back();
      atom.SetName(name);
    }
  }
  atom.SetAtomicNum(z);
}

// "(count label ...)": element 0 with the first label as map index.
void ApplyRGroups(KxAtomBase& atom, const std::string& value, const std::string& line) {
  // Reads, for example, "(1 2)" as the numbers 1 and 2, of which the first is the count and the
  // second the label, so the map index becomes 2. The count is only required to be non-zero and is
  // not compared with the number of labels. A value without an opening bracket is passed over
  // silently.
  if (value.empty() || value[0] != '(') return;
  std::vector<unsigned> numbers;
  bool ok = true;
  std::string item;
  // The loop runs one step past the end and takes a blank there, which flushes the last number
  // even when the closing bracket is absent.
  for (size_t i = 1; i <= value.size(); ++i) {
    const char c = i < value.size() ? value[i] : ' ';
    if (c == ' ' || c == '(' || c == ')' || c == '\t') {
      if (!item.empty()) {
        int64_t v = 0;
        if (!ParseInt(item, v) || v <= 0) ok = false;
        // Once an item has failed, ok stays false and zeros are stored, so the value as a whole is
        // rejected below and the atom is left untouched.
        numbers.push_back(ok ? static_cast<unsigned>(v) : 0);
        item.clear();
      }
    } else {
      item += c;
    }
  }
  if (numbers.size() < 2 || !ok || numbers[0] == 0 || numbers[1] == 0) {
    KxWarning("Problem parsing Rgroup labels at line: %s", line.c_str());
    return;
  }
  atom.SetAtomicNum(0);
  atom.SetMapIdx(numbers[1]);
  // With "(2 2 300)" the atom gets label 2, and 300 is dropped with this warning.
  if (numbers.size() > 2) KxWarning("Ignored unsupported multiple Rgroup labels at line: %s", line.c_str());
}

void ApplyAtomProperties(const char* text, KxMDLAtomRecord& rec, KxMDLTableFlags& flags, const std::string& line) {
  KxAtomBase& atom = *rec.atom;
  std::vector<std::string> tokens;
  KxSplitMDLV30Tokens(text, tokens);
  std::string key, value;
  // The loop does not step i itself; it relies on KxNextMDLV30Property to move past the tokens it
  // used.
  for (size_t i = 0; i < tokens.size();) {
    if (!KxNextMDLV30Property(tokens, i, true, key, value)) {
      // Stops at the first property that cannot be parsed. Those before it stay applied and the
      // atom is kept, so the record does not fail for this.
      KxWarning("Problem parsing atom properties at line: %s", line.c_str());
      return;
    }
    int64_t v = 0;
    if (key == "CHG") {
      // A number outside the range is ignored without a message: CHG=16 leaves the charge as it
      // was.
      if (ParseRanged(value, -15, 15, v)) atom.SetFormalCharge(static_cast<int>(v));
    } else if (key == "CFG") {
      if (ParseRanged(value, 0, 3, v)) {
        atom.SetData<unsigned>(KxGetMDLAtomParityTagId(), static_cast<unsigned>(v));
        // The values 0 to 3 are all stored on the atom, but only 1 and 2 name a definite parity
        // and so raise the flag for the later perception.
        if (v == 1 || v == 2) flags.parities = true;
      }
    } else if (key == "MASS" && atom.GetAtomicNum() != 0) {
      // The element is part of the branch test, so MASS on an atom of element 0 falls through to
      // the "Unrecognized" warning. An RGROUPS property earlier on the line has the same effect,
      // since it sets the element to 0.
      if (ParseRanged(value, 1, 273, v)) atom.SetIsotope(static_cast<unsigned>(v));
    } else if (key == "VAL") {
      // Uses the V2000 column's coding, where 15 means zero valence: -1 is stored as 15 and 1 to
      // 14 as they are. A 0 gives no valence and leaves the record unset.
      if (ParseRanged(value, -1, 14, v) && v != 0) rec.valence = static_cast<unsigned char>(v == -1 ? 15 : v);
    } else if (key == "RAD") {
      if (ParseRanged(value, 1, 3, v)) rec.radical = static_cast<unsigned char>(v);
    } else if (key == "RGROUPS") {
      ApplyRGroups(atom, value, line);
    } else if (key == "ATTCHPT" || key == "ATTCHORD" || key == "INVRET" || key == "EXACHG" || key == "CLASS" ||
               key == "SEQID") {
    } else {
      KxWarning("Unrecognized atom property in line: %s", line.c_str());
    }
  }
}

// The fixed fields of an atom line, "M  V30" cut off; false after the first problem's message.
bool ReadAtomFields(const char* text, int64_t& index, std::string& type, float* xyz, int64_t& aamap,
                    const char*& rest) {
  // Reads index, type, x, y, z and atom map in that order, and hands back in rest the start of the
  // KEY=value part. A text such as "1 C 0 0 0 0 CHG=1" leaves rest before CHG. rest is set only on
  // success.
  const char* p = text;
  std::string problem;
  if (!KxReadMDLV30Int(p, index)) {
    KxWarning("Problem parsing atom index field: %s", SkipBlanks(SkipField(p)));
    index = 0;
    return false;
  }
  p = SkipBlanks(p);
  const char* b = p;
  while (*p && !KxIsMDLV30Blank(*p)) ++p;
  type.assign(b, p);
  // Remembered because the fast number reader may have moved p past one or two coordinates before
  // it gives up.
  const char* afterType = p;
  bool fast = true;
  // Tries the quick decimal reader first and stops at the first coordinate it refuses. The slow
  // path then starts again from the type and reads all three anew, overwriting whatever was
  // already stored in xyz.
  for (int k = 0; k < 3 && fast; ++k) fast = KxReadMDLFastDecimal(p, xyz[k]);
  if (fast) {
    if (!KxReadMDLV30Int(p, aamap)) {
      KxWarning("Problem parsing atom mapping field: %s", SkipBlanks(SkipField(p)));
      return false;
    }
  } else {
    p = afterType;
    if (!ReadSlowCoords(p, xyz, aamap, problem)) {
      KxWarning("%s", problem.c_str());
      return false;
    }
  }
  rest = p;
  return true;
}

}  // namespace

// Reads exactly atomCount atoms between the begin and end lines. Atom number position in the file
// must end up at records[position], because atomMap stores that position; records therefore has to
// arrive empty and gets one entry per line. File indices 10 and 20, for instance, map to positions
// 0 and 1.
bool KxReadMDLV3000Atoms(kxmolistream& in, KxMolBase& mol, uint32_t atomCount, KxMDLIndexMap& atomMap,
                         std::vector<KxMDLAtomRecord>& records, KxMDLTableFlags& flags) {
  std::string line;
  if (!ReadPhysicalLine(in, line) || !KxStartsWith(line, "M  V30 BEGIN ATOM")) {
    KxWarning("Invalid V3000 atom block format! %s", mol.GetTitle());
    return false;
  }
  atomMap.Clear();
  for (uint32_t position = 0; position < atomCount; ++position) {
    if (!KxReadMDLV30Line(in, line, true)) return false;
    int64_t index = 0, aamap = 0;
    std::string type;
    float xyz[3] = {0, 0, 0};
    const char* rest = nullptr;
    // The line still carries its "M  V30" prefix, six characters long, which is stepped over here.
    if (!ReadAtomFields(line.c_str() + 6, index, type, xyz, aamap, rest)) {
      KxWarning("Invalid V3000 atom block format at line: %s", line.c_str());
      return false;
    }
    if (index < 1) {
      KxWarning("Invalid V3000 atom index, %d!", static_cast<int>(index));
      return false;
    }
    if (atomMap.Contains(index)) {
      KxWarning("Invalid V3000 duplicate atom index, %d!", static_cast<int>(index));
      return false;
    }
    if (!atomMap.Add(static_cast<uint32_t>(index), position)) {
      KxWarning("Error recording atom index, %d!", static_cast<int>(index));
      return false;
    }
    KxMDLAtomRecord rec;
    rec.atom = mol.NewAtom(0);
    // Without an atom nothing is recorded, so each record pushed here holds a non-null pointer.
    if (!rec.atom) return false;
    records.push_back(rec);
    // The type has to come before the properties: MASS looks at the element, and both MASS and
    // RGROUPS replace what the type set.
    ApplyAtomType(*rec.atom, type, line);
    mol.SetAtomCoords(rec.atom, xyz);
    // A 0 means no map number and leaves a label from a type such as "R1" in place, while a
    // positive number overrides it. An RGROUPS property, applied next, overrides both.
    if (aamap < 0)
      KxWarning("Problem parsing atom-atom mapping in line: %s", line.c_str());
    else if (aamap > 0)
      rec.atom->SetMapIdx(static_cast<unsigned>(aamap));
    // Works on the copy inside the vector, not on rec: valence and radical are stored in the
    // record and would be lost with the local one.
    ApplyAtomProperties(rest, records.back(), flags, line);
  }
  // With more atoms than the counts line promised, the next atom line stands here instead of the
  // end line and the table fails.
  return ReadPhysicalLine(in, line) && KxStartsWith(line, "M  V30 END ATOM");
}

namespace {

void ApplyV3000BondStereo(KxMolBase& mol, KxBondBase& bond, int64_t cfg, std::vector<bool>& cisTrans,
                     KxMDLTableFlags& flags) {
  const int number = static_cast<int>(bond.GetIdx() + 1);
  const unsigned order = bond.GetOrder();
  if (order == 1) {
    // On a single bond 1 is a wedge, 3 a hash and 2 wavy; the caller lets only 1 to 3 through. A
    // bond of type 4 is also created with order 1 and takes this branch.
    bond.SetData<unsigned>(KxTagBondMark, cfg == 1 ? KxBondMarkWedge : cfg == 3 ? KxBondMarkHash : KxBondMarkWavy);
    // A wavy bond states no direction, so it does not count as a wedge for perception.
    if (cfg != 2) flags.wedges = true;
  } else if (order == 2) {
    if (cfg == 2) {
      bond.SetData<unsigned>(KxTagBondMark, KxBondMarkDoubleEither);
      // Withdraws the cis/trans candidate that the bond reader set, so that the drawn geometry is
      // not taken as meant.
      if (bond.GetIdx() < cisTrans.size()) cisTrans[bond.GetIdx()] = false;
    } else {
      KxWarning("Invalid double bond stereomark ignored on bond number %d of %s", number, mol.GetTitle());
    }
  } else {
    KxWarning("Invalid bond stereomark ignored on bond number %d of %s", number, mol.GetTitle());
  }
}

void ApplyBondProperties(KxMolBase& mol, const char* text, KxBondBase& bond, std::vector<bool>& cisTrans,
                         KxMDLTableFlags& flags, const std::string& line) {
  std::vector<std::string> tokens;
  KxSplitMDLV30Tokens(text, tokens);
  std::string key, value;
  for (size_t i = 0; i < tokens.size();) {
    if (!KxNextMDLV30Property(tokens, i, false, key, value)) {
      KxWarning("Problem parsing bond properties at line: %s", line.c_str());
      return;
    }
    if (key == "CFG") {
      int64_t v = 0;
      // CFG=0, like a value out of range, leaves the bond without a mark and gives no message.
      if (ParseRanged(value, 1, 3, v)) ApplyV3000BondStereo(mol, bond, v, cisTrans, flags);
    } else if (key == "RXCTR" || key == "ENDPTS" || key == "ATTACH") {
      KxWarning("The %s bond property is ignored in line %s", key.c_str(), line.c_str());
    } else {
      KxWarning("Unrecognized bond property in line: %s", line.c_str());
    }
  }
}

}  // namespace

// Needs the map and records filled by the atom reader, since each endpoint goes from file number
// to position to atom pointer. bondMap serves to refuse repeated bond indices. As with atoms, the
// number of lines must match bondCount exactly or the end line is missed.
bool KxReadMDLV3000Bonds(kxmolistream& in, KxMolBase& mol, const KxMDLIndexMap& atomMap,
                         const std::vector<KxMDLAtomRecord>& records, uint32_t bondCount, KxMDLIndexMap& bondMap,
                         std::vector<bool>& cisTrans, KxMDLTableFlags& flags) {
  std::string line;
  if (!ReadPhysicalLine(in, line) || !KxStartsWith(line, "M  V30 BEGIN BOND")) {
    KxWarning("Invalid V3000 bond block begin format!");
    return false;
  }
  bondMap.Clear();
  // In the order of the fields on the line: index, type, first atom, second atom. The loop below
  // uses the same k for the value and its message.
  static const char* const kProblems[4] = {"Problem parsing bond index field: %s", "Problem parsing bond type field: %s",
                                           "Problem parsing atom1 endpoint field: %s",
                                           "Problem parsing atom2 endpoint field: %s"};
  for (uint32_t position = 0; position < bondCount; ++position) {
    if (!KxReadMDLV30Line(in, line, true)) return false;
    int64_t fields[4] = {0, 0, 0, 0};
    const char* p = line.c_str() + 6;
    for (int k = 0; k < 4; ++k) {
      if (!KxReadMDLV30Int(p, fields[k])) {
        KxWarning(kProblems[k], SkipBlanks(SkipField(p)));
        KxWarning("Invalid V3000 bond block format at line: %s", line.c_str());
        return false;
      }
    }
    const int64_t index = fields[0], a1 = fields[2], a2 = fields[3];
    int64_t type = fields[1];
    if (index < 1) {
      KxWarning("Invalid V3000 bond index, %d!", static_cast<int>(index));
      return false;
    }
    if (bondMap.Contains(index)) {
      KxWarning("Invalid V3000 duplicate bond index, %d!", static_cast<int>(index));
      return false;
    }
    if (!bondMap.Add(static_cast<uint32_t>(index), position)) {
      KxWarning("Error recording bond index, %d!", static_cast<int>(index));
      return false;
    }
    if (type < 0) {
      KxWarning("Invalid V3000 bond type at line: %s", line.c_str());
      // A negative type is not fatal: it becomes 0 and so ends up as a single bond below.
      type = 0;
    }
    if (a1 < 0 || a2 < 0) {
      KxWarning("Invalid V3000 atom endpoint(s) at line: %s", line.c_str());
      return false;
    }
    if (a1 == 0 || a2 == 0 || a1 == a2) {
      KxWarning("Illegal bond specification for \"%s\": \"%s\"", mol.GetTitle(), line.c_str());
      return false;
    }
    uint32_t p1 = 0, p2 = 0;
    // The map may know a number whose record is not there, so the positions are checked against
    // the list before they are used.
    if (!atomMap.Lookup(a1, p1) || !atomMap.Lookup(a2, p2) || p1 >= records.size() || p2 >= records.size() ||
        !records[p1].atom || !records[p2].atom) {
      KxWarning("Invalid V3000 bond block format or unable to create bond!");
      return false;
    }
    KxAtomBase* atom1 = records[p1].atom;
    KxAtomBase* atom2 = records[p2].atom;
    // Catches a second bond between the same atoms under a new index, which the bond map cannot
    // see.
    if (atom1->IsConnected(atom2)) {
      KxWarning("Invalid V3000 bond block, duplicate bond endpoints %d-%d", static_cast<int>(a1), static_cast<int>(a2));
      KxWarning("Invalid V3000 bond block format or unable to create bond!");
      return false;
    }
    // Types 1 to 3 are the order itself; others, such as 4 for aromatic, start as single bonds.
    const unsigned order = type >= 1 && type <= 3 ? static_cast<unsigned>(type) : 1;
    KxBondBase* bond = mol.NewBond(atom1, atom2, order);
    if (!bond) {
      KxWarning("Invalid V3000 bond block format or unable to create bond!");
      return false;
    }
    // Aromatic bonds are told apart from true single bonds by integer type 5, which is all that is
    // left of type 4 on the bond itself; the flag tells perception that there is at least one.
    bond->SetIntType(type == 4 ? 5 : static_cast<int>(order));
    if (type == 4) flags.aromaticBond = true;
    // Indexed by the molecule's own bond index and not by the line's position, so it also fits a
    // molecule that already had bonds.
    if (bond->GetIdx() >= cisTrans.size()) cisTrans.resize(bond->GetIdx() + 1, false);
    // Each double bond starts as a candidate for cis/trans. This must come before the properties,
    // where CFG=2 may clear it again.
    if (order == 2) cisTrans[bond->GetIdx()] = true;
    ApplyBondProperties(mol, p, *bond, cisTrans, flags, line);
  }
  return ReadPhysicalLine(in, line) && KxStartsWith(line, "M  V30 END BOND");
}

namespace {

// Skips the logical lines of a block up to its end line; false when the block is left open.
bool SkipBlock(kxmolistream& in, const char* end, bool exact) {
  std::string line;
  for (;;) {
    // The end texts the callers pass carry no "M  V30" prefix, so the lines are asked for here
    // with false, unlike in the atom and bond readers, which pass true and step over the prefix
    // themselves.
    if (!KxReadMDLV30Line(in, line, false)) return false;
    if (exact ? line == end : KxStartsWith(line, end)) return true;
  }
}

// The lines after the bond block up to "M  END".
bool ReadTrailingLines(kxmolistream& in, KxMolBase& mol, const KxMDLIndexMap& atomMap,
                       const std::vector<KxMDLAtomRecord>& records) {
  bool sgroupReported = false, rgroupReported = false;
  std::string line;
  // Running out of lines is no failure here: by now atoms and bonds are complete, and the function
  // returns true even when "M  END" is absent.
  while (ReadPhysicalLine(in, line)) {
    if (KxStartsWith(line, "M  END")) return true;
    if (KxStartsWith(line, "M  V30 LINKNODE")) continue;
    if (KxStartsWith(line, "M  V30 BEGIN COLLECTION")) {
      // The collection reader needs the atom map and records because its members are given by the
      // file's atom numbers.
      if (!KxReadMDLV3000Collections(in, mol, atomMap, records)) return false;
    } else if (KxStartsWith(line, "M  V30 BEGIN TEMPLATE")) {
      KxWarning("Unsupported SCSR Template information ignored");
      if (!SkipBlock(in, "END TEMPLATE", true)) return false;
    } else if (line == "M  V30 BEGIN SGROUP") {
      // The notice is given once per table, however many such blocks follow; each block is still
      // skipped.
      if (!sgroupReported) KxWarning("Unsupported Sgroup information ignored");
      sgroupReported = true;
      if (!SkipBlock(in, "END SGROUP", false)) return false;
    } else if (KxStartsWith(line, "M  V30 BEGIN RGROUP")) {
      if (!rgroupReported) KxWarning("Unsupported Rgroup definitions ignored");
      rgroupReported = true;
      if (!SkipBlock(in, "END RGROUP", false)) return false;
    } else if (!KxStartsWith(line, "M  V30 ")) {
      // Other "M  V30" lines, such as "M  V30 END CTAB", are passed over silently. A line without
      // that prefix does not belong to the table and fails it.
      return false;
    }
  }
  return true;
}

}  // namespace

bool KxReadMDLV3000(kxmolistream& in, KxMolBase& mol) {
  std::string line;
  if (!ReadPhysicalLine(in, line) || !KxStartsWith(line, "M  V30 BEGIN CTAB")) {
    KxWarning("Invalid V3000 connection table format!");
    return false;
  }
  unsigned counts[5];
  char extra;
  // The prefix is 13 characters long, so the size test makes sure that there is text at the place
  // where sscanf starts. Five numbers are required; a sixth conversion only means that more text
  // follows, which is accepted.
  if (!ReadPhysicalLine(in, line) || !KxStartsWith(line, "M  V30 COUNTS") || line.size() < 14 ||
      std::sscanf(line.c_str() + 13, "%u %u %u %u %u%c", &counts[0], &counts[1], &counts[2], &counts[3], &counts[4],
                  &extra) < 5) {
    KxWarning("Invalid V3000 connection table count line!");
    return false;
  }
  // The fifth count is the chiral flag. Any non-zero value sets it, and a zero is recorded too.
  KxSetMDLParity(mol, counts[4] != 0);
  KxMDLTableFlags flags;
  KxMDLIndexMap atomMap, bondMap;
  std::vector<KxMDLAtomRecord> records;
  std::vector<bool> cisTrans;
  // With a count of 0 the block is not expected at all, so its begin line is not required. If an
  // empty block is there, the trailing-line reader passes over it.
  if (counts[0] != 0 && !KxReadMDLV3000Atoms(in, mol, counts[0], atomMap, records, flags)) return false;
  if (counts[1] != 0 && !KxReadMDLV3000Bonds(in, mol, atomMap, records, counts[1], bondMap, cisTrans, flags))
    return false;
  // Must follow both blocks, since it needs the complete atoms, bonds, cis/trans marks and flags,
  // and it comes before the collections are read.
  KxPerceiveMDLTable(in, mol, records, cisTrans, flags, 10);
  if (!ReadTrailingLines(in, mol, atomMap, records)) return false;
  // Done last, when the chiral flag, the perceived stereo and any collections are already in the
  // molecule; the input flavor can switch it off.
  if (!(in.GetFlavor(in.GetFormat()) & KxIFlavor::MDL::NoImplicitStereoGroup)) KxCreateMDLStereoGroup(mol);
  return true;
}

}  // namespace KxChem
