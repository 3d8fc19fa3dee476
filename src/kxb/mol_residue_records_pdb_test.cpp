// Real structures through the value records: every model of four PDB entries, read by our PDB
// reader, written record by record and read back onto a molecule with only the same atoms and
// bonds, carries its title, coordinates, dimension, atom texts and numbers, residue records and
// per-atom data; writing what was read gives the same bytes. Not carried by these records, so not
// compared: anisotropic temperature factors (2XHE; kept under an unnamed tag, which the per-atom
// data leaves out), the PDB reader's per-atom field record (a value type without a type code),
// the molecule's own generic data (its own record) and the perception flags (perceived afresh).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "kxb/generic_data_kxb.h"
#include "kxb/mol_attribute_records.h"
#include "kxb/mol_attribute_records_test_util.h"
#include "kxb/mol_coord_records.h"
#include "kxb/mol_pod_records.h"
#include "kxb/mol_residue_records.h"
#include "kxb/mol_title_records.h"

namespace KxSystem {
namespace mol_residue_records_pdb_test {

using namespace mol_records_test;
using KxChem::KxResidue;

// The writers in the order the molecule record runs them.
std::string WriteValues(const KxMolBase& mol) {
  std::string bytes;
  bool ok = false;
  const KxWriteFxnBase* writers[] = {new KxMolTitleWriteFxn,        new KxMolFloatCoordWriteFxn,
                                     new KxMolDimensionWriteFxn,    new KxMolAtomNamesWriteFxn,
                                     new KxMolAtomTypesWriteFxn,    new KxMolAtomIntTypeWriteFxn,
                                     new KxMolBondIntTypeWriteFxn,  new KxMolResidueWriteFxnV3,
                                     new KxMolResidueWriteFxnV2,    new KxMolPartialChargeWriteFxn,
                                     new KxMolEnergyWriteFxn,       new KxMolRadiiWriteFxn,
                                     new KxMolAtomPODWriteFxn,      new KxMolBondPODWriteFxn};
  for (const KxWriteFxnBase* w : writers) {
    bytes += Written(*w, mol, &ok);
    EXPECT_TRUE(ok) << w->GetTag();
    delete w;
  }
  return bytes;
}

KXBReturn ReadValues(const std::string& bytes, KxMolBase& mol) {
  return ReadRecords(bytes, mol, KxMolTitleReadFxn(), KxMolFloatCoordReadFxn(), KxMolAtomNamesReadFxn(),
                     KxMolAtomTypesReadFxn(), KxMolAtomIntTypeReadFxn(), KxMolBondIntTypeReadFxn(),
                     KxMolResidueReadFxnV3(), KxMolResidueReadFxnV2(), KxMolResidueReadFxn(),
                     KxMolPartialChargeReadFxn(), KxMolEnergyReadFxn(), KxMolRadiiReadFxn(),
                     KxMolDimensionReadFxn(), KxMolAtomPODReadFxn(), KxMolBondPODReadFxn());
}

std::string ResidueFields(const KxResidue& r) {
  std::string s = r.GetName() + "|" + r.GetChainID() + "|" + r.GetSubchainID() + "|" + r.GetEntityID() + "|";
  const float f[2] = {r.GetOccupancy(), r.GetBFactor()};
  s.append(reinterpret_cast<const char*>(f), sizeof f);
  const int n[7] = {r.GetResidueNumber(), r.GetSerialNumber(), r.GetModelNumber(),        r.GetFragmentNumber(),
                    int(r.GetSecondaryStructure()), r.GetLabelSeqNumber(), int(r.IsHetAtom())};
  s.append(reinterpret_cast<const char*>(n), sizeof n);
  return s + r.GetAlternateLocation() + r.GetInsertCode();
}

// What the records carry of one atom: coordinates bitwise, texts, numbers, residue, named data.
std::string AtomValues(const KxMolBase& mol, const KxAtomBase& a) {
  float xyz[3];
  mol.GetAtomCoords(&a, xyz);
  const float charge = float(a.GetPartialCharge()), radius = float(a.GetRadius());
  const int type = a.GetIntType();
  std::string s(reinterpret_cast<const char*>(xyz), sizeof xyz);
  s.append(reinterpret_cast<const char*>(&charge), 4).append(reinterpret_cast<const char*>(&radius), 4);
  s.append(reinterpret_cast<const char*>(&type), 4);
  s += std::string(a.GetName()) + "|" + a.GetType() + "|";
  if (KxChem::KxHasResidue(a)) s += ResidueFields(KxChem::KxAtomGetResidue(a));
  KxPlatform::kxosstream data;
  KxWriteGenericDataKXB(data, a, "", KxBinaryIOHandler());
  return s + "|" + data.str();
}

TEST(MolResidueRecordsPDB, EveryModelRoundTrips) {
  struct Case {
    const char* file;
    size_t models;
  };
  const Case cases[] = {{"2XHE", 1}, {"1A8O", 1}, {"1LCD", 3}, {"7DDO", 1}};
  for (const Case& c : cases) {
    const std::string path = std::string("/usr/share/doc/python-biopython-doc/Tests/PDB/") + c.file + ".pdb.gz";
    KxChem::kxmolistream in;
    ASSERT_TRUE(in.open(path.c_str())) << path;
    size_t models = 0;
    testing::internal::CaptureStderr();
    for (;;) {
      KxDefaultMol mol;
      if (!KxChem::KxReadMolecule(in, mol)) break;
      ++models;
      const std::string where = std::string(c.file) + " model " + std::to_string(models);
      ASSERT_TRUE(KxChem::KxHasResidues(mol)) << where;
      const std::string bytes = WriteValues(mol);
      auto back = Skeleton(mol);
      ASSERT_EQ(ReadValues(bytes, *back), KXBSuccess) << where;
      EXPECT_STREQ(back->GetTitle(), mol.GetTitle()) << where;
      EXPECT_EQ(back->GetDimension(), mol.GetDimension()) << where;
      KxIter<KxAtomBase> a(mol.GetAtoms()), b(back->GetAtoms());
      size_t differing = 0;
      for (; a && b; ++a, ++b) differing += AtomValues(mol, **a) != AtomValues(*back, **b);
      EXPECT_EQ(differing, 0u) << where;
      EXPECT_TRUE(WriteValues(*back) == bytes) << where << ": written again, other bytes";
    }
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(models, c.models) << c.file;
  }
}

}  // namespace mol_residue_records_pdb_test
}  // namespace KxSystem
