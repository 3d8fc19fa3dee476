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
namespace {

using KxSystem::KxIter;

const char* const kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
constexpr unsigned kDefaultFlavor = 0x7F16;

std::unique_ptr<KxMolBase> Read(kxmolistream& in, unsigned flavor) {
  EXPECT_TRUE(in.SetFormat(KxFormat::PDB));
  EXPECT_TRUE(in.SetFlavor(KxFormat::PDB, flavor));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  EXPECT_TRUE(KxReadMolecule(in, *mol));
  return mol;
}

// One line per atom and per bond with every field the read decides; atoms are named by their
// position, so molecules with and without index gaps compare equal.
std::vector<std::string> Describe(const KxMolBase& mol) {
  std::vector<std::string> out;
  std::vector<unsigned> pos(mol.GetMaxAtomIdx(), ~0u);
  unsigned n = 0;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) pos[it->GetIdx()] = n++;
  char buf[320];
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& a = **it;
    const KxResidue& r = KxAtomGetResidue(a);
    float xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(&a, xyz);
    std::snprintf(buf, sizeof buf,
                  "%u %u %d '%s' H%u hyb%u iso%u ar%d ring%d deg%u | %s %s %d%c%c %g %g ser%d mdl%d frag%d ss%08x "
                  "het%d %s %s | %a %a %a",
                  pos[a.GetIdx()], a.GetAtomicNum(), a.GetFormalCharge(), a.GetName(), a.GetImplicitHCount(), a.GetHyb(),
                  a.GetIsotope(), int(a.IsAromatic()), int(a.IsInRing()), a.GetDegree(), r.GetName().c_str(),
                  r.GetChainID().c_str(), r.GetResidueNumber(), r.GetInsertCode(), r.GetAlternateLocation(),
                  r.GetOccupancy(), r.GetBFactor(), r.GetSerialNumber(), r.GetModelNumber(), r.GetFragmentNumber(),
                  r.GetSecondaryStructure(), int(r.IsHetAtom()), r.GetSubchainID().c_str(), r.GetEntityID().c_str(),
                  xyz[0], xyz[1], xyz[2]);
    out.push_back(buf);
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    std::snprintf(buf, sizeof buf, "%u-%u order%u ar%d ring%d", pos[it->GetBgn()->GetIdx()], pos[it->GetEnd()->GetIdx()],
                  it->GetOrder(), int(it->IsAromatic()), int(it->IsInRing()));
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

}  // namespace
}  // namespace KxChem
