// MOL2 records stay what they were when the writer checked each record by reading its text back:
// every byte and every warning of rdkit-data's SD and SMILES sets, pymol-data's MOL2 file read
// and written again and the charged and radical atoms of one fixture, under both formats and the
// hydrogen, substructure, charge-decimal and Forcefield flavours, and records whose columns the
// reader does not take back as written (control bytes, overlong lines and tokens, residue names
// that split, coordinates and charges at their limits, types that are no Tripos type). The
// fingerprints were recorded with the writer that read each record's text back.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chem/formats/tripos/mol2_flavor.h"
#include "chem/formats/tripos/mol2_writer.h"
#include "chem/formats/tripos/tripos_atom_names.h"
#include "chem/formats/tripos/tripos_typing.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/comments.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/model/mol_handles.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/residue_atom.h"
#include "system/type_id.h"

namespace KxChem {
namespace mol2_write_pinned_test {

using Mols = std::vector<std::unique_ptr<KxDefaultMol>>;

Mols ReadAll(const std::string& path) {
  Mols mols;
  kxmolistream in;
  EXPECT_TRUE(in.open(path.c_str())) << path;
  testing::internal::CaptureStderr();
  for (auto mol = std::make_unique<KxDefaultMol>(); KxReadMolecule(in, *mol); mol = std::make_unique<KxDefaultMol>())
    mols.push_back(std::move(mol));
  testing::internal::GetCapturedStderr();
  return mols;
}

// The written text and the warnings, in one hash.
struct Written {
  size_t bytes = 0;
  uint64_t hash = KxSystem::KxFnv1aOffset;
  void Add(const std::string& text, const std::string& messages) {
    bytes += text.size();
    hash = KxSystem::KxFnv1a64(text.c_str(), hash);
    hash = KxSystem::KxFnv1a64("\x01", hash);
    hash = KxSystem::KxFnv1a64(messages.c_str(), hash);
    hash = KxSystem::KxFnv1a64("\x02", hash);
  }
};

// The formats and flavour words the records are written under: the default words of format 4
// and 7 with and without Hydrogens (0x10) and Substructures (0x20), then five decimals (0x40)
// and the Forcefield layout (0x80), which format 7 takes from format 4's word.
struct Words {
  unsigned format;
  unsigned word;   // of the format written
  unsigned word4;  // of format 4, for format 7
};
const Words kWords[] = {
    {KxFormat::MOL2, 0x400F, 0x400F},  {KxFormat::MOL2, 0x401F, 0x401F},  {KxFormat::MOL2, 0x402F, 0x402F},
    {KxFormat::MOL2, 0x403F, 0x403F},  {KxFormat::MOL2H, 0x400F, 0x400F}, {KxFormat::MOL2H, 0x401F, 0x400F},
    {KxFormat::MOL2H, 0x402F, 0x400F}, {KxFormat::MOL2H, 0x403F, 0x400F}, {KxFormat::MOL2, 0x404F, 0x404F},
    {KxFormat::MOL2, 0x408F, 0x408F},  {KxFormat::MOL2H, 0x401F, 0x40CF},
};

void Open(kxmolostream& out, const Words& w) {
  ASSERT_TRUE(out.openstring());
  ASSERT_TRUE(out.SetFormat(w.format));
  ASSERT_TRUE(out.SetFlavor(KxFormat::MOL2, w.word4));
  if (w.format != KxFormat::MOL2) {
    ASSERT_TRUE(out.SetFlavor(w.format, w.word));
  }
}

struct Set {
  std::string path;
  size_t molecules, bytes;
  uint64_t hash;
};

// One test per set, so that the shards share them out. A set of more than a thousand molecules
// writes each under one word in turn, all words taking their share: every molecule and every word
// is still seen, at a tenth of the time under the sanitizer.
class MOL2WritePinnedSet : public testing::TestWithParam<Set> {};

TEST_P(MOL2WritePinnedSet, ThroughTheDispatch) {
  const Set& c = GetParam();
  const Mols mols = ReadAll(c.path);
  const size_t words = std::size(kWords);
  const bool inTurn = mols.size() > 1000;
  Written all;
  for (size_t w = 0; w < words; ++w) {
    kxmolostream out;
    Open(out, kWords[w]);
    testing::internal::CaptureStderr();
    for (size_t m = inTurn ? w : 0; m < mols.size(); m += inTurn ? words : 1) {
      // A copy for each word: the dispatch types, names and perceives the molecule it writes.
      KxDefaultMol copy(*mols[m]);
      KxWriteMoleculeByFormat(out, copy);
    }
    const std::string messages = testing::internal::GetCapturedStderr();
    all.Add(out.GetString(), messages);
  }
  EXPECT_EQ(mols.size(), c.molecules) << c.path;
  EXPECT_EQ(all.bytes, c.bytes) << c.path;
  EXPECT_EQ(all.hash, c.hash) << c.path << std::hex << " 0x" << all.hash;
}

const std::string kFixtures = std::string(KX_SOURCE_DIR) + "/src/chem/formats/tripos/testdata/";

INSTANTIATE_TEST_SUITE_P(
    RealSets, MOL2WritePinnedSet,
    testing::Values(
        Set{"/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", 365, 16880332, 0x426292db9589215full},
        Set{"/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf", 47, 2218551, 0x9f54f27611e8bf6bull},
        Set{"/usr/share/RDKit/Projects/DbCLI/testData/bzr.sdf", 163, 5470454, 0x451b0229efa976abull},
        Set{"/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf", 200, 7551110, 0x2c727a373164c46eull},
        Set{"/usr/share/RDKit/Data/NCI/first_200.props.sdf", 200, 5004084, 0x1a057e06f8c8a535ull},
        Set{"/usr/share/RDKit/Data/NCI/first_5K.smi", 4999, 12340438, 0xa10533fbe64b111dull},
        Set{"/usr/share/RDKit/Contrib/Fastcluster/testdata/converted.smi", 47, 1754836, 0xf1ce3f60ba9aec6cull},
        Set{"/usr/share/RDKit/Contrib/FreeWilson/data/CHEMBL2321810.smi", 1017, 4076995, 0x89616365a90bc3d7ull},
        Set{"/usr/share/RDKit/Contrib/fraggle/data/ChEMBL_11265_actives.smi", 100, 5435419, 0x8b71558d04f51bdfull},
        Set{"/usr/share/RDKit/Contrib/fraggle/data/query.smi", 1, 49571, 0xc4174174ca0d43b2ull},
        Set{"/usr/share/RDKit/Contrib/mmpa/data/sample.smi", 10, 296754, 0xcb81e68d68373396ull},
        Set{"/usr/share/RDKit/Contrib/mmpa/data/sample_smiles_mol_trans.smi", 1, 31834, 0xe56f8ceb60baaa30ull},
        Set{"/usr/share/RDKit/Contrib/mmpa/data/simple.smi", 2, 23781, 0xcfbbaf8e66a27415ull},
        Set{"/usr/share/RDKit/Projects/DbCLI/testData/bzr.smi", 10, 326678, 0x06c2ac7695b1cb64ull},
        Set{"/usr/share/RDKit/Projects/DbCLI/testData/bzr.2.smi", 10, 307656, 0x14517a4a81c51420ull},
        Set{"/usr/share/pymol/test/dat/small03.mol2", 16, 442036, 0xa162b0d79350562cull},
        Set{kFixtures + "charged_and_radical_atoms.smi", 7, 29169, 0x7231325503b3476dull}));

// Molecules typed and named as the test sets them, written without the dispatch's typing.
KxAtomBase* Add(KxMolBase& mol, unsigned z, const std::string& name, const std::string& type, float charge = 0,
                float x = 0, float y = 0, float z3 = 0) {
  KxAtomBase* atom = mol.NewAtom(z);
  atom->SetName(name);
  atom->SetType(type);
  atom->SetPartialCharge(charge);
  const float xyz[3] = {x, y, z3};
  mol.SetAtomCoords(atom, xyz);
  return atom;
}

void Residue(KxAtomBase& atom, const char* name, int number) {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID("A");
  KxAtomSetResidue(atom, r);
}

void Smiles(KxMolBase& mol, const char* smiles) {
  ASSERT_TRUE(KxParseSmiles(mol, smiles, false, false)) << smiles;
  KxTriposAtomTypes(mol);
  KxTriposBondTypes(mol);
  KxTriposAtomNames(mol);
}

TEST(MOL2WritePinned, ColumnsTheReaderDoesNotTakeBackAsWritten) {
  const std::string longName(600, 'C'), name100 = "C" + std::string(99, 'x');
  const struct {
    const char* what;
    std::function<void(KxMolBase&)> build;
    uint64_t hash;
  } cases[] = {
      {"control bytes in a name, a type and a bond type",
       [](KxMolBase& m) {
         Smiles(m, "CO");
         Atoms(m)[0]->SetName("C\x01");
         Atoms(m)[1]->SetType("O.3\x02");
         Bonds(m)[0]->SetType("1\x03");
       },
       0x2943e0f9e8434ab9ull},
      {"a type whose control byte hides a Tripos type",
       [](KxMolBase& m) {
         Smiles(m, "CC");
         Atoms(m)[0]->SetType("C.\x7f" "3");
         Atoms(m)[1]->SetType("C.3\x05");
       },
       0x1d8d788e1efd8ad7ull},
      {"names and types past the reader's 79 bytes",
       [&](KxMolBase& m) {
         Smiles(m, "CCl");
         Atoms(m)[0]->SetName(name100);
         Atoms(m)[0]->SetType("C.3" + std::string(90, '3'));
         Atoms(m)[1]->SetName("Fe" + std::string(90, 'e'));
         Atoms(m)[1]->SetType("Du");
       },
       0xf13478280d0db179ull},
      {"a line past the reader's line buffer",
       [&](KxMolBase& m) {
         Smiles(m, "CN");
         Atoms(m)[0]->SetName(longName);
         Bonds(m)[0]->SetType(std::string(600, '2'));
       },
       0xb93101cc2a9fdde7ull},
      {"coordinates at the float limit with long tokens",
       [&](KxMolBase& m) {
         Add(m, 6, name100, "C.3" + std::string(76, '3'), -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX)->SetImplicitHCount(4);
         Add(m, 8, name100 + name100 + "O", "O.3", -FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX);
         Add(m, 8, "O1", "O.3", 1e30f, 1e30f, -1e30f, 1e30f);
       },
       0x807d4a6ca436c955ull},
      {"coordinates that are not finite",
       [](KxMolBase& m) {
         Add(m, 6, "C1", "C.3", 0, NAN, 0, 0)->SetImplicitHCount(4);
         Add(m, 6, "C2", "C.3", 0, 0, INFINITY, 0)->SetImplicitHCount(4);
       },
       0x444ab6d5a2dec7cdull},
      {"residue names that split or are empty",
       [](KxMolBase& m) {
         // A hydroxyl's hydrogen depends on the charge read after the substructure name.
         Smiles(m, "[O-]CCC[O-]");
         for (KxAtomBase* a : Atoms(m)) a->SetPartialCharge(-0.8f);
         Residue(*Atoms(m)[0], "A B", 1);
         Residue(*Atoms(m)[1], "ALA", 2);
         Residue(*Atoms(m)[2], "X\x01", 3);
         Residue(*Atoms(m)[3], "GLY", 4);
         Residue(*Atoms(m)[4], "", 5);
       },
       0x67baa285d833b130ull},
      {"charges that round onto the reader's thresholds",
       [](KxMolBase& m) {
         Add(m, 17, "Cl1", "Cl", 0.49996f);
         Add(m, 17, "Cl2", "Cl", 0.499994f);
         KxAtomBase* c = Add(m, 6, "C1", "C.3", 0.1f);
         KxAtomBase* o = Add(m, 8, "O1", "O.3", -0.74996f);
         m.NewBond(c, o, 1)->SetType("1");
         c->SetImplicitHCount(3);
         Add(m, 26, "Fe1", "Fe", 2.99996f);
         Add(m, 26, "Fe2", "Fe", 2.999996f);
         Add(m, 29, "Cu1", "Du", -1.99996f);
         KxAtomBase* n = Add(m, 7, "N1", "N.pl3", 0.99996f);
         for (int i = 0; i < 3; ++i) m.NewBond(n, Add(m, 6, "C" + std::to_string(i + 2), "C.3"), 1)->SetType("1");
       },
       0xd6da7623ea0e7395ull},
      {"charges no column or formal charge can hold",
       [](KxMolBase& m) {
         Add(m, 26, "Fe1", "Fe", 1e10f);
         Add(m, 26, "Fe2", "Fe", -3e38f);
         Add(m, 26, "Fe3", "Fe", 40000.4f);
         Add(m, 11, "Na1", "Na", 1677.72165f);
         Add(m, 11, "Na2", "Na", -167.772165f);
       },
       0xefd60878b910af71ull},
      {"titles and comments of every kind",
       [&](KxMolBase& m) {
         Smiles(m, "C[O-]");
         m.SetTitle("\xc3\xa9t\x01" + longName);
         KxSetMolComment(m, "@" + longName + "\x02");
       },
       0x89796943fe42b12bull},
      {"dummy and query types named for their elements",
       [](KxMolBase& m) {
         Add(m, 26, "Fe1", "Du", 2.2f);
         Add(m, 17, "CL2", "Du");
         Add(m, 80, "Hg", "Any", 2);
         Add(m, 0, "LP1", "LP");
         Add(m, 9, "F", "Hal", -1);
         Add(m, 1, "H1", "D");
         Add(m, 6, "Cx", "Du.C");
       },
       0x155a8b5fc62961edull},
      {"a type that is no Tripos type and names no element",
       [](KxMolBase& m) {
         Smiles(m, "CC");
         Atoms(m)[1]->SetType("XYZ");
       },
       0xaee3cc476a56fe35ull},
      {"complete hydrogens and charged groups",
       [](KxMolBase& m) {
         Smiles(m, "[H][C-]([H])[H].NC(N)=[NH2+].[O-][n+]1ccccc1.C[N+](C)(C)C.O=C([O-])c1cc[nH+]cc1.[H]OC(=O)[O-]");
       },
       0x2962568634e132e9ull},
      {"aromatic rings and terminal aromatic bonds",
       [](KxMolBase& m) {
         Smiles(m, "c1cc[nH]c1.c1ccncc1.Cc1[n+](C)cc[nH]1.O=c1cc[nH]cc1.CC(=O)[O-].CS(=O)(=O)[O-].CP(=O)([O-])[O-]");
         for (KxBondBase* b : Bonds(m))
           if (b->GetOrder() == 2 && (b->GetBgn()->IsOxygen() || b->GetEnd()->IsOxygen())) b->SetType("ar");
       },
       0x2fbffaaa86fe0cefull},
      {"radicals, ions and bare atoms",
       [](KxMolBase& m) {
         Smiles(m, "[C-]#[O+].[CH2]C.[Cu+2].[C].[Cr+2].[Fe+3].[O].[NH4+].[Na+].[Cl-].[CH3].[Mg+2].[Al+3].[Zn+2].[S-2]");
       },
       0x46bc62d21b0c39d7ull},
  };
  const struct {
    unsigned format, word4;
    bool hydrogens, substructures;
  } ways[] = {
      {KxFormat::MOL2, 0x4000, false, false}, {KxFormat::MOL2, 0x4000, true, false},
      {KxFormat::MOL2, 0x4000, false, true},  {KxFormat::MOL2, 0x4040, false, false},
      {KxFormat::MOL2, 0x4080, false, false}, {KxFormat::MOL2H, 0x4000, false, false},
      {KxFormat::MOL2H, 0x4000, true, true},  {KxFormat::MOL2H, 0x40C0, false, false},
  };
  for (const auto& c : cases) {
    Written all;
    for (const auto& way : ways) {
      KxGraphMol mol;
      c.build(*mol);
      if (mol->GetTitle()[0] == 0) mol->SetTitle(c.what);
      kxmolostream out;
      ASSERT_TRUE(out.openstring());
      ASSERT_TRUE(out.SetFormat(way.format));
      ASSERT_TRUE(out.SetFlavor(KxFormat::MOL2, way.word4));
      testing::internal::CaptureStderr();
      KxWriteMOL2File(out, *mol, way.hydrogens, way.substructures);
      const std::string messages = testing::internal::GetCapturedStderr();
      all.Add(out.GetString(), messages);
    }
    EXPECT_EQ(all.hash, c.hash) << c.what << std::hex << " 0x" << all.hash;
  }
}

}  // namespace mol2_write_pinned_test
}  // namespace KxChem
