#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "chem/notation/inchi/inchi_test_util.h"

namespace {

using namespace KxChemTest;

// The line the stream's format writes for the molecule, with the status.
std::string Written(unsigned format, unsigned flavor, KxMolBase& mol, unsigned& status) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(format));
  EXPECT_TRUE(out.SetFlavor(format, flavor));
  EXPECT_TRUE(out.openstring(false));
  status = KxWriteMoleculeByFormat(out, mol);
  return out.GetString();
}

TEST(InChIFormatWriters, TheDispatchWritesTheTextOfTheFlavour) {
  const struct {
    const char* smiles;
    unsigned format;
    unsigned flavor;
    const char* line;
  } cases[] = {
      {"CCO ethanol", KxFormat::INCHI, 0x4082, "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3 ethanol\n"},
      {"CCO ethanol", KxFormat::INCHI, 0x4002, "InChI=1S/C2H6O/c1-2-3/h3H,2H2,1H3\n"},
      {"CCO ethanol", KxFormat::INCHIKEY, 0x4082, "LFQSCWFLJHTTHZ-UHFFFAOYSA-N ethanol\n"},
      {"CCO", KxFormat::INCHIKEY, 0x4082, "LFQSCWFLJHTTHZ-UHFFFAOYSA-N\n"},
      {"C[C@H](N)O", KxFormat::INCHI, 0x4082, "InChI=1S/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3/t2-/m1/s1\n"},
      // Without the stereo bit the library is asked for no stereo layer.
      {"C[C@H](N)O", KxFormat::INCHI, 0x4080, "InChI=1S/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3\n"},
      {"C[C@H](N)O", KxFormat::INCHIKEY, 0x4080, "UJPKMTDFFUTLGM-UHFFFAOYSA-N\n"},
      {"C[C@H](N)O", KxFormat::INCHI, 0x40A2, "InChI=1/C2H7NO/c1-2(3)4/h2,4H,3H2,1H3/t2-/s2\n"},
      // Aromatic input reaches the library in its Kekulé form whatever model the flavour names.
      {"c1ccccc1O phenol", KxFormat::INCHI, 0x8082, "InChI=1S/C6H6O/c7-6-4-2-1-3-5-6/h1-5,7H phenol\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.smiles) + " " + std::to_string(c.format) + " " + std::to_string(c.flavor));
    unsigned status = 99;
    EXPECT_EQ(Written(c.format, c.flavor, *FromSmiles(c.smiles), status), c.line);
    EXPECT_EQ(status, KxWriteStatus::Written);
  }
}

// CHFClBr in 3D, its z coordinates mirrored when asked: stereo comes from the coordinates when
// the flavour asks for stereo. Open Babel reads these coordinates as /m1 and, mirrored, /m0.
std::unique_ptr<KxDefaultMol> Halomethane3D(bool mirrored) {
  auto mol = std::make_unique<KxDefaultMol>();
  const struct {
    unsigned z;
    float x, y, zc;
  } atoms[] = {{6, 0, 0, 0}, {1, 0.63f, 0.63f, 0.63f}, {9, 0.63f, -0.63f, -0.63f},
               {17, -0.63f, 0.63f, -0.63f}, {35, -0.63f, -0.63f, 0.63f}};
  KxAtomBase* centre = nullptr;
  for (const auto& a : atoms) {
    KxAtomBase* atom = mol->NewAtom(a.z);
    const float xyz[3] = {a.x, a.y, mirrored ? -a.zc : a.zc};
    mol->SetAtomCoords(atom, xyz);
    if (centre)
      mol->NewBond(centre, atom, 1);
    else
      centre = atom;
  }
  mol->SetDimension(3);
  return mol;
}

TEST(InChIFormatWriters, StereoComesFromTheCoordinatesWhenAskedFor) {
  const struct {
    bool mirrored;
    unsigned flavor;
    const char* line;
  } cases[] = {
      {false, 0x4082, "InChI=1S/CHBrClF/c2-1(3)4/h1H/t1-/m1/s1\n"},
      {true, 0x4082, "InChI=1S/CHBrClF/c2-1(3)4/h1H/t1-/m0/s1\n"},
      {false, 0x4086, "InChI=1S/CHBrClF/c2-1(3)4/h1H/t1-/m1/s1\n"},
      {false, 0x4080, "InChI=1S/CHBrClF/c2-1(3)4/h1H\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mirrored) + " " + std::to_string(c.flavor));
    unsigned status = 99;
    EXPECT_EQ(Written(KxFormat::INCHI, c.flavor, *Halomethane3D(c.mirrored), status), c.line);
  }
}

TEST(InChIFormatWriters, AMultiConformerMoleculeWritesItsActiveConformer) {
  std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(*FromSmiles("F/C=C\\F"), 1));
  mol->GetActive()->SetTitle("cis");
  std::string line;
  ASSERT_TRUE(KxWriteMoleculeToString(line, KxFormat::INCHI, 0x4082, false, *mol));
  EXPECT_EQ(line, "InChI=1S/C2H2F2/c3-1-2-4/h1-2H/b2-1- cis\n");
}

TEST(InChIFormatWriters, AMoleculeWithoutAnInChIWritesNoTitleAlone) {
  std::string messages;
  unsigned status = 99;
  const std::string line = Captured(messages, [&] {
    return Written(KxFormat::INCHI, 0x4082, *FromSmiles("*C wildcard"), status);
  });
  // A title alone would read back as an InChI the library refuses.
  EXPECT_EQ(line, "\n");
  EXPECT_NE(messages.find("Unable to create InChI from molecule 'wildcard' with wild card atoms"),
            std::string::npos);
}

}  // namespace
