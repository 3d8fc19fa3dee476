// Real entries through the mini molecule: read by the PDB reader, copied to molecule type 3,
// compressed, uncompressed and copied back, they keep every atom and bond field as read.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../../../bench/tiled_pdb.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mini_mol.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {
namespace mini_mol_pdb_test {

using KxSystem::KxIter;

const char* const kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
constexpr unsigned kDefaultFlavor = 0x7F16;

std::unique_ptr<KxMolBase> Read(kxmolistream& in, unsigned flavor, unsigned type = 1) {
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  EXPECT_TRUE(in.SetFlavor(KxFormat::PDB, flavor));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(type));
  EXPECT_TRUE(KxReadMolecule(in, *mol));
  return mol;
}

// One line per atom and per bond with every field the read decides; atoms are named by their
// position, so molecules with and without index gaps compare equal. Without ties, the fields a
// tie between equivalent atoms or bonds decides by the neighbour order (where a formal charge,
// a hydrogen or a double bond of a residue goes) are left out and given as sums per residue.
std::vector<std::string> Describe(const KxMolBase& mol, bool ties = true) {
  std::vector<std::string> out;
  std::vector<unsigned> pos(mol.GetMaxAtomIdx(), ~0u);
  unsigned n = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) pos[it->GetIdx()] = n++;
  char buf[320];
  const KxResidue* last = nullptr;
  int charge = 0;
  unsigned hydrogens = 0, doubles = 0;
  auto sums = [&] {
    if (!ties && last) out.push_back("residue charge " + std::to_string(charge) + " H " + std::to_string(hydrogens) +
                                     " double " + std::to_string(doubles));
    charge = 0;
    hydrogens = doubles = 0;
  };
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& a = **it;
    const KxResidue& r = KxAtomGetResidue(a);
    if (!last || !KxSameResidue(*last, r)) sums();
    last = &r;
    charge += a.GetFormalCharge();
    hydrogens += a.GetImplicitHCount();
    for (KxIter<KxBondBase> b(a.GetBonds()); b; ++b) doubles += b->GetBgn() == &a && b->GetOrder() == 2;
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(&a, xyz);
    std::snprintf(buf, sizeof buf,
                  "%u %u %d '%s' H%u hyb%u iso%u ar%d ring%d deg%u | %s %s %d%c%c %g %g ser%d mdl%d frag%d ss%08x "
                  "het%d %s %s | %a %a %a",
                  pos[a.GetIdx()], a.GetAtomicNum(), ties ? a.GetFormalCharge() : 0, a.GetName(),
                  ties ? a.GetImplicitHCount() : 0, a.GetHyb(), a.GetIsotope(), int(a.IsAromatic()), int(a.IsInRing()),
                  a.GetDegree(), r.GetName().c_str(), r.GetChainID().c_str(), r.GetResidueNumber(), r.GetInsertCode(),
                  r.GetAlternateLocation(), r.GetOccupancy(), r.GetBFactor(), r.GetSerialNumber(), r.GetModelNumber(),
                  r.GetFragmentNumber(), r.GetSecondaryStructure(), int(r.IsHetAtom()), r.GetSubchainID().c_str(),
                  r.GetEntityID().c_str(), xyz[0], xyz[1], xyz[2]);
    out.push_back(buf);
  }
  sums();
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    std::snprintf(buf, sizeof buf, "%u-%u order%u ar%d ring%d", pos[it->GetBgn()->GetIdx()], pos[it->GetEnd()->GetIdx()],
                  ties ? it->GetOrder() : 0, int(it->IsAromatic()), int(it->IsInRing()));
    out.push_back(buf);
  }
  std::string bits = "perceived";
  for (unsigned bit = 0; bit < 16; ++bit) bits += mol.IsPerceived(1u << bit) ? '1' : '0';
  out.push_back(bits + " " + mol.GetTitle());
  return out;
}

void ExpectSame(const std::vector<std::string>& want, const std::vector<std::string>& got, const std::string& what) {
  ASSERT_EQ(want.size(), got.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(want[i], got[i]) << what << ", line " << i;
}

TEST(MiniMolPDB, RealEntriesSurviveEveryChangeOfForm) {
  for (const char* entry : {"2XHE", "1A8O", "7DDO", "1LCD"}) {
    SCOPED_TRACE(entry);
    kxmolistream in;
    ASSERT_TRUE(in.open((std::string(kPDBDir) + entry + ".pdb.gz").c_str()));
    std::unique_ptr<KxMolBase> read = Read(in, kDefaultFlavor);
    ASSERT_GT(read->NumBonds(), 0u);
    const std::vector<std::string> want = Describe(*read);

    std::unique_ptr<KxMolBase> mini(KxCreateMol(*read, 3));
    ASSERT_TRUE(mini->IsA(KxMiniMol::KxClassId));
    ExpectSame(want, Describe(*mini), "copied");
    ASSERT_TRUE(mini->Compress());
    ExpectSame(want, Describe(*mini), "compressed");
    std::unique_ptr<KxMolBase> compressedCopy(mini->CreateCopy());
    ExpectSame(want, Describe(*compressedCopy), "copy of the compressed form");
    ASSERT_TRUE(mini->UnCompress());
    ExpectSame(want, Describe(*mini), "uncompressed");
    std::unique_ptr<KxMolBase> back(KxCreateMol(*mini, 1));
    ExpectSame(want, Describe(*back), "copied back");
  }
}

// The reader and every perception step work through the molecule interface, so reading
// straight into a mini molecule perceives what reading into a default molecule perceives, but
// for ties: a mini atom lists its neighbours newest first, so a tie between the two ring
// nitrogens of a histidine may give the hydrogen or the charge to the other one.
TEST(MiniMolPDB, ReadingStraightIntoAMiniMolecule) {
  for (const char* entry : {"1A8O", "1LCD"}) {
    SCOPED_TRACE(entry);
    const std::string path = std::string(kPDBDir) + entry + ".pdb.gz";
    kxmolistream plainIn, miniIn;
    ASSERT_TRUE(plainIn.open(path.c_str()));
    ASSERT_TRUE(miniIn.open(path.c_str()));
    std::unique_ptr<KxMolBase> plain = Read(plainIn, kDefaultFlavor);
    std::unique_ptr<KxMolBase> mini = Read(miniIn, kDefaultFlavor, 3);
    ASSERT_TRUE(mini->IsA(KxMiniMol::KxClassId));
    ExpectSame(Describe(*plain, false), Describe(*mini, false), "read as type 3");
  }
}

TEST(MiniMolPDB, TheTiledBenchmarkEntryIsTooLarge) {
  const std::string tiled = Tile(ReadSource());
  ASSERT_FALSE(tiled.empty());
  kxmolistream in;
  ASSERT_TRUE(in.openstring(tiled));
  std::unique_ptr<KxMolBase> read = Read(in, 0);
  ASSERT_EQ(read->NumAtoms(), kTiledAtoms);
  testing::internal::CaptureStderr();
  std::unique_ptr<KxMolBase> mini(KxCreateMol(*read, 3));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Warning: KxMiniMol::Copy() : the molecule is too large for a mini molecule\n");
  ASSERT_TRUE(mini->IsA(KxMiniMol::KxClassId));
  EXPECT_EQ(mini->NumAtoms(), 0u);
}

}  // namespace mini_mol_pdb_test
}  // namespace KxChem
