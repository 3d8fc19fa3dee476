// The sketch reader on sketches built record by record here, each written in both byte orders:
// atoms and their fields, bonds named before their atoms, groups, arrows and reaction roles,
// stereo from wedges and coordinates, and every way a record can be refused.
#include "chem/formats/skc/skc_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/neighbourhood.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

// One body field of a record, written in the sketch's byte order.
struct Field {
  // Text is written as a count byte followed by its characters; the other kinds write the number
  // alone.
  enum Kind { Byte, UInt16, Float, Text } kind;
  // A double holds each byte, 16-bit and float value exactly, so one member serves the three
  // number kinds.
  double number;
  std::string text;
};

Field B(int v) { return {Field::Byte, double(v), {}}; }
Field W(unsigned v) { return {Field::UInt16, double(v), {}}; }
Field F(float v) { return {Field::Float, v, {}}; }
Field T(const std::string& s) { return {Field::Text, 0, s}; }

// The type is the logical number, so 256 is given as such and split into two bytes only when
// serialised.
struct Record {
  int type;
  std::vector<Field> body;
  // A length set by hand lets a test announce more or less than the body really holds.
  int length = -1;  // -1: the body's size plus the two length bytes
};
using Records = std::vector<Record>;

// Joins in file order, which matters because bonds name atoms by their position among the objects.
Records operator+(Records a, const Records& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// 0x1234 comes out as 34 12 when little is set and as 12 34 otherwise.
void PutUInt16(std::string& out, unsigned v, bool little) {
  const char lo = char(v & 0xFF), hi = char(v >> 8 & 0xFF);
  out += little ? std::string{lo, hi} : std::string{hi, lo};
}

// Builds the bytes of a whole sketch. Nothing is checked here, so malformed records reach the
// reader exactly as the test wrote them.
std::string Serialise(const Records& records, bool little) {
  // The size 4 is needed because the header contains zero bytes, at which a plain C string would
  // end. The reader learns the byte order from whether the 3 is stored as 03 00 or 00 03.
  std::string out = little ? std::string("\x01\x03\x00\x00", 4) : std::string("\x01\x00\x03\x00", 4);
  for (const Record& r : records) {
    // Types from 255 up take two bytes: 256 is written as FF 01.
    if (r.type >= 255) {
      out += char(0xFF);
      out += char(r.type - 255);
    } else {
      out += char(r.type);
    }
    // The body is put together first because its size is written ahead of it.
    std::string body;
    for (const Field& f : r.body) {
      switch (f.kind) {
        case Field::Byte: body += char(int(f.number)); break;
        case Field::UInt16: PutUInt16(body, unsigned(f.number), little); break;
        case Field::Float: {
          const float v = float(f.number);
          std::uint32_t bits;
          std::memcpy(&bits, &v, 4);
          // Takes the bytes lowest first for a little-endian sketch and highest first otherwise:
          // 1.0f, whose bits are 0x3F800000, becomes 00 00 80 3F or 3F 80 00 00.
          for (int i = 0; i < 4; ++i) body += char(bits >> (little ? 8 * i : 24 - 8 * i) & 0xFF);
          break;
        }
        // The count is a single byte, so a text here may have at most 255 characters.
        case Field::Text: body += char(f.text.size()); body += f.text; break;
      }
    }
    // The length counts its own two bytes: a body of one byte gives 3, an empty body 2.
    PutUInt16(out, r.length >= 0 ? unsigned(r.length) : unsigned(body.size() + 2), little);
    out += body;
  }
  return out;
}

// Sketch records of the molecule drawn at (x, y) in molecule coordinates.
Records Object(int kind) { return {{0x03, {B(kind)}}}; }
Records Fragment() { return Object(0x0C); }
// Undoes the reader's conversion, so tests can state the coordinates they expect back. Drawing y
// grows downwards: the molecule's origin is written as (1440, 960), and y = 1 as 720.
Records Position(double x, double y) { return {{0x16, {F(float((x + 6) * 240)), F(float((4 - y) * 240))}}}; }
// The extra records follow the element record and still belong to this atom object, so they can
// also replace what it set.
Records Atom(unsigned z, double x, double y, const Records& more = {}) {
  return Object(0x21) + Position(x, y) + Records{{0x17, {W(z)}}} + more;
}
// The ends are object positions within the fragment, not atom indexes. An order of 1 writes no
// order record, which exercises the reader's default, and a negative stereo writes no stereo
// record.
Records Bond(unsigned a, unsigned b, int order = 1, int stereo = -1) {
  Records r = Object(0x20) + Records{{0x27, {W(a), W(b)}}};
  if (order != 1) r.push_back({0x28, {B(order)}});
  if (stereo >= 0) r.push_back({0x29, {B(stereo)}});
  return r;
}
Records Title(const std::string& t) { return {{0x40, {T(t)}}}; }

struct Read {
  bool ok;
  std::string dump;
};

// Writes the molecule as text so that one comparison covers title, dimension, atoms, hydrogens,
// stereo and bonds. Several tests search this text by its exact spacing, so a change of layout
// must be carried into them and into the Roles helper.
std::string Dump(const KxMolBase& mol) {
  char line[256];
  std::string out;
  std::snprintf(line, sizeof line, "'%s' '%s' dim %u%s\n", mol.GetTitle(), KxGetMolComment(mol), mol.GetDimension(),
                mol.IsRxn() ? " rxn" : "");
  out += line;
  for (KxAtomBase* a : Atoms(mol)) {
    std::vector<float> c = Coords(mol, a);
    // The rounding absorbs single-precision error from the trip through drawing units, and adding
    // 0.0f turns a negative zero into a positive one.
    for (float& v : c) v = std::round(v * 1000) / 1000 + 0.0f;  // no "-0.000" from rounding noise
    std::snprintf(line, sizeof line, "%u q%d m%u map%u h%u t%d '%s' '%s' r%u (%.3f,%.3f,%.3f)", a->GetAtomicNum(),
                  a->GetFormalCharge(), a->GetIsotope(), a->GetMapIdx(), a->GetImplicitHCount(), a->GetIntType(),
                  a->GetName(), KxGetAtomComment(a), a->GetRxnRole(), c[0], c[1], c[2]);
    out += line;
    if (unsigned cip = KxGetCIPStereo(mol, *a)) out += cip == 2 ? " R" : " S";
    out += "\n";
  }
  for (KxBondBase* b : Bonds(mol)) {
    std::snprintf(line, sizeof line, "%u-%u o%u t%d mark%u", b->GetBgnIdx(), b->GetEndIdx(), b->GetOrder(),
                  b->GetIntType(), b->GetData<unsigned>(KxTagBondMark));
    out += line;
    // Cis or trans is relative to one reference neighbour on each side of the bond. An end without
    // another neighbour gives null, and the bond is then printed without stereo.
    KxAtomBase* before = KxGetOtherNbr(*b->GetBgn(), b->GetEnd());
    KxAtomBase* after = KxGetOtherNbr(*b->GetEnd(), b->GetBgn());
    if (before && after && b->HasStereoSpecified(KxStereoCisTrans))
      out += b->GetStereo({before, after}, KxStereoCisTrans) == KxStereoCis ? " cis" : " trans";
    out += "\n";
  }
  return out;
}

// Reads the sketch in both byte orders; both must give the same result and dump.
Read ReadSketch(const Records& records) {
  Read both[2];
  for (int little = 0; little < 2; ++little) {
    kxmolistream in;
    // These are EXPECT checks because the ASSERT macros return without a value, which a function
    // returning Read cannot do.
    EXPECT_TRUE(in.openstring(Serialise(records, little)));
    EXPECT_TRUE(in.SetFormat(KxFormat::SKC));
    KxGraphMol mol;
    both[little].ok = KxReadSKCFile(in, *mol);
    both[little].dump = Dump(*mol);
  }
  EXPECT_EQ(both[0].ok, both[1].ok) << both[1].dump;
  EXPECT_EQ(both[0].dump, both[1].dump);
  // The little-endian result stands for both, the two having just been compared.
  return both[1];
}

// The 13 bytes are two 16-bit numbers, two floats and one spare byte, read in turn with the byte
// order switched between calls.
TEST(SKCFields, NumbersAreAssembledInTheFileByteOrder) {
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(std::string("\x12\x34\x12\x34\x3f\x80\x00\x00\x00\x00\x80\x3f\x07", 13)));
  EXPECT_EQ(ReadSKCUInt16(in, true), 0x3412);
  EXPECT_EQ(ReadSKCUInt16(in, false), 0x1234);
  float v = 0;
  EXPECT_TRUE(ReadSKCFloat(in, v, true));
  EXPECT_EQ(v, 1.0f);
  EXPECT_TRUE(ReadSKCFloat(in, v, false));
  EXPECT_EQ(v, 1.0f);
  // A number cut off half way counts as the end of input, not as a value built from the one byte.
  EXPECT_EQ(ReadSKCUInt16(in, true), -1);  // one byte left
  EXPECT_FALSE(ReadSKCFloat(in, v, false));
  // Still the value of the earlier read: a failed read must not touch its output.
  EXPECT_EQ(v, 1.0f);
}

TEST(SKCReader, AtomFieldsTitleAndComment) {
  // Charges are stored with 16 added, so 17 is +1 and 15 is -1. Mass code 19 means the element's
  // usual mass: 20 on carbon gives 13, while 0 on hydrogen gives 1 - 19 = -18, which is dropped.
  // The nitrogen has two single bonds and a total valence of 4, leaving two hydrogens. In the R
  // group atom the second element record, 275, 1, 3, gives map index 3 and element 0.
  const Records sketch =
      Title("sketch") + Records{{0x41, {T("drawn by hand")}}} + Fragment() +
      Atom(7, 0, 0, {{0x1E, {B(4)}}, {0x19, {T("amine")}}, {0x60, {W(12)}}}) +  // valence 4: two hydrogens
      Atom(6, 1, 0, {{0x1B, {B(17)}}, {0x1D, {B(20)}}}) +                      // +1, 13C
      Atom(6, 2, 0, {{0x1B, {B(15)}}, {0x1D, {B(19)}}, {0x1E, {B(15)}}}) +     // -1, 12C, no hydrogens
      Atom(6, 3, 0, {{0x1B, {B(16)}}, {0x1C, {B(2)}}}) +                       // doublet radical
      Atom(8, 4, 0, {{0x1C, {B(1)}}}) +                                        // singlet: two fewer
      Atom(6, 3, 1) + Atom(6, 3, -1) +
      Atom(1, 5, 0, {{0x1D, {B(0)}}}) +                                        // mass -18: no isotope
      Atom(0, 6, 0, {{0x17, {W(275), W(1), W(3)}}, {0xE8, {T("R3")}}, {0x1D, {B(19)}}}) +
      Atom(104, 7, 0, {{0xE8, {T("Rf")}}}) +        // beyond 103: 0
      Bond(0, 1) + Bond(1, 2) + Bond(2, 3) + Bond(3, 5) + Bond(3, 6) + Bond(4, 0);
  const Read r = ReadSketch(sketch);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dump,
            "'sketch' 'drawn by hand' dim 2\n"
            "7 q0 m0 map12 h2 t4 '' 'amine' r0 (0.000,0.000,0.000)\n"
            "6 q1 m13 map0 h1 t0 '' '' r0 (1.000,0.000,0.000)\n"  // +1 carbon: valence 3
            "6 q-1 m12 map0 h0 t15 '' '' r0 (2.000,0.000,0.000)\n"
            "6 q0 m0 map0 h0 t-1 '' '' r0 (3.000,0.000,0.000)\n"
            "8 q0 m0 map0 h0 t-2 '' '' r0 (4.000,0.000,0.000)\n"
            "6 q0 m0 map0 h3 t0 '' '' r0 (3.000,1.000,0.000)\n"
            "6 q0 m0 map0 h3 t0 '' '' r0 (3.000,-1.000,0.000)\n"
            "1 q0 m0 map0 h1 t0 '' '' r0 (5.000,0.000,0.000)\n"
            "0 q0 m0 map3 h0 t0 'R3' '' r0 (6.000,0.000,0.000)\n"
            "0 q0 m0 map0 h0 t0 'Rf' '' r0 (7.000,0.000,0.000)\n"
            "0-1 o1 t0 mark0\n1-2 o1 t0 mark0\n2-3 o1 t0 mark0\n3-5 o1 t0 mark0\n3-6 o1 t0 mark0\n"
            "4-0 o1 t0 mark0\n");
}

TEST(SKCReader, BondsNamingLaterAtomsAreResolvedAtTheEnd) {
  // Positions count every object of the fragment, bonds included; the second fragment's bonds
  // count from its own start.
  const Records sketch = Fragment() + Bond(1, 2, 2) + Atom(6, 0, 0) + Atom(8, 1, 0) + Fragment() + Bond(1, 2, 3) +
                         Atom(6, 0, 2) + Atom(7, 1, 2);
  // In each fragment the bond is object 0 and its atoms are 1 and 2. The first bond therefore
  // joins molecule atoms 0 and 1, and the second joins atoms 2 and 3.
  const Read r = ReadSketch(sketch);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dump,
            "'' '' dim 2\n"
            "6 q0 m0 map0 h2 t0 '' '' r0 (0.000,0.000,0.000)\n"
            "8 q0 m0 map0 h0 t0 '' '' r0 (1.000,0.000,0.000)\n"
            "6 q0 m0 map0 h1 t0 '' '' r0 (0.000,2.000,0.000)\n"
            "7 q0 m0 map0 h0 t0 '' '' r0 (1.000,2.000,0.000)\n"
            "0-1 o2 t0 mark0\n2-3 o3 t0 mark0\n");
}

TEST(SKCReader, UnresolvableBondsFailWithoutAHalfMadeBond) {
  // The two carbons take positions 0 and 1, so the first bond added after them is object 2. In the
  // first case the end named 2 is thus a bond object, which can never be an atom.
  const Records atoms = Fragment() + Atom(6, 0, 0) + Atom(6, 1, 0);
  const Records cases[] = {
      atoms + Bond(0, 1) + Bond(1, 2),                                // names its own bond object
      atoms + Bond(0, 1) + Bond(1, 9),                                // beyond the last object
      atoms + Bond(0, 9) + Bond(0, 1),                                // the same, before a good bond
      atoms + Bond(0, 1) + Object(0x05) + Atom(6, 0, 0) + Bond(3, 4),  // the list was emptied
  };
  for (const Records& sketch : cases) {
    // The text compared below runs to the end of the dump, so it also proves that no second bond
    // was made. If the bond line is missing, npos + 1 wraps to 0 and the whole dump is compared,
    // which fails cleanly.
    const Read r = ReadSketch(sketch);
    EXPECT_FALSE(r.ok);
    // The bond whose ends were known stays, and no hydrogens are added.
    EXPECT_EQ(r.dump.substr(r.dump.find("\n0-1 ") + 1), "0-1 o1 t0 mark0\n");
    // A completed read would have given each singly bonded carbon three hydrogens.
    EXPECT_EQ(r.dump.find(" h1"), std::string::npos) << r.dump;
    EXPECT_EQ(r.dump.find(" h3"), std::string::npos) << r.dump;
  }
}

TEST(SKCReader, BondToTheSameIndexWarnsAndFails) {
  testing::internal::CaptureStderr();
  // The good bond after the bad one shows that reading stops at once: neither is made.
  const Read r = ReadSketch(Fragment() + Atom(6, 0, 0) + Atom(6, 1, 0) + Bond(1, 1) + Bond(0, 1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(r.ok);
  // No charge or coordinate here is negative, so a hyphen could only come from a bond line.
  EXPECT_EQ(r.dump.find("-"), std::string::npos) << r.dump;
  const std::string said = "Warning: SKC file contains a bond to the same atom index!\n";
  EXPECT_EQ(err, said + said);  // once per byte order
}

TEST(SKCReader, ARepeatedBondIsIgnored) {
  testing::internal::CaptureStderr();
  // The double bond is written first and names its ends as 2 and 1; the repeat names them as 1 and
  // 2, with order 1 and a wedge. The pair is recognised in either direction, and the first bond
  // keeps its order and gains no mark.
  const Read r = ReadSketch(Fragment() + Bond(2, 1, 2) + Atom(6, 0, 0) + Atom(8, 1, 0) + Bond(1, 2, 1, 1));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dump.substr(r.dump.find("\n1-") + 1), "1-0 o2 t0 mark0\n");
  const std::string said = "Warning: Ignored SKC bond repeating an earlier bond\n";
  EXPECT_EQ(err, said + said);
}

TEST(SKCReader, GroupsNestedTwoDeepAreIgnored) {
  // Opening and closing records have no body, so their length is 2.
  const Records open = {{0x13, {}}}, close = {{0x14, {}}};
  // A close at depth 0 leaves it at 0; inside the second level even a record of the wrong
  // length is passed over.
  const Records sketch = close + Fragment() + open + Atom(6, 0, 0) +
                         open + Atom(8, 1, 0) + Title("late") + Bond(0, 5) +
                         open + Atom(9, 2, 0) + close + Records{{0x03, {B(0x21), B(0)}}} +
                         close + Atom(7, 1, 1) + close + close + Atom(17, 2, 1) + Bond(0, 1) + Bond(1, 2);
  // The depth runs 0, 1, 2, 3, 2, 1, 0, 0. Carbon and nitrogen are read at depth 1 and chlorine at
  // 0; everything at depth 2 or 3 is skipped, including a title that would be refused this late
  // elsewhere. Skipped objects take no position, so the three atoms are 0, 1 and 2 for the bonds
  // at the end.
  const Read r = ReadSketch(sketch);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dump,
            "'' '' dim 2\n"
            "6 q0 m0 map0 h3 t0 '' '' r0 (0.000,0.000,0.000)\n"
            "7 q0 m0 map0 h1 t0 '' '' r0 (1.000,1.000,0.000)\n"
            "17 q0 m0 map0 h0 t0 '' '' r0 (2.000,1.000,0.000)\n"
            "0-1 o1 t0 mark0\n1-2 o1 t0 mark0\n");
}

// The atoms' reaction roles in order, with "rxn" when the molecule is a reaction.
std::string Roles(const std::string& dump) {
  std::string roles = dump.find(" rxn\n") != std::string::npos ? "rxn " : "";
  // A quote, a space and an r occur together only just before the role, after the closing quote of
  // the atom comment. The digit lies three characters on, and a role is a single digit.
  for (size_t i = 0; (i = dump.find("' r", i)) != std::string::npos; i += 3) roles += dump[i + 3];
  return roles;
}

TEST(SKCReader, OneArrowGivesReactionRoles) {
  // The arrow runs from drawing x 0 to 2048 at one height; the chlorine at x 1024 lies exactly
  // half way (these products are exact in single precision), a tie that goes to the reactants.
  auto arrow = [](unsigned tail, unsigned head, int direction, int headCode, int kind) {
    // The ends are written as tail x, tail y, head x, head y. Direction 2 makes the reader swap
    // the two points, and a head code it does not accept leaves the arrow without effect.
    return Object(kind) + Records{{0x0D, {W(tail), W(960), W(head), W(960)}}, {0x38, {B(direction)}},
                                  {0x39, {B(headCode)}}};
  };
  const Records forward = arrow(0, 2048, 1, 4, 0x04), backward = arrow(0, 2048, 2, 4, 0x04);
  // These atoms lie at drawing x 240 and 480, near the tail at 0; the product atoms at 1920 and
  // 2160 lie near the head at 2048. The expected digits follow the order C, O, C, N, Cl.
  const Records reactant = Fragment() + Atom(6, -5, 0) + Atom(8, -4, 0) + Bond(0, 1, 2);
  const Records product = Fragment() + Atom(6, 2, 0) + Atom(7, 3, 0) + Bond(0, 1, 3);
  const Records tie = Fragment() + Object(0x21) + Records{{0x16, {F(1024), F(900)}}, {0x17, {W(17)}}};
  const Records molecule = reactant + product + tie;
  struct Case {
    const char* what;
    Records sketch;
    const char* roles;
  };
  // Turning the arrow round swaps the roles of the first four atoms, but the chlorine stays a
  // reactant because a tie does not depend on the direction. In the case with the extra bond,
  // position 4 is the product's carbon, read after that bond, so the conflict appears only once
  // the bond is resolved. The last case uses arrow records of wrong lengths, which are passed over
  // outside an arrow, even before the first object.
  const Case cases[] = {
      {"one arrow", forward + molecule, "rxn 11331"},
      {"direction 2", backward + molecule, "rxn 33111"},
      {"arrow after the atoms", molecule + forward, "rxn 11331"},
      {"two arrows", forward + molecule + forward, "00000"},
      {"an arrow part after an arrow", forward + arrow(2048, 0, 1, 4, 0x0E) + molecule, "rxn 11331"},
      {"an arrow part alone", arrow(2048, 0, 1, 4, 0x0E) + molecule, "rxn 33111"},
      {"direction 3", arrow(0, 2048, 3, 4, 0x04) + molecule, "00000"},
      {"head code 5", arrow(0, 2048, 1, 5, 0x04) + molecule, "00000"},
      {"no head", Object(4) + Records{{0x0D, {W(0), W(960), W(2048), W(960)}}} + molecule, "00000"},
      {"a bond from reactant to product", forward + reactant + Bond(1, 4) + product + tie, "00000"},
      {"arrow records in other objects", Records{{0x0D, {B(1)}}} + reactant + Records{{0x38, {B(9)}}, {0x39, {}}} +
                                             forward + product + tie, "rxn 11331"},
  };
  for (const Case& c : cases) {
    const Read r = ReadSketch(c.sketch);
    // Missing roles are no failure: the molecule is still read, only not as a reaction.
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(Roles(r.dump), c.roles) << c.what << "\n" << r.dump;
  }
}

// The line of the dump that starts with the text.
std::string LineOf(const std::string& dump, const std::string& start) {
  // The leading line break ties the match to the start of a line, so "6 " cannot match inside "16
  // ". It also means that the title line is never found.
  const size_t at = dump.find("\n" + start);
  if (at == std::string::npos) return "";
  return dump.substr(at + 1, dump.find('\n', at + 1) - at - 1);
}

TEST(SKCReader, WedgesAndDoubleBondsGiveStereo) {
  // A carbon with F up, Cl lower left and Br lower right; then F-C=C-F drawn trans.
  const Records centre = Fragment() + Atom(6, 0, 0) + Atom(9, 0, 1) + Atom(17, -0.87, -0.5) + Atom(35, 0.87, -0.5) +
                         Bond(0, 1) + Bond(0, 2);
  // The fragment numbers its own atoms from 0, but they follow the four atoms of the centre, so
  // its double bond between 1 and 2 is 5-6 in the dump.
  const Records alkene = Fragment() + Atom(9, 4, 1) + Atom(6, 4.5, 0) + Atom(6, 5.5, 0) + Atom(9, 6, -1) + Bond(0, 1);
  const Records eitherDouble = Object(0x20) + Records{{0x27, {W(1), W(2)}}, {0x28, {B(2)}}, {0x29, {B(3)}}};
  struct Case {
    const char* what;
    Records sketch;
    const char* centre;
    const char* alkene;
  };
  // The mark is on the bromine bond. Bromine, chlorine, fluorine run clockwise as drawn; with
  // bromine raised the implicit hydrogen points away, giving R, and the hash reverses this to S.
  // Without a mark the centre stays unspecified, and code 3 suppresses the trans label although
  // the drawing is the same.
  const Case cases[] = {
      {"wedge", centre + Bond(0, 3, 1, 1) + alkene + Bond(1, 2, 2) + Bond(2, 3),
       "6 q0 m0 map0 h1 t0 '' '' r0 (0.000,0.000,0.000) R", "5-6 o2 t0 mark0 trans"},
      {"hash", centre + Bond(0, 3, 1, 6) + alkene + Bond(1, 2, 2) + Bond(2, 3),
       "6 q0 m0 map0 h1 t0 '' '' r0 (0.000,0.000,0.000) S", "5-6 o2 t0 mark0 trans"},
      {"no mark, either double bond", centre + Bond(0, 3) + alkene + eitherDouble + Bond(2, 3),
       "6 q0 m0 map0 h1 t0 '' '' r0 (0.000,0.000,0.000)", "5-6 o2 t3 mark0"},
  };
  for (const Case& c : cases) {
    const Read r = ReadSketch(c.sketch);
    EXPECT_TRUE(r.ok) << c.what;
    EXPECT_EQ(LineOf(r.dump, "6 "), c.centre) << c.what << "\n" << r.dump;
    EXPECT_EQ(LineOf(r.dump, "5-6 "), c.alkene) << c.what << "\n" << r.dump;
  }
  // The model's mark values are not the sketch's codes: wedge is code 1 but mark 2, hash is code 6
  // but mark 1.
  EXPECT_EQ(LineOf(ReadSketch(cases[0].sketch).dump, "0-3 "), "0-3 o1 t1 mark2");
  EXPECT_EQ(LineOf(ReadSketch(cases[1].sketch).dump, "0-3 "), "0-3 o1 t6 mark1");
}

TEST(SKCReader, ThreeDimensionalSketches) {
  // The three coordinates of this record are taken as they are, without the scaling and turned y
  // axis of a 2D position, and the record alone makes the molecule 3D.
  const Records atoms = Object(0x21) + Records{{0xDF, {F(1.5f), F(-2.0f), F(0.25f)}}, {0x17, {W(8)}}};
  Read r = ReadSketch(Fragment() + atoms);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dump, "'' '' dim 3\n8 q0 m0 map0 h2 t0 '' '' r0 (1.500,-2.000,0.250)\n");
  // The fragment's flag makes the molecule 3D even though its atom has only a 2D position; a flag
  // of 0, tested below, leaves it 2D.
  r = ReadSketch(Fragment() + Records{{0x5C, {B(1)}}} + Atom(8, 0, 0));
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.dump.substr(0, 12), "'' '' dim 3\n");
  r = ReadSketch(Fragment() + Records{{0x5C, {B(0)}}} + Atom(8, 0, 0));
  EXPECT_EQ(r.dump.substr(0, 12), "'' '' dim 2\n");
}

TEST(SKCReader, RefusedRecordsEndTheRead) {
  // Each case goes on from inside an open atom object, so an added atom record is refused for its
  // length or content, not for its place. The title and fragment come first because a title is
  // refused once an object has begun.
  const Records start = Title("t") + Fragment() + Atom(6, 0, 0);
  struct Case {
    const char* what;
    Records sketch;
  };
  // The length cases mostly miss the right size by a byte or a field: a charge needs length 3, so
  // a 16-bit value makes it 4. The last two announce more than the input holds. In the final one,
  // length 12 agrees with a text of 9 characters (2 + 1 + 9), so only the end of input can refuse
  // it.
  const Case cases[] = {
      {"length below 2", start + Records{{0x77, {}, 1}}},
      {"object record of length 4", start + Records{{0x03, {B(0x21), B(0)}}}},
      {"position of length 6", start + Records{{0x16, {F(1)}}}},
      {"charge of length 4", start + Records{{0x1B, {W(17)}}}},
      {"element of length 6", start + Records{{0x17, {W(6), W(1)}}}},
      {"R group not 275, 1", start + Records{{0x17, {W(275), W(2), W(1)}}}},
      {"group of length 3", start + Records{{0x13, {B(0)}}}},
      {"map of length 3", start + Records{{0x60, {B(1)}}}},
      {"3D of length 10", start + Records{{0xDF, {F(1), F(2)}}}},
      {"arrow ends of length 8", start + Object(4) + Records{{0x0D, {W(1), W(2), W(3)}}}},
      {"charge in a bond", start + Object(0x20) + Records{{0x1B, {B(17)}}}},
      {"bond ends in an atom", start + Atom(6, 1, 0) + Records{{0x27, {W(0), W(1)}}}},
      {"order before the bond's ends", start + Atom(6, 1, 0) + Object(0x20) + Records{{0x28, {B(2)}}}},
      {"3D flag outside a fragment", start + Records{{0x5C, {B(1)}}}},
      {"title after the first object", start + Title("late")},
      {"comment after the first object", start + Records{{0x41, {T("late")}}}},
      {"atom record before any object", Records{{0x1B, {B(17)}}} + start},
      {"text longer than its count", start + Records{{0x19, {T("ab"), B(0)}}}},
      {"text count beyond the record", Title("t") + Records{{0x41, {B(9), B(65)}}}},
      {"body cut short", start + Records{{0x77, {B(1)}, 9}}},
      {"text cut short", start + Records{{0x19, {B(9), B(65)}, 12}}},
  };
  for (const Case& c : cases) {
    const Read r = ReadSketch(c.sketch);
    EXPECT_FALSE(r.ok) << c.what;
  }
}

// An atom whose coordinates are nan or inf has no place: the sketch is refused, naming the atom.
TEST(SKCReader, AtomsWithoutAPlaceAreRefusedAndNamed) {
  const float nan = std::nanf(""), inf = HUGE_VALF;
  const Records start = Fragment() + Atom(6, 0, 0);
  // Both kinds of position record are covered, with the bad number in x, y and z. No element
  // record follows, since the coordinates alone must refuse the sketch.
  const Records cases[] = {
      start + Object(0x21) + Records{{0x16, {F(nan), F(0)}}},
      start + Object(0x21) + Records{{0x16, {F(0), F(-inf)}}},
      start + Object(0x21) + Records{{0xDF, {F(0), F(0), F(inf)}}},
      start + Object(0x21) + Records{{0xDF, {F(nan), F(1), F(2)}}},
  };
  for (const Records& sketch : cases) {
    testing::internal::CaptureStderr();
    const Read r = ReadSketch(sketch);
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(r.ok) << r.dump;
    // The message counts atoms from 1, so the carbon of the good start is atom 1 and the bad one
    // atom 2.
    const std::string warning =
        "Warning: Unable to read the SKC sketch from a string: atom 2 has coordinates that are not all finite "
        "numbers.\n";
    EXPECT_EQ(messages, warning + warning);  // once for each byte order
  }
  // A huge but finite coordinate is accepted: the rule is about being a number, not about size.
  EXPECT_TRUE(ReadSketch(start + Object(0x21) + Records{{0xDF, {F(1e30f), F(0), F(0)}}}).ok);
}

TEST(SKCReader, HeadersAndTheEndOfInput) {
  const std::string good = Serialise(Fragment() + Atom(6, 0, 0), true);
  struct Case {
    std::string bytes;
    bool ok;
    unsigned atoms;
  };
  // Input may end between records or after a type byte, but not inside a length. The atom count
  // shows that a failed read keeps what it had made. Strings with zero bytes carry an explicit
  // size, or they would be cut at the first zero.
  const Case cases[] = {
      {good, true, 1},
      {good + '\x77', true, 1},                              // ends right after a type byte
      {good + "\xFF", true, 1},                              // ... of two
      {good + std::string("\xFF\x01\x03\x00\x00", 5), true, 1},  // a type of 256, skipped
      {good + "\x77\x02", false, 1},                         // half a length
      {std::string("\x01\x03\x00", 3), false, 0},
      {std::string("\x02\x03\x00\x00", 4), false, 0},
      {std::string("\x01\x03\x03\x00", 4), false, 0},
      {std::string("\x01\x00\x00\x00", 4), false, 0},
      {std::string("\x01\x03\x00\xAB", 4), true, 0},         // the fourth byte is free
      {std::string("\x01\x00\x03\x00", 4), true, 0},
  };
  for (const Case& c : cases) {
    kxmolistream in;
    ASSERT_TRUE(in.openstring(c.bytes));
    in.SetFormat(KxFormat::SKC);
    KxGraphMol mol;
    EXPECT_EQ(KxReadSKCFile(in, *mol), c.ok) << testing::PrintToString(c.bytes);
    EXPECT_EQ(mol->NumAtoms(), c.atoms) << testing::PrintToString(c.bytes);
  }
}

TEST(SKCReader, TheDispatchReadsOneMoleculePerStream) {
  kxmolistream in;
  ASSERT_TRUE(in.openstring(Serialise(Title("ethanol") + Fragment() + Atom(6, 0, 0) + Atom(6, 1, 0) + Atom(8, 2, 0) +
                                          Bond(0, 1) + Bond(1, 2),
                                      false)));
  ASSERT_TRUE(in.SetFormat(KxFormat::SKC));
  KxGraphMol mol;
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  EXPECT_STREQ(mol->GetTitle(), "ethanol");
  EXPECT_EQ(mol->NumAtoms(), 3u);
  EXPECT_EQ(mol->NumBonds(), 2u);
  // The first read took the whole stream, so there is no second molecule to find.
  EXPECT_FALSE(KxReadMolecule(in, *mol));

  // What follows a refused record is not read as a sketch of its own, even where it looks like one.
  const std::string good = Serialise(Fragment() + Atom(6, 0, 0), true);
  kxmolistream damaged;
  // A charge record without a body has the wrong length and is refused. The complete sketch
  // appended after it would read well by itself, so it shows whether the rest of the stream was
  // really consumed.
  ASSERT_TRUE(damaged.openstring(Serialise(Fragment() + Atom(6, 0, 0) + Records{{0x1B, {}}}, true) + good));
  ASSERT_TRUE(damaged.SetFormat(KxFormat::SKC));
  testing::internal::CaptureStderr();
  EXPECT_FALSE(KxReadMolecule(damaged, *mol));
  // The second call finds nothing left and gives the other message, so the order of the two
  // expected warnings matters.
  EXPECT_FALSE(KxReadMolecule(damaged, *mol));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: Error reading molecule \"\" in MDL ISIS Sketch File format.\n"
            "Warning: Nothing in a string reads as MDL ISIS Sketch File: no molecule read.\n");
}

}  // namespace
}  // namespace KxChem
