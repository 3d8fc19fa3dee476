// The MOPAC writer: keyword, comment and title lines, Cartesian and Z-matrix atom lines with
// their references, the charge column, and the Cartesian fallback for collinear references.
#include "chem/formats/mopac/mopac_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chem/formats/mopac/mopac_flavor.h"
#include "chem/formats/mopac/zmatrix_builder.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/comments.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/mol_handles.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace {

using namespace KxOFlavor::MOPAC;

// Compared with everything captured from stderr, so the prefix and the line end belong to it.
constexpr char kCollinearWarning[] =
    "Warning: KxWriteMOPACFile: collinear reference atoms, writing Cartesian coordinates\n";

// z is the atomic number and zc the third coordinate. The Z-matrix test passes &x as a pointer to
// three floats, so x, y and zc must stay adjacent and in this order.
struct Atom {
  unsigned z;
  float x, y, zc;
  int charge = 0;
  double partial = 0;
};

// Adds the atoms in list order and makes no bonds; the order decides which atoms a Z-matrix line
// refers to.
void Build(KxMolBase& mol, const std::vector<Atom>& atoms) {
  for (const Atom& a : atoms) {
    KxAtomBase* atom = mol.NewAtom(a.z);
    atom->SetFormalCharge(a.charge);
    atom->SetPartialCharge(a.partial);
    const float xyz[3] = {a.x, a.y, a.zc};
    mol.SetAtomCoords(atom, xyz);
  }
  mol.SetDimension(3);
}

// Returns the deck as text. A caller that passes no messages string also asserts silence: a
// warning then fails its test.
std::string Write(const KxMolBase& mol, unsigned flavor, std::string* messages = nullptr) {
  kxmolostream out;
  EXPECT_TRUE(out.openstring());
  testing::internal::CaptureStderr();
  EXPECT_TRUE(KxWriteMOPACFile(out, mol, flavor));
  const std::string err = testing::internal::GetCapturedStderr();
  if (messages)
    *messages = err;
  else
    EXPECT_EQ(err, "");
  return out.GetString();
}

// Without a line end, find gives npos and the whole text comes back.
std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Water, bent, in the xy plane, and one atom out of it.
const std::vector<Atom> kFourAtoms = {
    {8, 0, 0, 0}, {1, 0.9572f, 0, 0}, {1, -0.24f, 0.9266f, 0}, {6, -1.0f, 1.5f, 1.2f}};

// The net charge comes from the partial charges as soon as there are any, rounded to a whole
// number: 0.6 gives 1, -0.5 gives -1, and 0.4 gives 0, which drops the keyword even though one
// atom has a formal charge. Without partial charges the formal ones are summed: -1 + 1 - 1 = -1.
TEST(MOPACWriter, KeywordLineFromFlavourAndNetCharge) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    unsigned flavor;
    const char* keywords;
  } cases[] = {
      {"neutral, no partial charges", kFourAtoms, 0, "AM1"},
      {"Cartesian", kFourAtoms, Cartesian, "XYZ AM1"},
      {"formal charges sum to -1", {{8, 0, 0, 0, -1}, {6, 1.4f, 0, 0}, {6, 2, 1, 0, 1}, {8, 3, 1, 0, -1}}, 0,
       "CHARGE=-1 AM1"},
      {"partial charges sum to 0.6", {{6, 0, 0, 0, 0, 0.3}, {6, 1.5f, 0, 0, 0, 0.3}}, 0, "CHARGE=1 AM1"},
      {"partial charges sum to -0.5", {{6, 0, 0, 0, 0, -0.25}, {6, 1.5f, 0, 0, 0, -0.25}}, 0, "CHARGE=-1 AM1"},
      {"partial charges sum to 0.4, formal charge ignored", {{6, 0, 0, 0, 1, 0.2}, {6, 1.5f, 0, 0, 0, 0.2}}, 0,
       "AM1"},
      {"Cartesian and charged", {{7, 0, 0, 0, 1}}, Cartesian, "XYZ CHARGE=1 AM1"},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    Build(*mol, c.atoms);
    EXPECT_EQ(FirstLine(Write(*mol, c.flavor)), c.keywords) << c.name;
  }
}

// The title contains a carriage return and a line feed. Each must come out as a blank, or the
// title would take two lines and push the atom lines down.
TEST(MOPACWriter, ZMatrixLinesWithTheirReferences) {
  KxGraphMol mol;
  Build(*mol, kFourAtoms);
  mol->SetTitle("water\rand\nmethyl");
  KxSetMolComment(*mol, "from a test");
  const std::string text = Write(*mol, 0);
  std::vector<std::string> lines;
  // Cuts the text at each line end; a last piece without one would be lost. The eight lines are
  // three of header, four atoms and the empty one.
  for (size_t at = 0, next; (next = text.find('\n', at)) != std::string::npos; at = next + 1)
    lines.push_back(text.substr(at, next - at));
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines[0], "AM1");
  EXPECT_EQ(lines[1], "from a test");
  EXPECT_EQ(lines[2], "water and methyl");
  EXPECT_EQ(lines[3], "   O    0.00000 1    0.00000 1    0.00000 1    0    0    0");
  EXPECT_EQ(lines[4], "   H    0.95720 1    0.00000 1    0.00000 1    1    0    0");
  // The third atom: distance to the second, angle there from the first; torsion 0.
  EXPECT_EQ(lines[5], "   H    1.51389 1   37.73889 1    0.00000 1    2    1    0");
  // The fourth: distance to the third, angle there from the second, torsion over the first.
  const float* p[4] = {&kFourAtoms[0].x, &kFourAtoms[1].x, &kFourAtoms[2].x, &kFourAtoms[3].x};
  char fourth[96];
  // The distance is taken from the coordinates: the fourth atom minus the third is (-0.76, 0.5734,
  // 1.2), and 1.44 is 1.2 squared. The casts to float repeat the rounding the builder does before
  // the writer converts to degrees.
  std::snprintf(fourth, sizeof fourth, "   C %10.5f 1 %10.5f 1 %10.5f 1    3    2    1", std::sqrt(0.76 * 0.76 + 0.5734 * 0.5734 + 1.44),
                float(KxGetPointAngle(p[3], p[2], p[1])) * 57.29577951308232,
                float(KxGetPointTorsion(p[3], p[2], p[1], p[0])) * 57.29577951308232);
  EXPECT_EQ(lines[6], fourth);
  // The same line as a literal: the check above uses the geometry functions the builder itself
  // calls, so a change of sign or unit in them would go unnoticed there.
  EXPECT_EQ(lines[6], "   C    1.53179 1  128.42398 1   89.44047 1    3    2    1");
  EXPECT_EQ(lines[7], "");
}

// The charges -0.125 and 0.125 cancel, so there is no CHARGE keyword, yet the column is written
// because single charges are not zero. 1234.50000 fills its ten places completely, and only the
// blank in the format keeps it apart from the flag before it.
TEST(MOPACWriter, CartesianLinesChargeColumnAndUnknownElement) {
  KxGraphMol mol;
  Build(*mol, {{6, 1.5f, -2.25f, 1234.5f, 0, -0.125}, {0, 0, 0, 0, 0, 0.125}, {118, 1, 1, 1}, {119, 2, 2, 2}});
  EXPECT_EQ(Write(*mol, Cartesian | PartialCharges),
            "XYZ AM1\n\n\n"
            "   C    1.50000 1   -2.25000 1 1234.50000 1 -0.12500\n"
            "  Xx    0.00000 1    0.00000 1    0.00000 1  0.12500\n"
            "  Og    1.00000 1    1.00000 1    1.00000 1  0.00000\n"
            "  Xx    2.00000 1    2.00000 1    2.00000 1  0.00000\n"
            "\n");
  // Without partial charges the column is not written.
  KxGraphMol plain;
  Build(*plain, {{6, 1, 2, 3}});
  EXPECT_EQ(Write(*plain, Cartesian | PartialCharges), "XYZ AM1\n\n\n   C    1.00000 1    2.00000 1    3.00000 1\n\n");
}

// With no atoms the reference check has nothing to reject, so flavour 0 stays in Z-matrix mode and
// gives no warning. The two empty lines are the missing comment and the end of the deck.
TEST(MOPACWriter, EmptyMoleculeGivesHeaderAndEmptyLine) {
  KxGraphMol mol;
  mol->SetTitle("nothing");
  EXPECT_EQ(Write(*mol, 0), "AM1\n\nnothing\n\n");
  EXPECT_EQ(Write(*mol, Cartesian), "XYZ AM1\n\nnothing\n\n");
}

// What counts is the atoms used as references, not the atom being placed. Three atoms on a line
// pass because the third needs only two distinct references; a fourth atom would need all three.
// Likewise a last atom may lie on the one before it, since no later atom refers to the pair. The
// nearly collinear case has a sine of about 0.01, ten times the limit.
TEST(MOPACWriter, ReferencesThatCannotFixAPositionGoCartesian) {
  struct Case {
    const char* name;
    std::vector<Atom> atoms;
    bool cartesian;
  } cases[] = {
      {"acetylene", {{1, -1.66f, 0, 0}, {6, -0.6f, 0, 0}, {6, 0.6f, 0, 0}, {1, 1.66f, 0, 0}}, true},
      {"three atoms on a line are enough", {{1, -1.66f, 0, 0}, {6, -0.6f, 0, 0}, {6, 0.6f, 0, 0}}, false},
      {"second and third atom coincide", {{6, 0, 0, 0}, {6, 1, 0, 0}, {6, 1, 0, 0}, {6, 1, 1, 0}}, true},
      {"first and second coincide", {{6, 1, 0, 0}, {6, 1, 0, 0}, {6, 2, 1, 0}}, true},
      {"an atom on its reference keeps the Z-matrix", {{6, 0, 0, 0}, {6, 1, 0, 0}, {6, 1, 1, 0}, {6, 1, 1, 0}},
       false},
      {"nearly collinear but not quite", {{6, 0, 0, 0}, {6, 1, 0, 0}, {6, 2, 0.01f, 0}, {6, 3, 1, 0}}, false},
  };
  for (const Case& c : cases) {
    KxGraphMol mol;
    Build(*mol, c.atoms);
    std::string messages;
    const std::string text = Write(*mol, 0, &messages);
    EXPECT_EQ(messages, c.cartesian ? kCollinearWarning : "") << c.name;
    EXPECT_EQ(FirstLine(text), c.cartesian ? "XYZ AM1" : "AM1") << c.name;
    // Cartesian lines carry no reference numbers.
    const size_t begin = text.find("\n   ") + 1;
    // Comment and title are empty, so the first line starting with three blanks is the first atom.
    // Its length is 4 for the symbol and 3 times 13 for the values, 43 in all; three reference
    // numbers of 5 characters each make it 58.
    EXPECT_EQ(text.find('\n', begin) - begin, c.cartesian ? 43u : 58u) << c.name;
  }
}

TEST(MOPACWriter, ZMatrixBuilderAnglesAndTheRingOfSlots) {
  // A helix of unit steps along x, y, z in turn: every angle and torsion 90 degrees, each
  // slot of the ring replaced in turn.
  const float points[][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {2, 1, 1}, {2, 2, 1}, {2, 2, 2}};
  const float expected[][3] = {{0, 0, 0},
                               {1, 0, 0},
                               {1, float(M_PI / 2), 0},
                               {1, float(M_PI / 2), float(M_PI / 2)},
                               {1, float(M_PI / 2), float(M_PI / 2)},
                               {1, float(M_PI / 2), float(M_PI / 2)},
                               {1, float(M_PI / 2), float(M_PI / 2)}};
  KxZMatrixBuilder builder;
  // Seven points are needed to come round: the first three fill the slots, the next three replace
  // each slot once, and the seventh replaces slot 0 a second time.
  for (size_t i = 0; i < 7; ++i) {
    // A copy, because Next overwrites what it is given.
    float p[3] = {points[i][0], points[i][1], points[i][2]};
    builder.Next(p);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k], expected[i][k], 1e-6) << i << " " << k;
  }
  // Three atoms on a line give 180 degrees; a zero-length bond gives angle 0.
  KxZMatrixBuilder line;
  float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {2, 0, 0};
  line.Next(a);
  line.Next(b);
  line.Next(c);
  EXPECT_FLOAT_EQ(c[1], float(M_PI));
  KxZMatrixBuilder zero;
  float d[3] = {0, 0, 0}, e[3] = {1, 0, 0}, f[3] = {1, 0, 0};
  zero.Next(d);
  zero.Next(e);
  zero.Next(f);
  EXPECT_EQ(f[0], 0);
  EXPECT_EQ(f[1], 0);
}

TEST(MOPACWriter, ThroughTheWriteDispatch) {
  KxGraphMol mol;
  Build(*mol, kFourAtoms);
  // Four atoms of 0.25 sum to exactly 1, which gives the CHARGE=1 expected below.
  for (KxSystem::KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it) (*it)->SetPartialCharge(0.25);
  kxmolostream out;
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(KxFormat::MOPAC));
  EXPECT_EQ(KxWriteMoleculeByFormat(out, *mol), KxWriteStatus::Written);
  const std::string text = out.GetString();
  EXPECT_EQ(FirstLine(text), "CHARGE=1 AM1");
  EXPECT_NE(text.find("    0    0    0  0.25000\n"), std::string::npos);  // the default has the charges bit
  // The two values differ only in their low bits: 0x1 is the Cartesian bit of this format, while
  // 0x4 is none of its bits and is refused.
  EXPECT_TRUE(out.SetFlavor(KxFormat::MOPAC, 0x4001));
  EXPECT_FALSE(out.SetFlavor(KxFormat::MOPAC, 0x4004));
}

}  // namespace
}  // namespace KxChem
