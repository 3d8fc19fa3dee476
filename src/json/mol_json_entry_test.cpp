// Molecule JSON through its callers: molecules held as generic data, format 23 streams of
// several documents, and the data-flow conversions; with a multi-conformer molecule carrying
// every kind of data that survives a write and a read as the same text.
#include "json/mol_json_entry.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/anisou.h"
#include "chem/model/conf_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/mol_handles.h"
#include "chem/model/model_tags.h"
#include "chem/perception/residue_atom.h"
#include "json/json_document.h"
#include "json/json_handler_registry.h"
#include "json/json_test_util.h"
#include "json/mol_json_handlers.h"
#include "json/mol_json_reader.h"
#include "json/mol_json_writer.h"
#include "json/style_list.h"
#include "system/container.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace mol_json_entry_test {

using namespace KxChem;
using KxJSONTest::Warnings;
using KxSystem::KxIter;

// The pointers belong to the molecule and follow its iteration order, so a position in the list
// counts living atoms and differs from the atom's index once an earlier atom has been deleted.
std::vector<KxAtomBase*> AtomList(const KxMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) atoms.push_back(*a);
  return atoms;
}

// Conformers in iteration order; the tests compare these pointers with GetActive, so the list must
// be taken from the same molecule.
std::vector<KxConfBase*> ConfList(const KxMCMolBase& mol) {
  std::vector<KxConfBase*> confs;
  for (KxIter<KxConfBase> c(mol.GetConfs()); c; ++c) confs.push_back(*c);
  return confs;
}

// Ethanol with a ring-free chain C-C-O and no coordinates.
void Ethanol(KxMolBase& mol) {
  // The six hydrogens are implicit counts, not atoms, so NumAtoms is 3; the tests use that number
  // to tell this molecule from others.
  KxAtomBase* c1 = mol.NewAtom(6u);
  KxAtomBase* c2 = mol.NewAtom(6u);
  KxAtomBase* o = mol.NewAtom(8u);
  c1->SetImplicitHCount(3);
  c2->SetImplicitHCount(2);
  o->SetImplicitHCount(1);
  mol.NewBond(c1, c2, 1);
  mol.NewBond(c2, o, 1);
}

// Six atoms of which two are deleted (indices 0, 2, 3, 5 remain), three conformers with the
// second active, and SD data, residues, groups, generic data and styles on atoms and on
// conformers 1 and 2.
void RichMolecule(KxMCMolBase& mol) {
  // The vector keeps the pointers by creation index. After the deletions below, entries 1 and 4
  // dangle or are dead, so the rest of the function uses 0, 2, 3 and 5 alone.
  std::vector<KxAtomBase*> atoms;
  const unsigned elements[] = {6, 1, 7, 9, 8, 6};
  for (unsigned e : elements) atoms.push_back(mol.NewAtom(e));
  mol.NewBond(atoms[0], atoms[2], 1);
  mol.NewBond(atoms[2], atoms[3], 2);
  mol.NewBond(atoms[3], atoms[5], 1);
  // This bond ends at an atom that is deleted next, so the molecule written has lost a bond as
  // well as two atoms.
  mol.NewBond(atoms[0], atoms[1], 1);
  mol.DeleteAtom(atoms[1]);
  mol.DeleteAtom(atoms[4]);
  mol.SetTitle("rich");
  atoms[2]->SetFormalCharge(1);
  atoms[5]->SetName("C5");
  atoms[5]->SetMapIdx(4);
  KxResidue gly;
  gly.SetName("GLY");
  gly.SetResidueNumber(7);
  gly.SetChainID("B");
  for (KxAtomBase* a : {atoms[0], atoms[2]}) KxAtomSetResidue(*a, gly);
  KxResidue hoh;
  hoh.SetName("HOH");
  hoh.SetHetAtom(true);
  hoh.SetOccupancy(0.5f);
  KxAtomSetResidue(*atoms[3], hoh);
  // Six different values, one of them negative, so that a component dropped, swapped or stripped
  // of its sign by the reader shows in the second text.
  KxSetAnisou(*atoms[5], 1, 2, 3, -4, 5, 6);
  atoms[3]->SetData<int>("kx_count", 3);
  // The default flag word 0x4397 does not hold the 0x800 bit, so the '<' is written as it is.
  // Escaped, it would come back as "&lt;", because no reader undoes the escaping.
  mol.SetData<std::string>("kx_note", "a < b");
  // The same tag twice: both values have to survive, in order, for the two texts to match.
  KxAddSDData(mol, "ID", "rich-1");
  KxAddSDData(mol, "ID", "rich-2");

  KxConfBase* first = mol.GetActive();
  // Three floats for each of the six original indices, deleted ones included: the zero triples at
  // index 1 and 4 are placeholders, and atom 5 takes the last triple, 3, 1, 0.5.
  const float xyz[] = {0, 0, 0, 0, 0, 0, 1.5f, 0, 0, 2, 1.25f, 0, 0, 0, 0, 3, 1, 0.5f};
  first->SetCoords(xyz);
  KxConfBase* second = mol.NewConf(xyz);
  KxConfBase* third = mol.NewConf(xyz);
  float shifted[18];
  // The shift gives the third conformer more decimals than the text keeps: z of atom 5 becomes 0.5
  // + 0.123456 = 0.623456, which the reading test expects back as 0.62346.
  for (int k = 0; k < 18; ++k) shifted[k] = xyz[k] + 0.123456f;
  third->SetCoords(shifted);
  second->SetTitle("second");
  KxAddSDData(*second, "energy", "-1.5");
  third->SetData<double>("kx_rmsd", 0.25);
  // The group joins original atoms 2 and 5, which are the second and fourth living atoms, so a
  // reader or writer that mixes up index and position would pick other atoms.
  second->NewGroup(KxGroupTypeFromName("abs"), std::vector<KxAtomBase*>{atoms[2], atoms[5]});
  // The active conformer is deliberately not the first, since a reader that ignored the stored
  // choice could otherwise pass unnoticed.
  mol.SetActive(second);

  Kx3DMolStyle stick;
  stick.SetInt(KxStyleSetting::AtomStyle, 2);
  Kx3DMolStyle cpk;
  cpk.SetInt(KxStyleSetting::AtomStyle, 3);
  // The list has three entries and the IDs set below are 1 and 2. Conformer one gets no ID and has
  // to read back as 0.
  KxSetStyleList(mol, {Kx3DMolStyle(), stick, cpk});
  KxSetStyleID(*atoms[3], 1);
  KxSetStyleID(*atoms[5], 2);
  KxSetStyleID(*second, 1);
  KxSetStyleID(*third, 2);
}

// Comparing two texts covers every kind of data at once: what the reader loses is absent from the
// second text. It can't show something the writer leaves out both times, so the direct checks at
// the end look at the molecule read.
TEST(MolJSONEntry, RichMoleculeWritesReadsAndWritesTheSameText) {
  KxMol mol;
  RichMolecule(*mol);
  // The styles bit is or-ed in so that the style list and the IDs take part in the comparison.
  const unsigned flags = KxSystem::KxJSONDefaultFlags | KxMolJSONStyles;
  const std::string text = KxWriteMCMolJSONText(*mol, flags);
  KxMol back;
  // The inner ASSERT_TRUE leaves the lambda, not the test, when the read fails; the outer one
  // requires that reading raised no warning at all.
  ASSERT_EQ(Warnings([&] { ASSERT_TRUE(KxReadMCMolJSONText(*back, text.c_str())) << text; }), "");
  EXPECT_EQ(KxWriteMCMolJSONText(*back, flags), text);

  // What the text says lands on the same atoms and conformers, gaps or not.
  const auto atoms = AtomList(*back);
  // Four atoms come back for the original indices 0, 2, 3 and 5, so positions 2 and 3 below are
  // the former atoms 3 (HOH, style 1) and 5 (map index 4, style 2).
  ASSERT_EQ(atoms.size(), 4u);
  EXPECT_EQ(KxGetStyleID(*atoms[2]), 1u);
  EXPECT_EQ(KxGetStyleID(*atoms[3]), 2u);
  EXPECT_EQ(KxAtomGetResidue(*atoms[2]).GetName(), "HOH");
  EXPECT_EQ(atoms[3]->GetMapIdx(), 4u);
  const auto confs = ConfList(*back);
  ASSERT_EQ(confs.size(), 3u);
  EXPECT_EQ(back->GetActive(), confs[1]);
  EXPECT_EQ(KxGetStyleID(*confs[0]), 0u);
  EXPECT_EQ(KxGetStyleID(*confs[1]), 1u);
  EXPECT_EQ(KxGetStyleID(*confs[2]), 2u);
  EXPECT_EQ(confs[1]->NumGroups(), 1u);
  // Twelve floats hold the four atoms read; element 3 * 3 + 2 = 11 is z of the last one, the
  // former atom 5.
  float xyz[12];
  ASSERT_TRUE(confs[2]->GetCoords(xyz));
  EXPECT_FLOAT_EQ(xyz[3 * 3 + 2], 0.62346f);
}

// Covers molecules inside containers first through the whole container writer and reader, then by
// calling the registered handler directly, which allows both ways of storing an array and a
// refused element to be tried.
TEST(MolJSONEntry, MoleculesAsGenericData) {
  KxSystem::KxContainer container;
  KxGraphMol lig;
  Ethanol(*lig);
  lig->SetTitle("lig");
  container.SetData<KxGraphMol>("lig", lig);
  const std::string text = KxJSONTest::ContainerText(container, KxSystem::KxJSONDefaultFlags);
  EXPECT_NE(text.find(R"("lig":{"type":"mol","version":"0.91","title":"lig")"), std::string::npos) << text;
  KxSystem::KxContainer back;
  ASSERT_TRUE(KxJSONTest::ReadContainer(text, back)) << text;
  KxSystem::KxBaseData* entry = back.FindEntry(KxSystem::KxGetTag("lig"));
  ASSERT_NE(entry, nullptr);
  // A graph molecule went in, but its text says "type":"mol", so what comes back is the
  // multi-conformer KxMol. Code that looks the entry up by type must ask for that one.
  ASSERT_EQ(entry->GetType(), KxSystem::KxTypeId<KxMol>());
  EXPECT_EQ(back.GetData<KxMol>("lig")->NumAtoms(), 3u);

  const KxSystem::KxJSONHandlerBase* handler = KxSystem::KxGetJSONHandler("mol");
  ASSERT_NE(handler, nullptr);
  const std::string ethanol = KxWriteGraphMolJSONText(*lig, KxSystem::KxJSONDefaultFlags);
  KxSystem::KxJSONDocument pair;
  ASSERT_TRUE(KxSystem::KxParseJSONDocument(pair, ("{\"a\":[" + ethanol + "," + ethanol + "]}").c_str()));
  // A reference into the parsed document, so pair has to outlive the VRead calls that use it.
  const KxSystem::KxJSONValue& array = KxSystem::KxAsJSONValue(pair["a"]);
  KxSystem::KxContainer several, vector;
  // The last argument chooses the storage: true gives one entry per molecule under the tag, false
  // a single entry holding a vector. The same array is read both ways, into separate containers.
  EXPECT_TRUE(handler->VRead(several, "mols", array, true));
  unsigned entries = 0;
  for (KxIter<KxSystem::KxBaseData> e(several.GetDataIter("mols")); e; ++e) ++entries;
  EXPECT_EQ(entries, 2u);
  EXPECT_TRUE(handler->VRead(vector, "mols", array, false));
  EXPECT_EQ(vector.GetData<std::vector<KxMol>>("mols").size(), 2u);
  // The written vector reads back as the same text.
  const std::string vectorText = KxJSONTest::ContainerText(vector, KxSystem::KxJSONDefaultFlags);
  KxSystem::KxContainer vectorBack;
  ASSERT_TRUE(KxJSONTest::ReadContainer(vectorText, vectorBack));
  EXPECT_EQ(KxJSONTest::ContainerText(vectorBack, KxSystem::KxJSONDefaultFlags), vectorText);

  KxSystem::KxJSONDocument empty;
  // An empty object is no molecule. The read has to return false and leave no entry, not even an
  // empty vector, under the tag.
  ASSERT_TRUE(KxSystem::KxParseJSONDocument(empty, R"({"a":[{}]})"));
  KxSystem::KxContainer none;
  Warnings([&] { EXPECT_FALSE(handler->VRead(none, "mols", KxSystem::KxAsJSONValue(empty["a"]), false)); });
  EXPECT_FALSE(none.HasData("mols"));

  // Graph molecules are written under "mol" and so read by that handler; calling Read on this one
  // is an internal error, which it reports with a warning and a false result. The value passed
  // plays no part in the expected message.
  const KxSystem::KxJSONHandlerBase* graph = KxSystem::KxGetJSONHandler("unused_mol");
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(Warnings([&] { EXPECT_FALSE(graph->Read(none, "m", KxSystem::KxAsJSONValue(empty))); }),
            "Warning: JSON: Internal error, graphmol Read handler called\n");
}

// A molecule the writer refuses for a coordinate that is not finite: a stream write fails and
// writes nothing, so the file stays JSON; as generic data it is null, alone or in a vector of
// either kind, which reads back as no entry; its data-flow text is empty. A file holding such a
// document reads no molecule from it, the source named.
TEST(MolJSONEntry, MoleculesWithNonFiniteCoordinates) {
  KxMol mol;
  Ethanol(*mol);
  mol->SetTitle("bad");
  // The NaN is element 7, that is y of the atom of index 7 / 3 = 2, which is the index the
  // expected warning names.
  const float xyz[] = {0, 0, 0, 1, 0, 0, 2, std::numeric_limits<float>::quiet_NaN(), 1};
  mol->GetActive()->SetCoords(xyz);
  mol->SetDimension(3);
  const std::string refused =
      "JSON: Unable to write the molecule \"bad\": the atom of index 2 has a coordinate that is not finite (NaN)";

  kxmolostream out;
  out.SetFormat(KxFormat::JSON);
  ASSERT_TRUE(out.openstring());
  KxGraphMol good;
  Ethanol(*good);
  std::string warnings = Warnings([&] {
    // The refused write has to report StreamFailed without spoiling the stream: the next write
    // succeeds, and the string then holds that one document and its line feed.
    EXPECT_EQ(KxWriteMolecule(out, *mol), unsigned(KxWriteStatus::StreamFailed));
    EXPECT_EQ(KxWriteMoleculeByFormat(out, *good), unsigned(KxWriteStatus::Written));
  });
  EXPECT_NE(warnings.find(refused), std::string::npos) << warnings;
  EXPECT_EQ(out.GetString(), KxWriteGraphMolJSONText(*good, KxSystem::KxJSONDefaultFlags) + "\n");

  KxGraphMol graph(*mol);
  KxSystem::KxContainer container;
  container.SetData<KxMol>("bad_mc", mol);
  container.SetData<KxGraphMol>("bad_graph", graph);
  // The good molecule stands before the refused one, so this checks that the vector is dropped
  // whole and not written with its first element alone.
  container.SetData<std::vector<KxMol>>("bad_mcs", {KxMol(*good), mol});
  // A run of entries under one tag, one of them refused: the others are still read back as
  // molecules, not kept as the text of an array holding a null.
  container.AddData<KxGraphMol>("run", KxGraphMol(*good));
  container.AddData<KxGraphMol>("run", graph);
  container.AddData<KxGraphMol>("run", KxGraphMol(*good));
  // An ordinary entry after the refused ones shows that leaving them out keeps the surrounding
  // object valid JSON and the other data intact.
  container.SetData<int>("kept", 1);
  std::string text;
  warnings = Warnings([&] { text = KxJSONTest::ContainerText(container, KxSystem::KxJSONDefaultFlags); });
  for (const char* key : {"bad_mc", "bad_graph", "bad_mcs"})
    EXPECT_EQ(text.find("\"" + std::string(key) + "\""), std::string::npos) << key << " " << text;
  // Neither a key nor a null may remain: the refused entries are left out of the container's text,
  // and the run holds just its two good molecules.
  EXPECT_EQ(text.find("null"), std::string::npos) << text;
  EXPECT_NE(warnings.find(refused), std::string::npos) << warnings;
  KxSystem::KxContainer back;
  Warnings([&] { EXPECT_TRUE(KxJSONTest::ReadContainer(text, back)) << text; });
  EXPECT_FALSE(back.HasData("bad_mc") || back.HasData("bad_graph") || back.HasData("bad_mcs"));
  EXPECT_EQ(back.GetData<int>("kept"), 1);
  std::vector<unsigned> runAtoms;
  // The entries are walked directly because there are several under the tag, and the type is
  // asserted before the static_cast, which would be undefined for an entry of another type.
  for (KxSystem::KxBaseData* entry : back.GetImpl()->GetEntries())
    if (entry->GetTag() == KxSystem::KxGetTag("run")) {
      ASSERT_EQ(entry->GetType(), KxSystem::KxTypeId<KxMol>()) << text;
      runAtoms.push_back(static_cast<KxSystem::KxBaseDataT<KxMol>*>(entry)->GetValue()->NumAtoms());
    }
  EXPECT_EQ(runAtoms, (std::vector<unsigned>{3, 3})) << text;

  // With dimension 3 the conversion also tries to derive stereo from these coordinates before the
  // writer refuses them, so the warnings are captured but not compared.
  Warnings([&] { EXPECT_EQ(KxMolToJSON(*mol, KxSystem::KxJSONDefaultFlags), ""); });

  char path[] = "/tmp/kx_mol_json_nan_XXXXXX.json";
  // The 5 is the length of ".json", which mkstemps keeps after the replaced letters. The suffix
  // matters: no format is set on the stream, so open has to find it from the name.
  const int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  // Written by hand, as the writer refuses such a molecule. The parser lets the bare NaN through,
  // and it is the reader that rejects it, which is why the warning can name the coordinate and the
  // title.
  const std::string file = R"({"type":"mol","version":"0.91","title":"nan","atoms":[{}],)"
                           R"("conformers":[{"dimension":3,"coords":[[NaN,0,1]]}]})"
                           "\n" +
                           KxWriteGraphMolJSONText(*good, KxSystem::KxJSONDefaultFlags) + "\n";
  ASSERT_EQ(write(fd, file.data(), file.size()), ssize_t(file.size()));
  close(fd);
  kxmolistream in;
  ASSERT_TRUE(in.open(path));
  KxDefaultMol read;
  // The refused document is skipped, and the read goes on with the next.
  warnings = Warnings([&] { EXPECT_TRUE(KxReadMolecule(in, read)); });
  // The refused document has one atom and the good one three, so this count proves which of them
  // was read.
  EXPECT_EQ(read.NumAtoms(), 3u);
  EXPECT_NE(warnings.find("coords[0][0], a coordinate of atom 0, is not finite as a float (NaN)"), std::string::npos)
      << warnings;
  EXPECT_NE(warnings.find("Unable to read the JSON document \"nan\" from \"" + std::string(path) + "\""),
            std::string::npos)
      << warnings;
  EXPECT_FALSE(KxReadMolecule(in, read));
  std::remove(path);
}

// The layout is turned into a std::string because comparing char pointers would compare addresses.
// Any other word, "joined" here, puts the documents next to each other with nothing between.
std::string TwoDocuments(const std::string& first, const std::string& second, const char* layout) {
  if (std::string(layout) == "array") return "[" + first + ",\n" + second + "]";
  if (std::string(layout) == "lines") return first + "\n" + second + "\n";
  return first + second;
}

// Runs each layout through a graph molecule and a multi-conformer molecule, which enter by
// different registered readers. Both must give the two documents in order and then end.
TEST(MolJSONEntry, StreamsOfSeveralDocuments) {
  KxGraphMol a, b;
  Ethanol(*a);
  a->SetTitle("one");
  Ethanol(*b);
  // The extra, unbonded atom makes four, so the second document can be told from the first by its
  // size as well as its title.
  b->NewAtom(17u);
  b->SetTitle("two");
  const std::string first = KxWriteGraphMolJSONText(*a, KxSystem::KxJSONDefaultFlags);
  const std::string second = KxWriteGraphMolJSONText(*b, KxSystem::KxJSONDefaultFlags);
  for (const char* layout : {"joined", "lines", "array"}) {
    const std::string text = TwoDocuments(first, second, layout);
    kxmolistream graphs;
    graphs.SetFormat(KxFormat::JSON);
    ASSERT_TRUE(graphs.openstring(text));
    KxDefaultMol mol;
    ASSERT_TRUE(KxReadMolecule(graphs, mol)) << layout;
    EXPECT_STREQ(mol.GetTitle(), "one");
    ASSERT_TRUE(KxReadMolecule(graphs, mol)) << layout;
    EXPECT_EQ(mol.NumAtoms(), 4u);
    // The third read has to fail in every layout: in the array one, the closing bracket left over
    // must not count as a document.
    EXPECT_FALSE(KxReadMolecule(graphs, mol)) << layout;

    kxmolistream mcs;
    mcs.SetFormat(KxFormat::JSON);
    ASSERT_TRUE(mcs.openstring(text));
    KxMol mc;
    ASSERT_TRUE(KxReadMolecule(mcs, *mc)) << layout;
    EXPECT_STREQ(mc->GetTitle(), "one");
    ASSERT_TRUE(KxReadMolecule(mcs, *mc)) << layout;
    EXPECT_STREQ(mc->GetTitle(), "two");
    EXPECT_FALSE(KxReadMolecule(mcs, *mc)) << layout;
  }
}

// A document longer than the stream's record limit is passed over without being held, said
// once, and the documents around it read; an unclosed one at the end is not held either.
TEST(MolJSONEntry, ADocumentOverTheRecordLimitIsSkipped) {
  KxGraphMol a;
  Ethanol(*a);
  const auto document = [&](const char* title) {
    a->SetTitle(title);
    return KxWriteGraphMolJSONText(*a, KxSystem::KxJSONDefaultFlags);
  };
  const std::string good1 = document("good1"), good3 = document("good3");
  // Ten bytes above the larger good document, so both fit; the title of twice the limit set next
  // puts the middle document over it whatever the rest of its text takes.
  const size_t limit = std::max(good1.size(), good3.size()) + 10;
  a->SetTitle(std::string(2 * limit, 'x').c_str());
  const std::string long2 = KxWriteGraphMolJSONText(*a, KxSystem::KxJSONDefaultFlags);
  const std::string expect = "A record of a string is longer than the limit of " + std::to_string(limit) +
                             " bytes on one record's text: it is skipped.";
  // Two inputs, each read as a graph and as a multi-conformer molecule: an overlong document
  // between good ones, and one at the end whose string and braces never close.
  for (bool multi : {false, true})
    for (const std::string& text : {good1 + "\n" + long2 + "\n" + good3 + "\n",
                                    good1 + "\n" + good3 + "\n{\"title\": \"" + std::string(2 * limit, 'y')}) {
      kxmolistream in;
      in.SetRecordLimit(limit);
      in.SetFormat(KxFormat::JSON);
      ASSERT_TRUE(in.openstring(text));
      KxDefaultMol graph;
      KxMol mc;
      std::vector<std::string> titles;
      const std::string warnings = Warnings([&] {
        // The loop stops at the first failed read, so "good3" is collected from the first input
        // only if the overlong document is passed over inside a read and not returned as a
        // failure.
        while (multi ? KxReadMolecule(in, *mc) : KxReadMolecule(in, graph))
          titles.emplace_back(multi ? mc->GetTitle() : graph.GetTitle());
      });
      EXPECT_EQ(titles, (std::vector<std::string>{"good1", "good3"})) << multi << "\n" << warnings;
      const size_t at = warnings.find(expect);
      ASSERT_NE(at, std::string::npos) << warnings;
      // Equal first and last positions mean the warning appears exactly once.
      EXPECT_EQ(at, warnings.rfind(expect)) << warnings;
      EXPECT_EQ(in.GetErrorCount(), 1u) << warnings;
    }
}

// The whole document must read, and the cut one must fail with a warning that names both the file
// and the molecule, for either kind of molecule.
TEST(MolJSONEntry, FileCutInsideTheSecondDocument) {
  KxGraphMol a;
  Ethanol(*a);
  a->SetTitle("one");
  const std::string first = KxWriteGraphMolJSONText(*a, KxSystem::KxJSONDefaultFlags);
  a->SetTitle("two");
  const std::string second = KxWriteGraphMolJSONText(*a, KxSystem::KxJSONDefaultFlags);
  // The title is written near the start of a document, so half of the text still holds it and the
  // warning can quote "two".
  const std::string cut = first + second.substr(0, second.size() / 2);
  char path[] = "/tmp/kx_mol_json_cut_XXXXXX.json";
  const int fd = mkstemps(path, 5);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, cut.data(), cut.size()), ssize_t(cut.size()));
  close(fd);
  // The file is opened afresh for each kind of molecule, so it can be removed only after the loop.
  for (bool multi : {false, true}) {
    kxmolistream in;
    ASSERT_TRUE(in.open(path));
    EXPECT_EQ(in.GetFormat(), unsigned(KxFormat::JSON));
    KxDefaultMol graph;
    KxMol mc;
    EXPECT_TRUE(multi ? KxReadMolecule(in, *mc) : KxReadMolecule(in, graph));
    const std::string warnings =
        Warnings([&] { EXPECT_FALSE(multi ? KxReadMolecule(in, *mc) : KxReadMolecule(in, graph)); });
    EXPECT_NE(warnings.find(path), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\"two\""), std::string::npos) << warnings;
  }
  std::remove(path);
}

// A file of several molecules is JSON Lines: each document, as the writer gives it for the
// molecule the dispatch prepared, on a line of its own, which a JSON parser takes alone.
TEST(MolJSONEntry, StreamWritesOneDocumentPerLine) {
  kxmolostream out;
  out.SetFormat(KxFormat::JSON);
  ASSERT_TRUE(out.openstring());
  KxDefaultMol graph;
  Ethanol(graph);
  KxMol mc;
  Ethanol(*mc);
  EXPECT_EQ(KxWriteMoleculeByFormat(out, graph), unsigned(KxWriteStatus::Written));
  EXPECT_EQ(KxWriteMolecule(out, *mc), unsigned(KxWriteStatus::Written));
  const std::string text = out.GetString();
  // The expected text is made after the writes, from the molecules as the dispatch left them,
  // since it may have changed what the writer sees.
  EXPECT_EQ(text, KxWriteGraphMolJSONText(graph, KxSystem::KxJSONDefaultFlags) + "\n" +
                      KxWriteMCMolJSONText(*mc, KxSystem::KxJSONDefaultFlags) + "\n");
  size_t lines = 0;
  // Each pass parses the text up to the next line feed, without it. A last line lacking its line
  // feed would not be counted, so the final count of 2 also checks that both documents end in one.
  for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1, ++lines) {
    KxSystem::KxJSONDocument document;
    EXPECT_TRUE(KxSystem::KxParseJSONDocument(document, text.substr(at, end - at).c_str())) << lines;
  }
  EXPECT_EQ(lines, 2u);
}

// Takes a molecule to text and back through the data-flow functions: stereo is found from the
// coordinates, survives the read, and a second conversion gives the same text.
TEST(MolJSONEntry, DataFlowConversions) {
  // A 3D centre with four different neighbours and no stereo recorded.
  KxMol mol;
  KxAtomBase* c = mol->NewAtom(6u);
  KxAtomBase* nbrs[] = {mol->NewAtom(9u), mol->NewAtom(17u), mol->NewAtom(35u), mol->NewAtom(1u)};
  for (KxAtomBase* n : nbrs) mol->NewBond(c, n, 1);
  // The centre is at the origin and the neighbours sit on alternate corners of a cube, such as (1,
  // 1, 1) and (-1, -1, 1), which is a regular tetrahedron.
  const float xyz[] = {0, 0, 0, 1, 1, 1, -1, -1, 1, -1, 1, -1, 1, -1, -1};
  mol->SetCoords(xyz);
  mol->SetDimension(3);
  const std::string text = KxMolToJSON(*mol, KxSystem::KxJSONDefaultFlags);
  EXPECT_NE(text.find(R"("stereo":")"), std::string::npos) << text;
  // KxMolToJSON prepares its argument in place, so the stereo is now recorded on the caller's atom
  // too, not just in the text.
  EXPECT_TRUE(c->HasStereoSpecified(KxStereoTetra));

  KxMol back;
  // An atom left from before the read: the conversion clears the molecule first, so the count
  // below is 5 and not 6.
  back->NewAtom(6u);
  ASSERT_TRUE(KxMolFromJSON(*back, text));
  EXPECT_EQ(back->NumAtoms(), 5u);
  EXPECT_TRUE(back->IsPerceived(KxPerceivedRings));
  EXPECT_TRUE(AtomList(*back)[0]->HasStereoSpecified(KxStereoTetra));
  EXPECT_EQ(KxMolToJSON(*back, KxSystem::KxJSONDefaultFlags), text);
  // The clearing comes before the text is looked at, so a failed read loses the old contents and
  // leaves an empty molecule.
  Warnings([&] { EXPECT_FALSE(KxMolFromJSONText(*back, "{")); });
  EXPECT_EQ(back->NumAtoms(), 0u);
}

}  // namespace mol_json_entry_test
