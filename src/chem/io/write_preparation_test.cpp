#include "chem/io/write_preparation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_factory.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/stereo_depiction.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace write_preparation_test {

struct Seen {
  unsigned marksPerceived = 0;
  std::vector<bool> chiralityPerceived;
};

Seen& Log() {
  static Seen seen;
  return seen;
}

void CountMarks(KxMolBase&) { ++Log().marksPerceived; }

bool NoteChirality(kxmolostream&, KxMolBase& mol, unsigned) {
  Log().chiralityPerceived.push_back(mol.IsPerceived(KxPerceivedChirality));
  return true;
}

bool NoteMCMolChirality(kxmolostream& out, KxMCMolBase& mol, unsigned flavor) {
  return NoteChirality(out, mol, flavor);
}

std::string NoteChiralityText(KxMolBase& mol, unsigned) {
  Log().chiralityPerceived.push_back(mol.IsPerceived(KxPerceivedChirality));
  return "InChI=1S/x";
}

void PerceiveStereo(unsigned, bool& perceiveStereo, bool& stereo) {
  perceiveStereo = true;
  stereo = false;
}

// The MDL writer and the wedge-mark step of the higher layers, as the test's recorders.
struct Hooks {
  KxMolWriter mdl = KxRegisterMolWriter(KxFormat::MDL, NoteChirality);
  KxMolStep marks = KxRegisterWriteStep(KxWriteStep::MDLPerceiveBondStereo, CountMarks);
  Hooks() { Log() = Seen(); }
  ~Hooks() {
    KxRegisterMolWriter(KxFormat::MDL, mdl);
    KxRegisterWriteStep(KxWriteStep::MDLPerceiveBondStereo, marks);
  }
};

// A 2D stereo centre: carbon with F, Cl and Br at the given places and, when hydrogen is set,
// an explicit hydrogen drawn on top of the carbon.
std::unique_ptr<KxMCMolBase> Centre(const double (&at)[3][2], bool hydrogen, unsigned dimension = 2) {
  std::unique_ptr<KxMCMolBase> mol(KxCreateMCMol(1));
  mol->SetTitle("c");
  KxAtomBase* c = mol->NewAtom(6u);
  const double origin[3] = {0, 0, 0};
  mol->SetAtomCoords(c, origin);
  std::vector<KxAtomBase*> nbrs;
  const unsigned elements[3] = {9, 17, 35};
  for (int i = 0; i < 3; ++i) {
    KxAtomBase* n = mol->NewAtom(elements[i]);
    const double xyz[3] = {at[i][0], at[i][1], 0};
    mol->SetAtomCoords(n, xyz);
    mol->NewBond(c, n, 1);
    nbrs.push_back(n);
  }
  if (hydrogen) {
    KxAtomBase* h = mol->NewAtom(1u);
    mol->SetAtomCoords(h, origin);
    mol->NewBond(c, h, 1);
    nbrs.push_back(h);
  }
  EXPECT_TRUE(c->SetStereo(nbrs, KxStereoTetra, KxStereoRight));
  mol->SetDimension(dimension);
  return mol;
}

KxAtomBase* AtomAt(const KxMolBase& mol, unsigned index) {
  KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms());
  for (unsigned i = 0; it && i < index; ++i) ++it;
  return it ? *it : nullptr;
}

const double kSpread[3][2] = {{1, 0}, {-0.5, 0.87}, {-0.5, -0.87}};
// Chlorine straight behind fluorine: the drawing cannot show the centre.
const double kOverlapping[3][2] = {{1, 0}, {2, 0}, {-0.5, -0.87}};

unsigned WriteMDL(KxMolBase& mol, unsigned flavor, std::string& messages) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(KxFormat::MDL));
  EXPECT_TRUE(out.openstring(false));
  testing::internal::CaptureStderr();
  const unsigned status = KxWriteMDLMolecule(out, mol, flavor);
  messages = testing::internal::GetCapturedStderr();
  return status;
}

TEST(WritePreparation, StereoHydrogensOfA2DDrawingArePlaced) {
  Hooks hooks;
  std::unique_ptr<KxMCMolBase> mol = Centre(kSpread, true);
  ASSERT_FALSE(KxHasCorrectAtomStereoDepiction(*mol));
  std::string messages;
  EXPECT_EQ(WriteMDL(*mol, 0x100, messages), KxWriteStatus::Written);
  EXPECT_EQ(messages, "Warning: KxWriteMolecule() : assigning 2D coordinates to stereo hydrogens\n");
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(*mol));
  EXPECT_TRUE(AtomAt(*mol, 0)->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(Log().marksPerceived, 1u);
}

TEST(WritePreparation, MisleadingStereoIsClearedOrTheDrawingDropped) {
  Hooks hooks;
  // 0x200: the drawing stays and the stereo it cannot show goes.
  std::unique_ptr<KxMCMolBase> cleared = Centre(kOverlapping, false);
  std::string messages;
  EXPECT_EQ(WriteMDL(*cleared, 0x300, messages), KxWriteStatus::Written);
  EXPECT_NE(messages.find("Warning: Structure has misleading tetrahedral stereochemistry inferred from 2D layout, "
                          "clearing 1 stereo\n"),
            std::string::npos)
      << messages;
  EXPECT_FALSE(AtomAt(*cleared, 0)->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(cleared->GetDimension(), 2u);
  EXPECT_EQ(Log().marksPerceived, 1u);

  // Without it the stereo stays and the drawing goes.
  std::unique_ptr<KxMCMolBase> dropped = Centre(kOverlapping, false);
  EXPECT_EQ(WriteMDL(*dropped, 0x100, messages), KxWriteStatus::Written);
  EXPECT_TRUE(AtomAt(*dropped, 0)->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(dropped->GetDimension(), 0u);
  double xyz[3] = {1, 1, 1};
  ASSERT_TRUE(dropped->GetAtomCoords(AtomAt(*dropped, 1), xyz));
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_EQ(Log().marksPerceived, 1u) << "no marks from a dropped drawing";

  // A drawing that shows its stereo is left as it is.
  std::unique_ptr<KxMCMolBase> fine = Centre(kSpread, false);
  EXPECT_EQ(WriteMDL(*fine, 0x300, messages), KxWriteStatus::Written);
  EXPECT_EQ(messages, "");
  EXPECT_TRUE(AtomAt(*fine, 0)->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(fine->GetDimension(), 2u);
}

// Without a 2D layout a molecule that needs one is written without coordinates rather than with
// a drawing that could say the wrong stereo; with the built-in one it gets a drawing that shows
// its stereo.
TEST(WritePreparation, ZeroDimensionMoleculeWithoutALayout) {
  Hooks hooks;
  const KxGenerate2DCoordinatesFxn builtIn = KxRegisterGenerate2DCoordinates(nullptr);
  std::unique_ptr<KxMCMolBase> mol = Centre(kSpread, false, 0);
  std::string messages;
  EXPECT_EQ(WriteMDL(*mol, 0x100, messages), KxWriteStatus::Written);
  EXPECT_EQ(messages.find("Warning: " + std::string(KxZeroDimensionLayoutWarning) + "\n"), 0u) << messages;
  EXPECT_EQ(mol->GetDimension(), 0u);
  double xyz[3] = {1, 1, 1};
  ASSERT_TRUE(mol->GetAtomCoords(AtomAt(*mol, 1), xyz));
  EXPECT_EQ(xyz[0], 0.0);
  EXPECT_TRUE(AtomAt(*mol, 0)->HasStereoSpecified(KxStereoTetra));
  KxRegisterGenerate2DCoordinates(builtIn);

  ASSERT_NE(builtIn, nullptr);
  std::unique_ptr<KxMCMolBase> laid = Centre(kSpread, false, 0);
  EXPECT_EQ(WriteMDL(*laid, 0x100, messages), KxWriteStatus::Written);
  EXPECT_EQ(messages.find("no 2D layout"), std::string::npos) << messages;
  EXPECT_EQ(laid->GetDimension(), 2u);
  EXPECT_TRUE(KxHasCorrectAtomStereoDepiction(*laid));
  EXPECT_TRUE(AtomAt(*laid, 0)->HasStereoSpecified(KxStereoTetra));
  ASSERT_TRUE(laid->GetAtomCoords(AtomAt(*laid, 1), xyz));
  EXPECT_NEAR(std::hypot(xyz[0], xyz[1]), 1.0, 1e-6);  // the centre stays at the origin
}

// CDX, JSON and InChI (when its options ask) are written from a molecule whose chirality has
// been perceived.
TEST(WritePreparation, ChiralityBeforeCDXJSONAndInChI) {
  Hooks hooks;
  KxMolWriter cdx = KxRegisterMolWriter(KxFormat::CDX, NoteChirality);
  KxMCMolWriter json = KxRegisterMCMolWriter(KxFormat::JSON, NoteMCMolChirality);
  KxNotationWriter inchi = KxRegisterNotationWriter(KxFormat::INCHI, {NoteChiralityText, PerceiveStereo});
  for (unsigned format : {KxFormat::CDX, KxFormat::JSON, KxFormat::INCHI}) {
    std::unique_ptr<KxMCMolBase> mol = Centre(kSpread, false);
    mol->SetPerceived(KxPerceivedChirality, false);
    kxmolostream out;
    ASSERT_TRUE(out.SetFormat(format));
    ASSERT_TRUE(out.openstring(false));
    EXPECT_EQ(KxWriteMolecule(out, *mol), KxWriteStatus::Written) << format;
  }
  KxRegisterMolWriter(KxFormat::CDX, cdx);
  KxRegisterMCMolWriter(KxFormat::JSON, json);
  KxRegisterNotationWriter(KxFormat::INCHI, inchi);
  EXPECT_EQ(Log().chiralityPerceived, (std::vector<bool>{true, true, true}));
}

}  // namespace write_preparation_test
}  // namespace KxChem
