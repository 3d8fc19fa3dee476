// The macromolecular CIF writer against gemmi: 2XHE read from its PDB file, written as mmCIF and
// read back keeps its atoms, residues, chains and coordinates; python3-gemmi reads the block
// with the same atoms, residues and chains, makes from a component block of one residue our
// atoms and bonds, and Debian's "gemmi validate" accepts both files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <fstream>
#include <tuple>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "chem/cif/cif_options.h"
#include "chem/cif/mmcif_write.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/model/subset_mol.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_bond_predicates.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {
namespace mmcif_write_peers_test {

using KxSystem::KxIter;
using KxSystem::KxTrim;

// Per file: "atoms N", "residues N", "chains A B ..." for a structure, or "cc atoms N bonds
// a-b ..." (bond ends sorted, pairs sorted) for a component block.
const char kPeerScript[] = R"(
import sys
import gemmi
structure, component = sys.argv[1], sys.argv[2]
st = gemmi.read_structure(structure)
model = st[0]
print('atoms', sum(len(r) for c in model for r in c))
print('residues', sum(len(c) for c in model))
print('chains', ' '.join(sorted(set(c.name for c in model))))
cc = gemmi.make_chemcomp_from_block(gemmi.cif.read(component)[0])
pairs = sorted('-'.join(sorted((b.id1.atom, b.id2.atom))) for b in cc.rt.bonds)
print('cc', cc.name, len(cc.atoms), ' '.join(pairs))
)";

std::string RunCommand(const std::string& command, int* status = nullptr) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  char buf[1 << 16];
  for (size_t n; pipe && (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) output.append(buf, n);
  const int rc = pipe ? pclose(pipe) : -1;
  if (status) *status = rc;
  return output;
}

struct SiteKey {
  std::string chain, residue, atom;
  int number;
  char icode;
  double xyz[3];
  bool operator<(const SiteKey& o) const {
    return std::tie(chain, number, icode, residue, atom) < std::tie(o.chain, o.number, o.icode, o.residue, o.atom);
  }
};

std::vector<SiteKey> Sites(const KxMolBase& mol) {
  std::vector<SiteKey> out;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    SiteKey k{r.GetChainID(), KxTrim(r.GetName()), KxTrim((*it)->GetName()), r.GetResidueNumber(), r.GetInsertCode(), {}};
    mol.GetAtomCoords(*it, k.xyz);
    out.push_back(k);
  }
  // The writer groups atoms by chain (a chain's waters follow its residues): compared in order.
  std::stable_sort(out.begin(), out.end());
  return out;
}

TEST(MMCIFWritePeers, EntryThroughMMCIFAndGemmi) {
  kxmolistream in;
  ASSERT_TRUE(in.open("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"));
  std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
  ASSERT_TRUE(KxReadMolecule(in, *mol));
  std::string text;
  ASSERT_TRUE(KxMolToMMCIFString(*mol, text, KxCIFOptions()));

  kxmolistream back;
  ASSERT_TRUE(back.SetFormat(KxFormat::MMCIF) && back.SetFlavor(KxFormat::MMCIF, KxFlavorDefault));
  ASSERT_TRUE(back.openstring(text));
  std::unique_ptr<KxMolBase> read(KxCreateMol(1));
  ASSERT_TRUE(KxReadMolecule(back, *read));
  const std::vector<SiteKey> a = Sites(*mol), b = Sites(*read);
  ASSERT_EQ(a.size(), b.size());
  std::set<std::string> residues, chains;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].chain + a[i].residue + a[i].atom, b[i].chain + b[i].residue + b[i].atom) << i;
    ASSERT_EQ(a[i].number, b[i].number);
    ASSERT_EQ(a[i].icode, b[i].icode);
    for (int k = 0; k < 3; ++k) ASSERT_NEAR(a[i].xyz[k], b[i].xyz[k], 1e-3);
    residues.insert(a[i].chain + ":" + std::to_string(a[i].number) + a[i].icode + a[i].residue);
    chains.insert(a[i].chain);
  }

  // One residue of the entry as a component block.
  KxAtomBase* first = nullptr;
  for (KxIter<KxAtomBase> it(mol->GetAtoms()); it && !first; ++it)
    if (KxTrim(KxAtomGetResidue(**it).GetName()) == "TRP") first = *it;
  ASSERT_NE(first, nullptr);
  std::unique_ptr<KxMolBase> residue(KxCreateMol(1));
  ASSERT_TRUE(KxSubsetMol(*residue, *mol, KxAtomIsInResidue(KxAtomGetResidue(*first))));
  residue->SetTitle("TRP");
  std::string component;
  ASSERT_TRUE(KxMolToMMCIFString(*residue, component, KxCIFOptions()));
  std::set<std::string> bonds;
  for (KxIter<KxBondBase> it(residue->GetBonds()); it; ++it) {
    std::string x = KxTrim((*it)->GetBgn()->GetName()), y = KxTrim((*it)->GetEnd()->GetName());
    if (y < x) std::swap(x, y);
    bonds.insert(x + "-" + y);
  }

  const std::string base = testing::TempDir() + "kx_mmcif_write_" + std::to_string(getpid());
  const std::string structurePath = base + ".cif", componentPath = base + "_cc.cif", script = base + ".py";
  std::ofstream(structurePath) << text;
  std::ofstream(componentPath) << component;
  std::ofstream(script) << kPeerScript;
  const std::string peer = RunCommand("/usr/bin/python3 " + script + " " + structurePath + " " + componentPath);
  int status = -1;
  const std::string validation = RunCommand("gemmi validate " + structurePath + " " + componentPath + " 2>&1", &status);
  for (const std::string& p : {structurePath, componentPath, script}) std::remove(p.c_str());

  std::string expected = "atoms " + std::to_string(a.size()) + "\nresidues " + std::to_string(residues.size()) +
                         "\nchains";
  for (const std::string& c : chains) expected += " " + c;
  expected += "\ncc TRP " + std::to_string(residue->NumAtoms());
  for (const std::string& bond : bonds) expected += " " + bond;
  EXPECT_EQ(peer, expected + "\n");
  EXPECT_EQ(status, 0) << validation;
  EXPECT_EQ(validation, "");
}

}  // namespace mmcif_write_peers_test
}  // namespace KxChem
