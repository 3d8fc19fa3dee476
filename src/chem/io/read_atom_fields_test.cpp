// The columns a PDB read leaves for the selection layer agree with the columns read back from
// the atoms' generic data, at every flavour, and give way to fresh ones once the molecule changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <unistd.h>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_factory.h"
#include "chem/model/read_atom_fields.h"
#include "chem/perception/residue_atom.h"
#include "select/components.h"
#include "select/select.h"
#include "select/selection.h"
#include "select/selection_arrays.h"
#include "system/iter_handle.h"

namespace read_atom_fields_test {

using KxChem::KxAtomBase;
using KxChem::KxMolBase;
using KxSel::SelectionArrays;
using KxSel::SelectionColumns;

const std::string kPDBDir = "/usr/share/doc/python-biopython-doc/Tests/PDB/";
const std::string k4JSV = "/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb";
constexpr unsigned kEveryGroup = SelectionColumns::kNames | SelectionColumns::kResidueNames |
                                 SelectionColumns::kResidueFields | SelectionColumns::kSecondary;

// Every molecule the open stream holds, read with the flavour.
std::vector<std::unique_ptr<KxMolBase>> ReadEvery(KxChem::kxmolistream& in, unsigned flavor) {
  EXPECT_TRUE(in.SetFlavor(KxChem::KxFormat::PDB, flavor));
  std::vector<std::unique_ptr<KxMolBase>> mols;
  for (;;) {
    std::unique_ptr<KxMolBase> mol(KxChem::KxCreateMol(1));
    if (!KxChem::KxReadMolecule(in, *mol)) break;
    mols.push_back(std::move(mol));
  }
  return mols;
}

// Every molecule of the file read with the flavour.
std::vector<std::unique_ptr<KxMolBase>> ReadAll(const std::string& path, unsigned flavor) {
  KxChem::kxmolistream in;
  EXPECT_TRUE(in.open(path.c_str())) << path;
  return ReadEvery(in, flavor);
}

// The molecule without the reader's columns, so that its selection columns come from its atoms.
void Forget(KxMolBase& mol) { KxChem::KxTakeReadAtomFields(mol); }

// One line per live atom in the molecule's order, texts in place of dictionary ids.
std::vector<std::string> Rows(KxMolBase& mol) {
  const SelectionColumns& columns = SelectionArrays::Of(mol, kEveryGroup)->Need(mol, kEveryGroup);
  const KxChem::KxAtomFieldColumns& c = *columns.fields;
  std::vector<std::string> rows;
  char row[256];
  for (const uint32_t i : c.order) {
    std::snprintf(row, sizeof row, "%u %d %u [%s] [%s] %d %d %u %.3f %c%c%c %08x", i, int(columns.live.Test(i)),
                  c.atomicNum[i], c.names[c.nameId[i]].c_str(), c.resNames[c.resnId[i]].c_str(), c.resi[i],
                  c.serial[i], c.fragment[i], c.bFactor[i], c.chain[i], c.alt[i], c.insertCode[i], columns.secondary[i]);
    rows.emplace_back(row);
  }
  rows.push_back("size " + std::to_string(c.size) + " live " + std::to_string(columns.live.Count()));
  return rows;
}

std::vector<unsigned> Labels(const KxMolBase& mol) {
  std::vector<unsigned> labels;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) labels.push_back(KxSel::GetComponent(**it));
  return labels;
}

// How many component labels each atom carries, summed: one per atom once labelled.
size_t LabelEntries(const KxMolBase& mol) {
  const unsigned tag = KxSystem::KxGetTag("KxSel_Component");
  size_t n = 0;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (const KxSystem::KxBaseImpl* impl = (*it)->GetImpl())
      for (const KxSystem::KxBaseData* entry : impl->GetEntries()) n += entry->GetTag() == tag;
  return n;
}

std::vector<uint32_t> Picked(KxMolBase& mol, const std::string& text) {
  const KxSel::AtomMask mask = KxSel::KxSelect(mol, KxSel::KxSelection::Parse(text)).SelectAll();
  std::vector<uint32_t> picked;
  mask.ForEach([&](uint32_t i) { picked.push_back(i); });
  return picked;
}

const char* const kTexts[] = {"protein and name CA", "backbone", "water or ligand", "chain A and resi 10-40",
                              "helix or sheet", "byres (resn HOH around 4)", "b > 20", "alt A"};

TEST(ReadAtomFields, ColumnsLeftByTheReaderAreTheColumnsOfTheAtoms) {
  struct Case {
    std::string path;
    std::vector<unsigned> flavors;
  };
  // On the smallest entry each reader and perception bit alone, the usual flavours and every
  // step at once; on the larger ones the usual flavours (the larger, the fewer).
  std::vector<unsigned> every = {0x0, 0x16, 0x7F16, 0x4000, 0x3F16, 0x3F1F, 0xFF};
  for (unsigned bit = 0x1; bit <= 0x2000; bit <<= 1) every.push_back(bit | (bit < 0x100 ? 0 : 0x16));
  const Case cases[] = {{kPDBDir + "1A8O.pdb.gz", every},
                        {kPDBDir + "1LCD.pdb.gz", {0x0, 0x16, 0x7F16}},
                        {kPDBDir + "2XHE.pdb.gz", {0x1F}},
                        {kPDBDir + "7DDO.pdb.gz", {0x16}},
                        {k4JSV, {0x16}}};
  for (const Case& c : cases) {
    for (const unsigned flavor : c.flavors) {
      SCOPED_TRACE(c.path + " flavour " + std::to_string(flavor));
      auto read = ReadAll(c.path, flavor);
      auto reference = ReadAll(c.path, flavor);
      ASSERT_FALSE(read.empty());
      ASSERT_EQ(read.size(), reference.size());
      for (size_t m = 0; m < read.size(); ++m) {
        KxMolBase& mol = *read[m];
        KxMolBase& ref = *reference[m];
        ASSERT_TRUE(KxChem::KxHasReadAtomFields(mol));
        Forget(ref);
        ASSERT_FALSE(KxChem::KxHasReadAtomFields(ref));
        EXPECT_EQ(Rows(mol), Rows(ref));
        EXPECT_FALSE(KxChem::KxHasReadAtomFields(mol));  // taken by the selection columns
        for (const char* text : kTexts) EXPECT_EQ(Picked(mol, text), Picked(ref, text)) << text;
        EXPECT_EQ(Labels(mol), Labels(ref));
        EXPECT_EQ(LabelEntries(mol), mol.NumAtoms());
      }
    }
  }
}

struct Edit {
  const char* what;
  std::function<void(KxMolBase&)> edit;
};

// One edit of each kind that changes what the columns hold.
std::vector<Edit> Edits() {
  const auto nth = [](KxMolBase& mol, unsigned n) {
    KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms());
    for (unsigned k = 0; k < n && it; ++k) ++it;
    return *it;
  };
  return {
      {"renamed atom", [=](KxMolBase& mol) { nth(mol, 5)->SetName(" XY "); }},
      {"residue record replaced",
       [=](KxMolBase& mol) {
         KxChem::KxResidue r = KxChem::KxAtomGetResidue(*nth(mol, 9));
         r.SetName("HOH");
         r.SetChainID("Z");
         r.SetResidueNumber(900);
         KxChem::KxAtomSetResidue(*nth(mol, 9), r);
       }},
      {"residue record edited in place",
       [=](KxMolBase& mol) {
         KxChem::KxResidue* r = KxChem::KxAtomEditResidue(*nth(mol, 12));
         r->SetBFactor(99.5f);
         r->SetAlternateLocation('B');
         r->SetSecondaryStructure(0x12345678);
       }},
      {"added atom",
       [](KxMolBase& mol) {
         KxAtomBase* atom = mol.NewAtom(8);
         const float xyz[3] = {1.0f, 2.0f, 3.0f};
         mol.SetAtomCoords(atom, xyz);
         atom->SetName(" O1 ");
         KxChem::KxResidue r;
         r.SetName("HOH");
         r.SetChainID("W");
         KxChem::KxAtomSetResidue(*atom, r);
       }},
      {"deleted atom", [=](KxMolBase& mol) { mol.DeleteAtom(nth(mol, 3)); }},
  };
}

// The molecule answers every text, and carries the labels, as the reference read from its atoms.
void ExpectLikeReference(KxMolBase& mol, KxMolBase& ref) {
  EXPECT_EQ(Rows(mol), Rows(ref));
  for (const char* text : kTexts) EXPECT_EQ(Picked(mol, text), Picked(ref, text)) << text;
  EXPECT_EQ(Labels(mol), Labels(ref));
  EXPECT_EQ(LabelEntries(mol), mol.NumAtoms());
}

const std::string k1A8O = kPDBDir + "1A8O.pdb.gz";

// A reference: the file as read, with the edit, its columns read from its atoms.
std::unique_ptr<KxMolBase> Reference(const Edit* edit) {
  static const std::unique_ptr<KxMolBase> read = [] {
    auto mols = ReadAll(k1A8O, 0x7F16);
    EXPECT_EQ(mols.size(), 1u);
    Forget(*mols[0]);
    return std::move(mols[0]);
  }();
  std::unique_ptr<KxMolBase> ref(read->CreateMolCopy());
  EXPECT_FALSE(KxChem::KxHasReadAtomFields(*ref));
  if (edit) edit->edit(*ref);
  return ref;
}

// Every molecule of the text read from a memory stream, where no room is taken ahead.
std::vector<std::unique_ptr<KxMolBase>> ReadText(const std::string& text, unsigned flavor) {
  KxChem::kxmolistream in;
  EXPECT_TRUE(in.openstring(text));
  EXPECT_TRUE(in.SetFormat(KxChem::KxFormat::PDB));
  return ReadEvery(in, flavor);
}

std::vector<float> Coordinates(const KxMolBase& mol) {
  std::vector<float> xyz;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    float p[3];
    mol.GetAtomCoords(*it, p);
    xyz.insert(xyz.end(), p, p + 3);
  }
  return xyz;
}

// A large first entry of a plain file takes room for its atoms from the bytes left in the file
// at the density of its atom records so far; what it reads must not depend on how good that
// guess was. 4JSV as it stands (too small for a guess), its atom records twice (the guess
// holds), once with a trailer of remarks as long as the atoms (the guess is long), three times
// after such remarks (the guess is short: the lists grow past it) and as two models (no guess).
TEST(ReadAtomFields, AnEntryReadAsFromAFileTakingRoomAheadReadsAsFromMemory) {
  std::string whole, atoms;
  {
    std::FILE* f = std::fopen(k4JSV.c_str(), "r");
    ASSERT_NE(f, nullptr);
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      whole += line;
      if (std::strncmp(line, "ATOM  ", 6) == 0 || std::strncmp(line, "HETATM", 6) == 0) atoms += line;
    }
    std::fclose(f);
  }
  std::string remarks;
  while (remarks.size() < atoms.size()) remarks += "REMARK 999 A LINE OF TEXT THAT HOLDS NO ATOM AT ALL, AS LONG AS AN ATOM RECORD\n";
  const struct {
    const char* name;
    std::string text;
  } cases[] = {{"4JSV", whole},
               {"atoms twice", atoms + atoms + "END\n"},
               {"atoms and remarks", atoms + remarks + "END\n"},
               {"remarks and atoms three times", remarks + atoms + atoms + atoms + "END\n"},
               {"two models", "MODEL        1\n" + atoms + "ENDMDL\nMODEL        2\n" + atoms + "ENDMDL\nEND\n"}};
  const std::string path = ::testing::TempDir() + "read_atom_fields_room_" + std::to_string(::getpid()) + ".pdb";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    ASSERT_EQ(std::fwrite(c.text.data(), 1, c.text.size(), out), c.text.size());
    std::fclose(out);
    for (const unsigned flavor : {0x16u, 0x7F16u}) {
      auto fromFile = ReadAll(path, flavor);
      auto fromMemory = ReadText(c.text, flavor);
      ASSERT_FALSE(fromFile.empty());
      ASSERT_EQ(fromFile.size(), fromMemory.size());
      for (size_t m = 0; m < fromFile.size(); ++m) {
        KxMolBase& mol = *fromFile[m];
        KxMolBase& ref = *fromMemory[m];
        ASSERT_GT(mol.NumAtoms(), 16384u);
        EXPECT_EQ(mol.NumAtoms(), ref.NumAtoms());
        EXPECT_EQ(Coordinates(mol), Coordinates(ref));
        EXPECT_EQ(Rows(mol), Rows(ref));
        for (const char* text : kTexts) EXPECT_EQ(Picked(mol, text), Picked(ref, text)) << text;
      }
    }
  }
  std::remove(path.c_str());
}

TEST(ReadAtomFields, AnEditAfterReadingGetsFreshColumns) {
  for (const Edit& e : Edits()) {
    SCOPED_TRACE(e.what);
    auto read = ReadAll(k1A8O, 0x7F16);
    ASSERT_EQ(read.size(), 1u);
    KxMolBase& mol = *read[0];
    e.edit(mol);
    EXPECT_FALSE(KxChem::KxHasReadAtomFields(mol));
    ExpectLikeReference(mol, *Reference(&e));
  }
}

// A copy shares the reader's columns with its source rather than copying them, and each of the
// two answers for itself once either is edited, before or after the copy.
TEST(ReadAtomFields, ACopyOfAMoleculeJustReadSharesTheColumns) {
  {
    auto read = ReadAll(k1A8O, 0x7F16);
    ASSERT_EQ(read.size(), 1u);
    std::unique_ptr<KxMolBase> copy(read[0]->CreateMolCopy());
    EXPECT_TRUE(KxChem::KxHasReadAtomFields(*copy));
    EXPECT_TRUE(KxChem::KxHasReadAtomFields(*read[0]));
    ExpectLikeReference(*copy, *Reference(nullptr));
    ExpectLikeReference(*read[0], *Reference(nullptr));
    EXPECT_EQ((*SelectionArrays::Of(*copy))->fields, (*SelectionArrays::Of(*read[0]))->fields);
  }
  for (const Edit& e : Edits()) {
    SCOPED_TRACE(e.what);
    {
      SCOPED_TRACE("copy edited");
      auto read = ReadAll(k1A8O, 0x7F16);
      std::unique_ptr<KxMolBase> copy(read[0]->CreateMolCopy());
      e.edit(*copy);
      EXPECT_FALSE(KxChem::KxHasReadAtomFields(*copy));
      ExpectLikeReference(*copy, *Reference(&e));
      ExpectLikeReference(*read[0], *Reference(nullptr));
    }
    {
      SCOPED_TRACE("source edited after the copy");
      auto read = ReadAll(k1A8O, 0x7F16);
      std::unique_ptr<KxMolBase> copy(read[0]->CreateMolCopy());
      e.edit(*read[0]);
      ExpectLikeReference(*read[0], *Reference(&e));
      ExpectLikeReference(*copy, *Reference(nullptr));
    }
    {
      SCOPED_TRACE("copy of an edited molecule");
      auto read = ReadAll(k1A8O, 0x7F16);
      e.edit(*read[0]);
      std::unique_ptr<KxMolBase> copy(read[0]->CreateMolCopy());
      EXPECT_FALSE(KxChem::KxHasReadAtomFields(*copy));
      const std::unique_ptr<KxMolBase> edited = Reference(&e);
      ExpectLikeReference(*copy, *std::unique_ptr<KxMolBase>(edited->CreateMolCopy()));
    }
  }
}

// The first selection of a molecule just read puts the labels' write off: what the atoms carry,
// and in which order, is what labelling at once would have left, and an atom added afterwards
// carries no label.
TEST(ReadAtomFields, LabelsOfAFirstSelectionReadAsIfWrittenAtOnce) {
  auto read = ReadAll(k1A8O, 0x7F16);
  ASSERT_EQ(read.size(), 1u);
  KxMolBase& mol = *read[0];
  const std::unique_ptr<KxMolBase> ref = Reference(nullptr);
  KxSel::TagComponents(*ref);
  EXPECT_EQ(Picked(mol, "protein and name CA"), Picked(*ref, "protein and name CA"));
  EXPECT_TRUE(mol.HasData("KxSel_Tagged"));
  KxAtomBase* first = *KxSystem::KxIter<KxAtomBase>(mol.GetAtoms());
  first->AddData<int>("after labelling", 1);
  std::vector<std::string> tags;
  for (KxSystem::KxIter<KxSystem::KxBaseData> it(first->GetDataIter()); it; ++it)
    tags.push_back(KxSystem::KxGetTagName((*it)->GetTag()));
  ASSERT_GE(tags.size(), 2u);
  EXPECT_EQ(tags[tags.size() - 2], "KxSel_Component");
  EXPECT_EQ(tags.back(), "after labelling");
  EXPECT_EQ(Labels(mol), Labels(*ref));

  auto again = ReadAll(k1A8O, 0x7F16);
  KxMolBase& edited = *again[0];
  EXPECT_EQ(Picked(edited, "water"), Picked(*ref, "water"));
  KxAtomBase* added = edited.NewAtom(8);
  EXPECT_FALSE(added->HasData("KxSel_Component"));
  EXPECT_EQ(LabelEntries(edited), edited.NumAtoms() - 1);
}

}  // namespace read_atom_fields_test
