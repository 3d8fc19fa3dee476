// The CDX writer: the exact bytes of a small document, what is left out or refused, and
// documents that read back as the molecules they were written from.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/formats/cdx/cdx_items.h"
#include "chem/formats/cdx/cdx_test_util.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"

namespace KxChem {
namespace {

using namespace cdx_test;

struct Written {
  bool ok = false;
  std::string bytes;
  std::string messages;
};

Written Write(const KxMolBase& mol) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(KxFormat::CDX));
  EXPECT_TRUE(out.openstring());
  Written w;
  testing::internal::CaptureStderr();
  w.ok = KxWriteCDXFile(out, mol);
  w.messages = testing::internal::GetCapturedStderr();
  w.bytes = out.GetString();
  return w;
}

// Through the write dispatch, which prepares the molecule as the output flavour asks.
std::string WriteByFormat(KxMolBase& mol, unsigned flavor = 0x4001) {
  kxmolostream out;
  EXPECT_TRUE(out.SetFormat(KxFormat::CDX));
  EXPECT_TRUE(out.SetFlavor(KxFormat::CDX, flavor));
  EXPECT_TRUE(out.openstring());
  EXPECT_EQ(KxWriteMoleculeByFormat(out, mol), KxWriteStatus::Written);
  return out.GetString();
}

size_t Count(const std::string& bytes, const std::string& what) {
  size_t n = 0;
  for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
  return n;
}

TEST(CDXWriter, MethaneByteForByte) {
  KxDefaultMol mol;
  mol.NewAtom(6u)->SetImplicitHCount(4);
  mol.SetDimension(2);
  const unsigned char expected[] = {
      0x56, 0x6a, 0x43, 0x44, 0x30, 0x31, 0x30, 0x30, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
      0, 0, 0, 0, 0x03, 0x00, 0x08, 0x00, 0x00, 0x00, 0x4b, 0x78, 0x43, 0x68, 0x65, 0x6d, 0x05, 0x08, 0x04, 0x00,
      0x00, 0x00, 0x1e, 0x00, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x03, 0x80, 0x01, 0x00, 0x00, 0x00, 0x04, 0x80,
      0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 0x08, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  ASSERT_EQ(sizeof expected, 86u);
  Written w = Write(mol);
  EXPECT_TRUE(w.ok);
  EXPECT_EQ(w.messages, "");
  EXPECT_EQ(w.bytes, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

TEST(CDXWriter, RefusedMoleculesLeaveNothing) {
  KxDefaultMol empty;
  Written w = Write(empty);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.bytes, "");
  EXPECT_EQ(w.messages, "Warning: KxWriteCDXFile: molecule not written because noatoms were found\n");

  struct Case {
    unsigned dimension;
    double y;
  } cases[] = {
      {2, std::numeric_limits<double>::quiet_NaN()},
      {2, std::numeric_limits<double>::infinity()},
      {2, 1700.0},    // beyond 2^31 CDX units in 2D
      {3, -32768.5},  // beyond -2^31 in 3D
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    const double xyz[3] = {0, c.y, 0};
    mol.SetAtomCoords(mol.NewAtom(8u), xyz);
    mol.NewAtom(6u);
    mol.SetDimension(c.dimension);
    w = Write(mol);
    EXPECT_FALSE(w.ok) << c.y;
    EXPECT_EQ(w.bytes, "");
    EXPECT_EQ(w.messages,
              "Warning: KxWriteCDXFile: molecule not written because coordinates do not fit CDX positions\n");
  }
  // The largest that fit are written.
  KxDefaultMol fits;
  const double xyz[3] = {0, 1600.0, 0};
  fits.SetAtomCoords(fits.NewAtom(6u), xyz);
  fits.SetDimension(2);
  EXPECT_TRUE(Write(fits).ok);
}

TEST(CDXWriter, PropertiesWrittenAndLeftOut) {
  KxDefaultMol mol;
  KxAtomBase* n = mol.NewAtom(7u);
  KxAtomBase* c = mol.NewAtom(6u);
  mol.NewBond(n, c, 1);
  n->SetFormalCharge(1);
  n->SetIsotope(15);
  n->SetImplicitHCount(3);
  c->SetImplicitHCount(3);
  n->SetData<std::string>("CDX Atom Number", "");
  c->SetData<std::string>("CDX Atom Number", "7");
  n->SetData<bool>("CDX Show Query", true);
  c->SetData<bool>("CDX Show Query", false);
  const double p[3] = {1.54, 0, 0};
  mol.SetAtomCoords(c, p);
  mol.SetDimension(2);
  Written w = Write(mol);
  ASSERT_TRUE(w.ok) << w.messages;
  // Without a title the bond length follows the creation program.
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::CreationProgram) + U16(8) + Text("KxChem") + U16(KxCDXTag::BondLength)), 1u);
  // An empty atom number is left out; flags are written only when set.
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::AtomNumber) + U16(3) + Text("7")), 1u);
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::AtomNumber)), 1u);
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::ShowQuery) + U16(1) + U8(1)), 1u);
  // N+ with 3 hydrogens is what the valence model gives: no count written; the others are.
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::NumHydrogens)), 0u);
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::Charge) + U16(1) + U8(1)), 1u);
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::Isotope) + U16(2) + U16(15)), 1u);
  EXPECT_EQ(Count(w.bytes, U16(KxCDXTag::Element) + U16(2) + U16(7)), 1u);

  mol.SetTitle("methylammonium");
  c->SetImplicitHCount(2);
  KxDefaultMol back;
  ASSERT_TRUE(ReadCDX(back, Write(mol).bytes).ok);
  EXPECT_STREQ(back.GetTitle(), "methylammonium");
  const std::vector<KxAtomBase*> atoms = Atoms(back);
  ASSERT_EQ(atoms.size(), 2u);
  EXPECT_EQ(atoms[0]->GetFormalCharge(), 1);
  EXPECT_EQ(atoms[0]->GetIsotope(), 15u);
  EXPECT_EQ(atoms[0]->GetImplicitHCount(), 3u);
  EXPECT_EQ(atoms[1]->GetImplicitHCount(), 2u);
  EXPECT_EQ(atoms[1]->GetData<std::string>("CDX Atom Number"), "7");
  EXPECT_TRUE(atoms[0]->GetData<bool>("CDX Show Query"));
  EXPECT_NEAR(Coords(back, atoms[1])[0], 1.54, 1e-6);
}

TEST(CDXWriter, BondOrdersAndMarksReadBack) {
  KxDefaultMol benzene;
  ASSERT_TRUE(KxSmilesToMolecule(benzene, "c1ccccc1"));
  const std::string bytes = Write(benzene).bytes;
  EXPECT_EQ(Count(bytes, U16(KxCDXTag::Order) + U16(2) + U16(0x0080)), 6u) << "every aromatic bond is 1.5";
  KxDefaultMol back;
  ASSERT_TRUE(ReadCDX(back, bytes).ok);
  unsigned doubles = 0;
  for (KxBondBase* b : Bonds(back)) doubles += b->GetOrder() == 2;
  EXPECT_EQ(doubles, 3u);

  // A stereogenic double bond without stereo is drawn wavy and reads back as "either"; one with
  // stereo is drawn as it is.
  KxDefaultMol either, trans;
  ASSERT_TRUE(KxSmilesToMolecule(either, "CC=CC"));
  ASSERT_TRUE(KxSmilesToMolecule(trans, "C/C=C/C"));
  const double drawing[4][3] = {{0, 0, 0}, {1.54, 0, 0}, {2.31, 1.33, 0}, {3.85, 1.33, 0}};
  for (KxDefaultMol* mol : {&either, &trans}) {
    for (int i = 0; i < 4; ++i) mol->SetAtomCoords(Atoms(*mol)[i], drawing[i]);
    mol->SetDimension(2);
  }
  KxDefaultMol eitherBack, transBack;
  ASSERT_TRUE(ReadCDX(eitherBack, WriteByFormat(either)).ok);
  ASSERT_TRUE(ReadCDX(transBack, WriteByFormat(trans)).ok);
  EXPECT_EQ(Bonds(eitherBack)[1]->GetData<unsigned>(KxTagBondMark), KxBondMarkDoubleEither);
  EXPECT_FALSE(Bonds(eitherBack)[1]->HasStereoSpecified(KxStereoCisTrans));
  const std::vector<KxAtomBase*> a = Atoms(transBack);
  EXPECT_EQ(Bonds(transBack)[1]->GetStereo({a[0], a[3]}, KxStereoCisTrans), KxStereoTrans);
  // A double bond marked "either" (as an SD bond stereo 3 reads) in a drawing that looks cis
  // is written wavy too, and reads back without cis or trans.
  KxDefaultMol marked;
  ASSERT_TRUE(KxSmilesToMolecule(marked, "CC=CC"));
  const double cis[4][3] = {{0, 0, 0}, {1.54, 0, 0}, {2.31, 1.33, 0}, {1.54, 2.66, 0}};
  for (int i = 0; i < 4; ++i) marked.SetAtomCoords(Atoms(marked)[i], cis[i]);
  marked.SetDimension(2);
  Bonds(marked)[1]->SetData<unsigned>(KxTagBondMark, KxBondMarkDoubleEither);
  const std::string wavy = WriteByFormat(marked);
  EXPECT_EQ(Count(wavy, U16(KxCDXTag::Display) + U16(2) + U16(8)), 1u);
  KxDefaultMol markedBack;
  ASSERT_TRUE(ReadCDX(markedBack, wavy).ok);
  EXPECT_EQ(Bonds(markedBack)[1]->GetData<unsigned>(KxTagBondMark), KxBondMarkDoubleEither);
  EXPECT_FALSE(Bonds(markedBack)[1]->HasStereoSpecified(KxStereoCisTrans));

  // Wedges and hashes by their marks, other marks as plain bonds.
  struct Case {
    unsigned mark, display;
  } cases[] = {{KxBondMarkHash, 3}, {KxBondMarkWedge, 6}, {KxBondMarkWavy, 0}};
  for (const Case& c : cases) {
    KxDefaultMol centre;
    ASSERT_TRUE(KxSmilesToMolecule(centre, "FC(Cl)Br"));
    const double p[4][3] = {{-1.54, 0, 0}, {0, 0, 0}, {0.77, 1.33, 0}, {0.77, -1.33, 0}};
    for (int i = 0; i < 4; ++i) centre.SetAtomCoords(Atoms(centre)[i], p[i]);
    centre.SetDimension(2);
    Bonds(centre)[0]->SwapEnds();
    Bonds(centre)[0]->SetData<unsigned>(KxTagBondMark, c.mark);
    const std::string drawn = WriteByFormat(centre);
    EXPECT_EQ(Count(drawn, U16(KxCDXTag::Display) + U16(2) + U16(c.display)), 1u) << c.mark;
    KxDefaultMol back;
    ASSERT_TRUE(ReadCDX(back, drawn).ok);
    EXPECT_EQ(Atoms(back)[1]->HasStereoSpecified(KxStereoTetra), c.display != 0) << c.mark;
  }
}

TEST(CDXWriter, PositionsByDimension) {
  KxDefaultMol mol;
  ASSERT_TRUE(KxSmilesToMolecule(mol, "OCC"));
  const double xyz[3][3] = {{0.5, -1.25, 2.0}, {1.0, 0.0, 0.0}, {-3.0, 4.0, 1e-3}};
  for (int i = 0; i < 3; ++i) mol.SetAtomCoords(Atoms(mol)[i], xyz[i]);
  mol.SetDimension(3);
  // Without Generate2D a 3D molecule keeps its 3D positions.
  KxDefaultMol back;
  ASSERT_TRUE(ReadCDX(back, WriteByFormat(mol, 0x4000)).ok);
  EXPECT_EQ(back.GetDimension(), 3u);
  for (int i = 0; i < 3; ++i)
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(Coords(back, Atoms(back)[i])[k], xyz[i][k], 1.0 / 65536);
  // Dimension 0 without Generate2D: 3D positions of what the atoms hold.
  KxDefaultMol zero;
  ASSERT_TRUE(KxSmilesToMolecule(zero, "CO"));
  const std::string bytes = Write(zero).bytes;
  EXPECT_EQ(Count(bytes, U16(KxCDXTag::Position3D) + U16(12) + std::string(12, '\0')), 2u);
}

// Each atom reads back with the hydrogens it was written with, wherever the reader's valence
// model would give another count: for atoms beyond their lowest valence, radicals, ions, aromatic
// heteroatoms, bonds that read back at another order, and a count kept from an earlier document
// that the atom no longer has.
TEST(CDXWriter, HydrogenCountsReadBack) {
  struct Case {
    const char* smiles;
    void (*edit)(KxMolBase&);
  } cases[] = {
      {"Cl[I]Cl", nullptr},
      {"F[Cl](F)F", nullptr},
      {"[CH2]C", nullptr},
      {"[C]", nullptr},
      {"[CH]", nullptr},
      {"[NH]", nullptr},
      {"[OH]", nullptr},
      {"[SiH2]", nullptr},
      {"[SH4]", nullptr},
      {"[PH5]", nullptr},
      {"[NH4+]", nullptr},
      {"[BH4-]", nullptr},
      {"[NH2-]", nullptr},
      {"[C-]#[O+]", nullptr},
      {"[Cu+2]", nullptr},
      {"[H][H]", nullptr},
      {"[H]", nullptr},
      {"c1cc[nH]c1", nullptr},
      {"O=c1cc[nH]cc1", nullptr},
      {"c1ccc2c(c1)[nH]c1ccccc12", nullptr},
      {"c1cc[cH-]c1", nullptr},
      {"c1cc[o+]cc1", nullptr},
      {"Cn1cnc2c1c(=O)n(C)c(=O)n2C", nullptr},
      // Ammonia bound to copper by a zero-order bond, which reads back single.
      {"N.[Cu]",
       [](KxMolBase& mol) { mol.NewBond(Atoms(mol)[0], Atoms(mol)[1], 0); }},
      // Nitrogen with the two hydrogens a document gave it, one since taken away.
      {"CN",
       [](KxMolBase& mol) {
         Atoms(mol)[1]->SetData<unsigned short>("CDXAtomNumHydrogens", 2);
         Atoms(mol)[1]->SetImplicitHCount(1);
       }},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    ASSERT_TRUE(KxSmilesToMolecule(mol, c.smiles)) << c.smiles;
    if (c.edit) c.edit(mol);
    KxDefaultMol back;
    const Read r = ReadCDX(back, WriteByFormat(mol));
    ASSERT_TRUE(r.ok) << c.smiles << r.messages;
    const std::vector<KxAtomBase*> a = Atoms(mol), b = Atoms(back);
    ASSERT_EQ(a.size(), b.size()) << c.smiles;
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(b[i]->GetImplicitHCount(), a[i]->GetImplicitHCount()) << c.smiles << " atom " << i;
      EXPECT_EQ(b[i]->GetFormalCharge(), a[i]->GetFormalCharge()) << c.smiles << " atom " << i;
    }
  }
}

// Every record of a shipped SD set written and read back: the same graph, hydrogens, marks
// and title, and the 2D coordinates within 1e-4.
TEST(CDXWriter, SDRecordsReadBack) {
  kxmolistream in("/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf");
  ASSERT_TRUE(static_cast<bool>(in));
  unsigned records = 0;
  for (KxDefaultMol mol; KxReadMolecule(in, mol); ++records) {
    ASSERT_EQ(mol.GetDimension(), 2u);
    const std::string bytes = WriteByFormat(mol);
    KxDefaultMol back;
    kxmolistream again;
    ASSERT_TRUE(again.SetFormat(KxFormat::CDX));
    ASSERT_TRUE(again.openstring(bytes));
    ASSERT_TRUE(KxReadMolecule(again, back)) << mol.GetTitle();
    EXPECT_STREQ(back.GetTitle(), mol.GetTitle());
    const std::vector<KxAtomBase*> a = Atoms(mol), b = Atoms(back);
    ASSERT_EQ(a.size(), b.size()) << mol.GetTitle();
    for (size_t i = 0; i < a.size(); ++i) {
      EXPECT_EQ(a[i]->GetAtomicNum(), b[i]->GetAtomicNum());
      EXPECT_EQ(a[i]->GetFormalCharge(), b[i]->GetFormalCharge());
      EXPECT_EQ(a[i]->GetIsotope(), b[i]->GetIsotope());
      EXPECT_EQ(a[i]->GetImplicitHCount(), b[i]->GetImplicitHCount()) << mol.GetTitle() << " atom " << i;
      EXPECT_EQ(a[i]->IsAromatic(), b[i]->IsAromatic());
      const std::vector<float> p = Coords(mol, a[i]), q = Coords(back, b[i]);
      EXPECT_NEAR(p[0], q[0], 1e-4);
      EXPECT_NEAR(p[1], q[1], 1e-4);
    }
    const std::vector<KxBondBase*> e = Bonds(mol), f = Bonds(back);
    ASSERT_EQ(e.size(), f.size()) << mol.GetTitle();
    for (size_t i = 0; i < e.size(); ++i) {
      EXPECT_EQ(e[i]->GetBgnIdx(), f[i]->GetBgnIdx());
      EXPECT_EQ(e[i]->GetEndIdx(), f[i]->GetEndIdx());
      EXPECT_EQ(e[i]->IsAromatic(), f[i]->IsAromatic());
      if (!e[i]->IsAromatic()) {
        EXPECT_EQ(e[i]->GetOrder(), f[i]->GetOrder()) << mol.GetTitle() << " bond " << i;
      }
      const unsigned mark = e[i]->GetData<unsigned>(KxTagBondMark);
      if (mark == KxBondMarkHash || mark == KxBondMarkWedge) {
        EXPECT_EQ(f[i]->GetData<unsigned>(KxTagBondMark), mark);
      }
    }
  }
  EXPECT_EQ(records, 200u);
}

}  // namespace
}  // namespace KxChem
