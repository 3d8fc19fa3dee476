// Real sets read from .json files as a user reads them: every molecule of two SD sets and the
// models of a PDB entry, written as a .json file by the molecule stream and read back through
// it, single- and multi-conformer. A fingerprint of every atom, bond, conformer and field of
// every molecule read was recorded before the reader's record cutting and member lookup were
// rewritten for speed; it must not move.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/group_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/perception_flags.h"
#include "chem/perception/residue_atom.h"
#include "json/mol_json_writer_stereo.h"
#include "system/base_impl.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace mol_json_read_fingerprint_test {

using namespace KxChem;
using KxSystem::KxIter;

void Add(uint64_t& h, const std::string& s) {
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
}

std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

// The named entries of an object's generic data: tag, type and, for the plain types a document
// carries, the value.
std::string GenericData(const KxBase& object) {
  const KxSystem::KxBaseImpl* list = object.GetImpl();
  if (!list) return "";
  std::string text;
  for (KxSystem::KxBaseData* entry : list->GetEntries()) {
    const char* name = KxSystem::KxGetTagName(entry->GetTag());
    text += Printf("{%s:%" PRIx64 "=", name ? name : "?", entry->GetType());
    if (const int* i = KxSystem::KxDataValue<int>(entry, false)) text += std::to_string(*i);
    if (const double* d = KxSystem::KxDataValue<double>(entry, false)) text += Printf("%.17g", *d);
    if (const float* f = KxSystem::KxDataValue<float>(entry, false)) text += Printf("%.9g", *f);
    if (const bool* b = KxSystem::KxDataValue<bool>(entry, false)) text += *b ? "true" : "false";
    if (const std::string* s = KxSystem::KxDataValue<std::string>(entry, false)) text += *s;
    text += "}";
  }
  return text;
}

std::string Residue(const KxAtomBase& atom) {
  if (!KxHasResidue(atom)) return "-";
  const KxResidue& r = KxAtomGetResidue(atom);
  return Printf("%s|%d|%c|%s|%d|%d|%d|%d|%.9g|%.9g|%d|%c", r.GetName().c_str(), r.GetResidueNumber(),
                r.GetInsertCode(), r.GetChainID().c_str(), r.GetModelNumber(), r.GetFragmentNumber(),
                int(r.GetSecondaryStructure()), int(r.IsHetAtom()), r.GetOccupancy(), r.GetBFactor(),
                r.GetSerialNumber(), r.GetAlternateLocation());
}

std::string Coords(const KxMolBase& mol) {
  std::vector<float> xyz(size_t(mol.GetMaxAtomIdx()) * 3, 0.0f);
  if (xyz.empty() || !mol.GetCoords(xyz.data())) return "none";
  std::string text = std::to_string(mol.GetDimension()) + ":";
  for (float v : xyz) text += Printf("%a,", v);
  return text;
}

std::string Groups(const KxMolBase& owner) {
  std::string text;
  for (KxIter<KxGroupBase> g(owner.GetGroups()); g; ++g) {
    text += "(" + std::to_string(g->GetGroupType());
    for (KxIter<KxAtomBase> a(g->GetAtoms()); a; ++a) text += " a" + std::to_string(a->GetIdx());
    for (KxIter<KxBondBase> b(g->GetBonds()); b; ++b) text += " b" + std::to_string(b->GetIdx());
    text += ")";
  }
  return text;
}

// Everything a document can give a molecule, in the molecule's own order.
std::string Describe(const KxMolBase& mol) {
  std::string text = Printf("title %s atoms %u bonds %u perceived", mol.GetTitle(), mol.NumAtoms(), mol.NumBonds());
  for (unsigned bit : {KxPerceivedRings, KxPerceivedAromaticity, KxPerceivedAtomStereo, KxPerceivedBondStereo,
                       KxPerceivedChirality, KxPerceivedHybridisation, KxPerceivedSecondaryStructure})
    text += mol.IsPerceived(bit) ? " 1" : " 0";
  text += "\n" + GenericData(mol) + "\n";
  for (KxIter<KxSDDataPair> p(KxGetSDDataPairs(mol)); p; ++p) text += p->name + "=" + p->value + "\n";
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxAtomBase& a = **it;
    text += Printf("a%u z%u m%u q%d p%.17g h%u c%d ar%d r%d map%u role%u st%u hyb%u %s %s ", a.GetIdx(),
                   a.GetAtomicNum(), a.GetIsotope(), a.GetFormalCharge(), a.GetPartialCharge(),
                   a.GetImplicitHCount(), int(a.IsChiral()), int(a.IsAromatic()), int(a.IsInRing()), a.GetMapIdx(),
                   a.GetRxnRole(), KxJSONAtomStereoValue(a), a.GetHyb(), a.GetName(), Residue(a).c_str());
    text += GenericData(a) + "\n";
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxBondBase& b = **it;
    text += Printf("b%u %u-%u o%u ar%d r%d c%d st%u ", b.GetIdx(), b.GetBgn()->GetIdx(), b.GetEnd()->GetIdx(),
                   b.GetOrder(), int(b.IsAromatic()), int(b.IsInRing()), int(b.IsChiral()),
                   KxJSONBondStereoValue(b));
    text += GenericData(b) + "\n";
  }
  return text + Groups(mol) + "\n" + Coords(mol) + "\n";
}

std::string DescribeConformers(const KxMCMolBase& mol) {
  std::string text = Printf("confs %u active %u\n", mol.NumConfs(), mol.GetActive() ? mol.GetActive()->GetIdx() : 0u);
  for (KxIter<KxConfBase> c(mol.GetConfs()); c; ++c) {
    text += Printf("conf %u %s ", c->GetIdx(), c->HasTitle() ? c->GetTitle() : "");
    text += GenericData(**c) + Groups(**c) + "\n" + Coords(**c) + "\n";
    for (KxIter<KxSDDataPair> p(KxGetSDDataPairs(**c)); p; ++p) text += p->name + "=" + p->value + "\n";
  }
  return text;
}

// The set as our readers give it, written to a .json file by the molecule stream.
std::string WriteJSONFile(const char* source, size_t& molecules) {
  char path[] = "/tmp/kx_json_fingerprint_XXXXXX.json";
  const int fd = mkstemps(path, 5);
  if (fd < 0) return "";
  close(fd);
  kxmolistream in;
  kxmolostream out;
  molecules = 0;
  if (!in.open(source) || !out.open(path)) return "";
  KxMol mol;
  while (KxReadMolecule(in, *mol)) {
    if (KxWriteMolecule(out, *mol) != 0) return "";
    ++molecules;
  }
  out.close();
  return path;
}

struct Fingerprints {
  size_t molecules = 0;
  uint64_t graph = 1469598103934665603ull;
  uint64_t multi = 1469598103934665603ull;
};

Fingerprints ReadJSONFile(const std::string& path) {
  Fingerprints f;
  kxmolistream graphs;
  EXPECT_TRUE(graphs.open(path.c_str()));
  KxDefaultMol graph;
  while (KxReadMolecule(graphs, graph)) {
    Add(f.graph, Describe(graph));
    ++f.molecules;
  }
  kxmolistream multis;
  EXPECT_TRUE(multis.open(path.c_str()));
  KxMol mc;
  size_t read = 0;
  while (KxReadMolecule(multis, *mc)) {
    Add(f.multi, Describe(*mc) + DescribeConformers(*mc));
    ++read;
  }
  EXPECT_EQ(read, f.molecules) << path;
  return f;
}

TEST(MolJSONReadFingerprint, RealSetsReadAsBefore) {
  struct Case {
    const char* source;
    size_t molecules;
    uint64_t graph, multi;
  };
  const Case cases[] = {
      {"/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", 365, 0x74eef1582456d021, 0xa4a62b03e6864f10},
      {"/usr/share/RDKit/Data/NCI/first_200.props.sdf", 200, 0xf35fb0f4eb8d1f32, 0x45bd3219c3f0da04},
      {"/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz", 3, 0x48a72f0f637cfd85, 0xbe766e5fe042b79e},
  };
  for (const Case& c : cases) {
    size_t written = 0;
    std::string path;
    testing::internal::CaptureStderr();
    path = WriteJSONFile(c.source, written);
    const Fingerprints f = path.empty() ? Fingerprints() : ReadJSONFile(path);
    const std::string warnings = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(path.empty()) << c.source;
    std::remove(path.c_str());
    EXPECT_EQ(written, c.molecules) << c.source;
    EXPECT_EQ(f.molecules, c.molecules) << c.source << "\n" << warnings;
    EXPECT_EQ(f.graph, c.graph) << c.source << std::hex << " 0x" << f.graph;
    EXPECT_EQ(f.multi, c.multi) << c.source << std::hex << " 0x" << f.multi;
  }
}

}  // namespace mol_json_read_fingerprint_test
