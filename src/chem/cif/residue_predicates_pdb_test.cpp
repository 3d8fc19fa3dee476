// The residue and bond predicates on every bond of real entries read from their PDB files,
// against a brute-force reading of the two atoms' records written out here.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_bond_predicates.h"
#include "system/iter_handle.h"
#include "system/predicates.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;

// The twenty standard names, then ambiguous and protonation variants such as ASX and HID. Matching
// is exact, so a modified residue outside this list does not count as an amino acid, and its
// backbone bonds are expected not to be amide bonds.
const std::set<std::string> kAminoAcids = {
    "ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS", "MET", "PHE", "PRO",
    "SER", "THR", "TRP", "TYR", "VAL", "ASX", "GLX", "ASH", "CYX", "CYH", "CYM", "GLH", "HID", "HIE", "HIP"};

// Two atoms share a residue when all five fields agree. The insertion code keeps 52 and 52A apart,
// and the name separates different residues given the same number.
auto ResidueKey(const KxAtomBase& atom) {
  const KxResidue& r = KxAtomGetResidue(atom);
  return std::make_tuple(r.GetModelNumber(), r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode(), r.GetName());
}

// The name is compared with its padding, and the element as well, because " CA " is an alpha
// carbon while "CA  " is calcium.
bool Named(const KxAtomBase& atom, unsigned element, const char* name) {
  return atom.GetAtomicNum() == element && std::string(atom.GetName()) == name;
}

bool AminoAcid(const KxAtomBase& atom) { return KxHasResidue(atom) && kAminoAcids.count(KxAtomGetResidue(atom).GetName()); }

// Each entry is chosen for its bridges: 2XHE must show none and 7DDO at least one, so the
// disulfide predicate is tried both ways.
TEST(ResiduePredicatesOnEntries, EveryBondAgreesWithTheRecords) {
  struct Entry {
    const char* name;
    bool disulfides;
  } entries[] = {{"2XHE", false}, {"7DDO", true}};
  for (const Entry& entry : entries) {
    kxmolistream in;
    ASSERT_TRUE(in.open((std::string("/usr/share/doc/python-biopython-doc/Tests/PDB/") + entry.name + ".pdb.gz").c_str()));
    std::unique_ptr<KxMolBase> mol(KxCreateMol(1));
    ASSERT_TRUE(KxReadMolecule(in, *mol));
    const KxIsIntraResidueBond intra;
    const KxSystem::KxNot<KxBondBase> between(new KxIsIntraResidueBond);
    const KxIsAmideBond amide(false);
    const KxIsDisulfideBridgeBond disulfide;
    unsigned inside = 0, peptides = 0, bridges = 0, bonds = 0;
    for (KxIter<KxBondBase> it(mol->GetBonds()); it; ++it, ++bonds) {
      const KxBondBase& bond = **it;
      const KxAtomBase& a = *bond.GetBgn();
      const KxAtomBase& b = *bond.GetEnd();
      const bool sameResidue = ResidueKey(a) == ResidueKey(b);
      // A bond may be stored from either end, so both N to C and C to N count.
      const bool peptide = AminoAcid(a) && AminoAcid(b) &&
                           ((Named(a, 7, " N  ") && Named(b, 6, " C  ")) || (Named(a, 6, " C  ") && Named(b, 7, " N  ")));
      // Only the name CYS is accepted here, although CYX and CYM are in the amino acid set.
      const bool bridge = Named(a, 16, " SG ") && Named(b, 16, " SG ") && KxHasResidue(a) && KxHasResidue(b) &&
                          KxAtomGetResidue(a).GetName() == "CYS" && KxAtomGetResidue(b).GetName() == "CYS";
      ASSERT_EQ(intra(bond), sameResidue) << entry.name << " bond " << bonds;
      ASSERT_EQ(between(bond), !sameResidue) << entry.name << " bond " << bonds;
      ASSERT_EQ(amide(bond), peptide) << entry.name << " bond " << bonds;
      ASSERT_EQ(disulfide(bond), bridge) << entry.name << " bond " << bonds;
      inside += sameResidue;
      peptides += peptide;
      bridges += bridge;
    }
    // These floors keep the loop from passing on nothing: an entry read without bonds or residue
    // records would otherwise agree trivially.
    EXPECT_GT(inside, bonds / 2) << entry.name;
    EXPECT_GT(peptides, 100u) << entry.name;
    EXPECT_EQ(bridges > 0, entry.disulfides) << entry.name;

    // Each residue's atoms by its record, against the records compared field by field.
    KxAtomBase* first = *KxIter<KxAtomBase>(mol->GetAtoms());
    // The predicate is built from the first atom's record and must accept that residue's atoms and
    // refuse the rest of the entry.
    const KxAtomIsInResidue inFirst(KxAtomGetResidue(*first));
    for (KxIter<KxAtomBase> it(mol->GetAtoms()); it; ++it)
      ASSERT_EQ(inFirst(**it), ResidueKey(**it) == ResidueKey(*first)) << entry.name;
  }
}

}  // namespace
}  // namespace KxChem
