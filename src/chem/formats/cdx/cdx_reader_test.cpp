// The CDX reader on documents assembled item by item: the document levels, nodes and their
// properties, nickname expansion, bond orders and marks, stereo, and damaged or hostile input.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/formats/cdx/cdx_items.h"
#include "chem/formats/cdx/cdx_test_util.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/record_tokenizer.h"
#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "chem/model/model_tags.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/cip_tree.h"
#include "platform/memory_stream.h"

namespace KxChem {
namespace {

using namespace cdx_test;

// "C3 O1- 13C0 | 1-2:1w" : per atom its symbol ("*" for 0), isotope, implicit hydrogens and
// charge sign; per bond its 1-based ends, order, and h, w or e for hash, wedge, double-either.
std::string Describe(const KxMolBase& mol) {
  std::string text;
  for (KxAtomBase* a : Atoms(mol)) {
    if (!text.empty()) text += ' ';
    if (a->GetIsotope()) text += std::to_string(a->GetIsotope());
    text += a->GetAtomicNum() ? KxGetAtomicSymbol(a->GetAtomicNum()) : "*";
    text += std::to_string(a->GetImplicitHCount());
    if (a->GetFormalCharge()) text += a->GetFormalCharge() > 0 ? "+" : "-";
  }
  text += " |";
  for (KxBondBase* b : Bonds(mol)) {
    text += ' ' + std::to_string(b->GetBgnIdx() + 1) + '-' + std::to_string(b->GetEndIdx() + 1) + ':' +
            std::to_string(b->GetOrder());
    const unsigned mark = b->GetData<unsigned>(KxTagBondMark);
    if (mark) text += mark == KxBondMarkHash ? "h" : mark == KxBondMarkWedge ? "w" : mark == KxBondMarkDoubleEither ? "e" : "?";
  }
  return text;
}

std::string ReadAndDescribe(const std::string& bytes, unsigned flavor = 0x4001) {
  KxDefaultMol mol;
  Read r = ReadCDX(mol, bytes, flavor);
  EXPECT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(r.messages, "");
  return Describe(mol);
}

// Methanol in the writer's layout: no document object, page and fragment.
std::string Methanol() { return Doc().PageFragment().Atom(1, 0, 0, 8).Atom(2, 30, 0).Bond(3, 1, 2).Close().bytes; }

TEST(CDXReader, DocumentLevels) {
  EXPECT_EQ(ReadAndDescribe(Methanol()), "O1 C3 | 1-2:1");
  // With the document object the same items read the same; its closing tag ends the document.
  const std::string withDocument =
      Doc().Open(KxCDXTag::Document, 0).PageFragment().Atom(1, 0, 0, 8).Atom(2, 30, 0).Bond(3, 1, 2).Close().bytes;
  EXPECT_EQ(ReadAndDescribe(withDocument), "O1 C3 | 1-2:1");
  // Groups and unknown objects at the document level are containers too.
  const std::string nested = Doc()
                                 .Open(0x8020, 5)
                                 .Open(KxCDXTag::Group, 6)
                                 .Open(KxCDXTag::Fragment, 7)
                                 .Atom(1, 0, 0, 7)
                                 .End(4)
                                 .bytes;
  EXPECT_EQ(ReadAndDescribe(nested), "N3 |");
  // A fragment directly at the document level gives no atoms.
  EXPECT_EQ(ReadAndDescribe(Doc().Open(KxCDXTag::Fragment, 1).Atom(2, 0, 0).End(2).bytes), " |");
  // Text objects in a fragment and unknown properties are skipped whole.
  const std::string skipped = Doc()
                                  .Prop(0x0100, "abc")
                                  .PageFragment()
                                  .Open(KxCDXTag::Text, 9)
                                  .Prop(0x0700, Text("label", 1))
                                  .End()
                                  .Atom(1, 0, 0, 9)
                                  .Close()
                                  .bytes;
  EXPECT_EQ(ReadAndDescribe(skipped), "F1 |");
}

TEST(CDXReader, TitleAndCoordinates) {
  KxDefaultMol mol;
  const std::string doc = Doc()
                              .LongProp(KxCDXTag::Name, Text("methanol", 2))
                              .PageFragment()
                              .Atom(1, 0, 0, 8)
                              .Atom(2, 30, 15)
                              .Bond(3, 1, 2)
                              .Close()
                              .bytes;
  Read r = ReadCDX(mol, doc);
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_STREQ(mol.GetTitle(), "methanol");
  EXPECT_EQ(mol.GetDimension(), 2u);
  // 30 points are 1.54 units; y is mirrored about its mean (the page's y points down).
  const std::vector<float> o = Coords(mol, Atoms(mol)[0]);
  const std::vector<float> c = Coords(mol, Atoms(mol)[1]);
  EXPECT_NEAR(o[0], 0, 1e-6);
  EXPECT_NEAR(c[0], 1.54, 1e-6);
  EXPECT_NEAR(o[1] - c[1], 0.77, 1e-6);
  EXPECT_NEAR(o[1] + c[1], 0.77, 1e-6);

  // 3D positions are in 1/65536 units; the molecule is 3D.
  KxDefaultMol mol3;
  const std::string doc3 = Doc()
                               .PageFragment()
                               .Open(KxCDXTag::Node, 1)
                               .Prop(KxCDXTag::Position3D, I32(65536) + I32(-131072) + I32(32768))
                               .End()
                               .Close()
                               .bytes;
  ASSERT_TRUE(ReadCDX(mol3, doc3).ok);
  EXPECT_EQ(mol3.GetDimension(), 3u);
  EXPECT_EQ(Coords(mol3, Atoms(mol3)[0]), (std::vector<float>{1, -2, 0.5}));
}

// One node with the given properties after its 2D position, read alone.
std::string Node(const std::string& properties) {
  Doc d;
  d.PageFragment().Open(KxCDXTag::Node, 1).Prop(KxCDXTag::Position2D, Point(0, 0)).Raw(properties).End().Close();
  return d.bytes;
}

std::string P(uint16_t tag, const std::string& value) { return U16(tag) + U16(static_cast<unsigned>(value.size())) + value; }

TEST(CDXReader, NodeProperties) {
  struct Case {
    std::string properties;
    const char* expected;
  } cases[] = {
      {"", "C4 |"},                                                        // carbon by default
      {P(KxCDXTag::Element, U16(7)), "N3 |"},                              // element
      {P(KxCDXTag::Element, U16(0xFFFF)), "C4 |"},                         // negative element ignored
      {P(KxCDXTag::Element, U16(7)) + P(KxCDXTag::Charge, U8(1)), "N4+ |"},  // charge
      {P(KxCDXTag::Charge, U8(-1)), "C3- |"},
      {P(KxCDXTag::Isotope, U16(13)), "13C4 |"},
      {P(KxCDXTag::Isotope, U16(0xFFFF)), "C4 |"},                         // no negative mass number
      {P(KxCDXTag::NodeType, U16(4)), "*0 |"},                             // nickname, not expanded
      {P(KxCDXTag::NodeType, U16(1)), "C4 |"},
      {P(KxCDXTag::NumHydrogens, U16(0)), "C0 |"},                         // given count 0
      {P(KxCDXTag::NumHydrogens, U16(2)), "C2 |"},
      {P(KxCDXTag::NumHydrogens, U16(300)), "C255 |"},                     // kept within the count's range
      {P(KxCDXTag::ElementList, U16(2) + U16(7) + U16(8)) + P(KxCDXTag::Element, U16(8)), "O2 |"},
      {P(KxCDXTag::ElementList, U16(0xFFFE) + U16(7) + U16(8)) + P(KxCDXTag::Element, U16(8)), "O2 |"},
      // An element list longer than its property is skipped by the property's length.
      {P(KxCDXTag::ElementList, U16(40) + U16(7)) + P(KxCDXTag::Element, U16(8)), "O2 |"},
      // A second position is skipped and the items stay in step.
      {P(KxCDXTag::Position2D, Point(50, 50)) + P(KxCDXTag::Element, U16(16)), "S2 |"},
      // A fixed-size value longer than its size: the prefix counts, the rest is skipped.
      {P(KxCDXTag::Element, U16(7) + "junk") + P(KxCDXTag::Charge, U8(1)), "N4+ |"},
      // One shorter than its size is skipped whole.
      {P(KxCDXTag::Element, U8(7)) + P(KxCDXTag::Charge, U8(1)), "C3+ |"},
      {U16(KxCDXTag::Element) + U16(0xFFFF) + U32(2) + U16(17), "Cl1 |"},  // 32-bit length
      {P(KxCDXTag::Geometry, U8(1)) + P(0x0501, "xyz") + P(KxCDXTag::Element, U16(35)), "Br1 |"},
      // Hydrogens drawn as a dot (wedge) or dash (hash) are atoms with a marked bond.
      {P(KxCDXTag::HDot, ""), "C3 H0 | 1-2:1w"},
      {P(KxCDXTag::HDash, ""), "C3 H0 | 1-2:1h"},
      // Objects of a node other than fragments and texts are skipped.
      {U16(0x8010) + I32(50) + P(KxCDXTag::Element, U16(7)) + U16(0) + P(KxCDXTag::Element, U16(8)), "O2 |"},
  };
  for (const Case& c : cases) EXPECT_EQ(ReadAndDescribe(Node(c.properties)), c.expected);
}

TEST(CDXReader, NodeDataKept) {
  KxDefaultMol mol;
  const std::string props = P(KxCDXTag::NumHydrogens, U16(2)) + P(KxCDXTag::AtomNumber, Text("12", 1)) +
                            P(KxCDXTag::ShowQuery, U8(1)) + P(KxCDXTag::ShowStereo, U8(0)) +
                            P(KxCDXTag::ShowAtomNumber, U8(5));
  ASSERT_TRUE(ReadCDX(mol, Node(props)).ok);
  KxAtomBase* atom = Atoms(mol)[0];
  EXPECT_EQ(atom->GetData<unsigned short>("CDXAtomNumHydrogens"), 2);
  EXPECT_EQ(atom->FindEntry(KxSystem::KxGetTag("CDXAtomNumHydrogens"))->GetType(), 0x27a436e00eeca194ULL);
  EXPECT_EQ(atom->GetIntType(), 2);
  EXPECT_EQ(atom->GetData<std::string>("CDX Atom Number"), "12");
  EXPECT_TRUE(atom->GetData<bool>("CDX Show Query"));
  EXPECT_TRUE(atom->HasData("CDX Show Stereo"));
  EXPECT_FALSE(atom->GetData<bool>("CDX Show Stereo"));
  EXPECT_TRUE(atom->GetData<bool>("CDX Show Atom Number"));
  // A node without a count keeps int type -1; a count of 0 sets no data.
  KxDefaultMol plain, zero;
  ASSERT_TRUE(ReadCDX(plain, Node("")).ok);
  EXPECT_EQ(Atoms(plain)[0]->GetIntType(), -1);
  ASSERT_TRUE(ReadCDX(zero, Node(P(KxCDXTag::NumHydrogens, U16(0)))).ok);
  EXPECT_EQ(Atoms(zero)[0]->GetIntType(), 0);
  EXPECT_FALSE(Atoms(zero)[0]->HasData("CDXAtomNumHydrogens"));
}

TEST(CDXReader, BondsBeforeTheirNodes) {
  // Atoms made for a bond keep the default int type: no hydrogens by valence unless the node
  // gives a count.
  const std::string doc = Doc()
                              .PageFragment()
                              .Bond(10, 1, 2)
                              .Atom(1, 0, 0, 8)
                              .Open(KxCDXTag::Node, 2)
                              .Prop(KxCDXTag::NumHydrogens, U16(3))
                              .End()
                              .Close()
                              .bytes;
  EXPECT_EQ(ReadAndDescribe(doc), "O0 C3 | 1-2:1");
}

TEST(CDXReader, BondOrdersAndMarks) {
  struct Case {
    unsigned order, display;
    const char* expected;
  } cases[] = {
      {0x0001, 0, "C3 C3 | 1-2:1"},   {0x0002, 0, "C2 C2 | 1-2:2"},   {0x0004, 0, "C1 C1 | 1-2:3"},
      {0x0008, 0, "C0 C0 | 1-2:4"},   {0x0010, 0, "C3 C3 | 1-2:1"},   {0x0006, 0, "C1 C1 | 1-2:3"},
      {0x0001, 1, "C3 C3 | 1-2:1"},   {0x0001, 2, "C3 C3 | 1-2:1h"},  {0x0001, 3, "C3 C3 | 1-2:1h"},
      {0x0001, 4, "C3 C3 | 2-1:1h"},  {0x0001, 5, "C3 C3 | 1-2:1"},   {0x0001, 6, "C3 C3 | 1-2:1w"},
      {0x0001, 7, "C3 C3 | 2-1:1w"},  {0x0001, 8, "C3 C3 | 1-2:1"},   {0x0002, 8, "C2 C2 | 1-2:2e"},
      {0x0001, 9, "C3 C3 | 1-2:1w"},  {0x0001, 10, "C3 C3 | 2-1:1w"}, {0x0001, 11, "C3 C3 | 1-2:1w"},
      {0x0001, 12, "C3 C3 | 2-1:1w"}, {0x0001, 13, "C3 C3 | 1-2:1"},
  };
  for (const Case& c : cases) {
    const std::string doc = Doc().PageFragment().Atom(1, 0, 0).Atom(2, 30, 0).Bond(3, 1, 2, c.order, c.display).Close().bytes;
    EXPECT_EQ(ReadAndDescribe(doc), c.expected) << c.order << " " << c.display;
  }
}

// Benzene with every bond given as aromatic: the Kekulé step gives alternating orders.
TEST(CDXReader, AromaticBondsKekulized) {
  for (unsigned flags : {0x0080u, 0x0100u}) {
    Doc d;
    d.PageFragment();
    for (int i = 0; i < 6; ++i) d.Atom(i + 1, 30 * std::cos(i * M_PI / 3), 30 * std::sin(i * M_PI / 3));
    for (int i = 0; i < 6; ++i) d.Bond(10 + i, i + 1, (i + 1) % 6 + 1, flags);
    KxDefaultMol mol;
    ASSERT_TRUE(ReadCDX(mol, d.Close().bytes).ok);
    unsigned doubles = 0;
    for (KxBondBase* b : Bonds(mol)) doubles += b->GetOrder() == 2;
    EXPECT_EQ(doubles, 3u) << Describe(mol);
    for (KxAtomBase* a : Atoms(mol)) EXPECT_EQ(a->GetImplicitHCount(), 1u);
    EXPECT_TRUE(Atoms(mol)[0]->IsInRing());
  }
}

TEST(CDXReader, RepeatedAndDegenerateBonds) {
  const std::string doc = Doc()
                              .PageFragment()
                              .Atom(1, 0, 0)
                              .Atom(2, 30, 0)
                              .Atom(4, 60, 0)
                              .Bond(3, 1, 2)
                              .Bond(3, 2, 4)  // a repeated id adds nothing
                              .Open(KxCDXTag::Bond, 5)
                              .Prop(KxCDXTag::Begin, I32(2))
                              .Prop(KxCDXTag::Begin, I32(1))  // a second begin is ignored
                              .Prop(KxCDXTag::EndNode, I32(4))
                              .End()
                              .Bond(6, 4, 4)      // joins an atom to itself
                              .Bond(7, 2, 1, 2)   // repeats bond 3
                              .Open(KxCDXTag::Bond, 8)
                              .Prop(KxCDXTag::Begin, I32(1))  // no end: no bond
                              .End()
                              .Close()
                              .bytes;
  KxDefaultMol mol;
  Read r = ReadCDX(mol, doc);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(Describe(mol), "C3 C2 C3 | 1-2:1 2-3:1");
  EXPECT_EQ(r.messages, "Warning: Ignored CDX bond joining an atom to itself or repeating an earlier bond\n");
}

// A nickname node whose fragment has an external connection point: joined in place of the node.
std::string Nickname(bool withConnectionPoint) {
  Doc d;
  d.PageFragment().Atom(1, 0, 0);
  d.Open(KxCDXTag::Node, 2).Prop(KxCDXTag::Position2D, Point(30, 0)).Prop(KxCDXTag::NodeType, U16(4));
  d.Open(KxCDXTag::Fragment, 20);
  if (withConnectionPoint) d.Open(KxCDXTag::Node, 21).Prop(KxCDXTag::NodeType, U16(12)).End();
  d.Open(KxCDXTag::Node, 22).Prop(KxCDXTag::Element, U16(8)).End();  // takes the node's position
  d.Open(KxCDXTag::Node, 24).Prop(KxCDXTag::Position2D, Point(60, 0)).End();
  if (withConnectionPoint) d.Bond(23, 21, 22);
  d.Bond(25, 22, 24);
  d.End(2);  // fragment, node
  d.Bond(3, 1, 2);
  return d.Close().bytes;
}

TEST(CDXReader, ExpandedNickname) {
  KxDefaultMol mol;
  Read r = ReadCDX(mol, Nickname(true));
  ASSERT_TRUE(r.ok) << r.messages;
  EXPECT_EQ(Describe(mol), "C3 O0 C3 | 2-3:1 1-2:1");
  EXPECT_NEAR(Coords(mol, Atoms(mol)[1])[0], 1.54, 1e-6);
  // Without the flavour bit the nickname stays an atom of atomic number 0 beside its fragment.
  EXPECT_EQ(ReadAndDescribe(Nickname(true), 0x4000), "C3 *0 *0 O0 C3 | 3-4:1 4-5:1 1-2:1");
  // Without a connection point nothing is joined and the outer bond ends on the nickname.
  EXPECT_EQ(ReadAndDescribe(Nickname(false)), "C3 *0 O1 C3 | 3-4:1 1-2:1");
}

// Trans-but-2-ene drawn flat; display and CIP properties on its double bond and atoms.
std::string Butene(unsigned display, const std::string& cipOnFirst = "") {
  Doc d;
  d.PageFragment();
  d.Open(KxCDXTag::Node, 1).Prop(KxCDXTag::Position2D, Point(0, 0)).Raw(cipOnFirst).End();
  d.Atom(2, 30, 0).Atom(3, 45, 26).Atom(4, 75, 26);
  d.Bond(5, 1, 2).Bond(6, 2, 3, 2, display).Bond(7, 3, 4);
  return d.Close().bytes;
}

TEST(CDXReader, CisTransFromTheDrawing) {
  KxDefaultMol trans, wavy, cip;
  ASSERT_TRUE(ReadCDX(trans, Butene(0)).ok);
  ASSERT_TRUE(ReadCDX(wavy, Butene(8)).ok);
  ASSERT_TRUE(ReadCDX(cip, Butene(0, P(KxCDXTag::CIPStereo, U8(2)))).ok);
  const std::vector<KxAtomBase*> a = Atoms(trans);
  EXPECT_EQ(Bonds(trans)[1]->GetStereo({a[0], a[3]}, KxStereoCisTrans), KxStereoTrans);
  // A wavy double bond is "either"; any CIP mark in the document stops cis/trans perception.
  EXPECT_EQ(Bonds(wavy)[1]->GetData<unsigned>(KxTagBondMark), KxBondMarkDoubleEither);
  EXPECT_FALSE(Bonds(wavy)[1]->HasStereoSpecified(KxStereoCisTrans));
  EXPECT_FALSE(Bonds(cip)[1]->HasStereoSpecified(KxStereoCisTrans));
  EXPECT_FALSE(Atoms(cip)[0]->HasData("CDX_CIP_Stereo"));
}

TEST(CDXReader, CIPMarksAndWedges) {
  // CHFClBr: the centre with a CIP mark gets that configuration; a wedge gives stereo too.
  for (unsigned mark : {2u, 3u}) {
    Doc d;
    d.PageFragment().Open(KxCDXTag::Node, 1).Prop(KxCDXTag::Position2D, Point(0, 0)).Prop(KxCDXTag::CIPStereo, U8(mark)).End();
    d.Atom(2, 30, 0, 9).Atom(3, -15, 26, 17).Atom(4, -15, -26, 35);
    d.Bond(5, 1, 2).Bond(6, 1, 3).Bond(7, 1, 4);
    KxDefaultMol mol;
    ASSERT_TRUE(ReadCDX(mol, d.Close().bytes).ok);
    EXPECT_EQ(KxGetCIPStereo(mol, *Atoms(mol)[0]), mark == 2 ? 2u : 1u);
  }
  Doc d;
  d.PageFragment().Atom(1, 0, 0).Atom(2, 30, 0, 9).Atom(3, -15, 26, 17).Atom(4, -15, -26, 35);
  d.Bond(5, 1, 2, 1, 6).Bond(6, 1, 3).Bond(7, 1, 4);
  KxDefaultMol wedged;
  ASSERT_TRUE(ReadCDX(wedged, d.Close().bytes).ok);
  EXPECT_TRUE(Atoms(wedged)[0]->HasStereoSpecified(KxStereoTetra));
}

// Groups nested to the given depth around a fragment with one atom: the node's depth is
// levels + 2.
std::string Nested(unsigned levels, uint16_t tag = KxCDXTag::Group) {
  Doc d;
  for (unsigned i = 0; i < levels; ++i) d.Open(tag, static_cast<int32_t>(i));
  d.Open(KxCDXTag::Fragment, -1).Atom(-2, 0, 0).End();
  return d.End(levels + 1).bytes;
}

TEST(CDXReader, NestingDepth) {
  EXPECT_EQ(ReadAndDescribe(Nested(62)), "C4 |");
  KxDefaultMol mol;
  Read r = ReadCDX(mol, Nested(63));
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.messages.find("Error: ReadCDX failed at position: "), std::string::npos) << r.messages;
  // Objects that are skipped are counted, not followed: any depth is refused without recursion.
  Doc deep;
  deep.PageFragment().Open(KxCDXTag::Node, 1);
  for (int i = 0; i < 100000; ++i) deep.Open(0x8010, i);
  KxDefaultMol deepMol;
  r = ReadCDX(deepMol, deep.bytes);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.messages.find("Error: ReadCDX failed at position: "), std::string::npos) << r.messages;
}

TEST(CDXReader, DamagedInput) {
  struct Case {
    std::string bytes;
    bool ok;
    const char* messages;
    const char* atoms;
  } cases[] = {
      {std::string("VjCD0100\x04\x03", 10), false, "", " |"},
      {"XjCD0100" + std::string(20, '\0') + U16(0), false, "Warning: Incorrect CDX file magic number\n", " |"},
      // Input that ends between items at the top level reads as far as it goes.
      {Doc().PageFragment().Atom(1, 0, 0).End(2).bytes, true, "Warning: Error: ReadData failed at position: 64\n", "C4 |"},
      // Input that ends inside an object fails, leaving what was read.
      {Doc().PageFragment().Atom(1, 0, 0).bytes, false, "Warning: Error: ReadData failed at position: 60\n", "C0 |"},
      {Doc().PageFragment().Open(KxCDXTag::Node, 1).Raw(U16(KxCDXTag::Element)).bytes, false,
       "Warning: Error: ReadData failed at position: 48\n", "C0 |"},
      // A length beyond the input fails when the bytes run out, not by allocating it.
      {Doc().LongProp(KxCDXTag::Name, "").bytes.substr(0, 32) + U32(0xFFFFFFF0) + Text("t"), false,
       "Warning: Error: ReadData failed at position: 38\n", " |"},
      {Doc().Raw(U16(0x0100) + U16(0xFFFF) + U32(0xFFFFFFF0) + "abc").bytes, false,
       "Warning: Error: ReadCDX failed at position: 36\n", " |"},
      {Doc().PageFragment().Open(KxCDXTag::Node, 1).Raw(U16(KxCDXTag::AtomNumber) + U16(0xFFFF) + U32(0xFFFFFFF0) + Text("1")).bytes,
       false, "Warning: Error: ReadData failed at position: 56\n", "C0 |"},
  };
  for (const Case& c : cases) {
    KxDefaultMol mol;
    Read r = ReadCDX(mol, c.bytes);
    EXPECT_EQ(r.ok, c.ok) << r.messages;
    EXPECT_EQ(r.messages, c.messages);
    EXPECT_EQ(Describe(mol), c.atoms);
  }
  // Another version is warned about and read.
  KxDefaultMol other;
  Read r = ReadCDX(other, Doc("0200").PageFragment().Atom(1, 0, 0).Close().bytes);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.messages, "Warning: Unrecognized CDX file version number\n\n");
}

TEST(CDXReader, StreamOfDocuments) {
  // Documents one after another, each read by one call; at the end false without a message.
  kxmolistream in;
  ASSERT_TRUE(in.SetFormat(KxFormat::CDX));
  const std::string second = Doc().Prop(KxCDXTag::Name, Text("two")).PageFragment().Atom(1, 0, 0, 7).Close().bytes;
  ASSERT_TRUE(in.openstring(Methanol() + second));
  KxDefaultMol mol;
  testing::internal::CaptureStderr();
  ASSERT_TRUE(KxReadMolecule(in, mol));
  EXPECT_EQ(Describe(mol), "O1 C3 | 1-2:1");
  ASSERT_TRUE(KxReadMolecule(in, mol));
  EXPECT_EQ(Describe(mol), "N3 |");
  EXPECT_STREQ(mol.GetTitle(), "two");
  EXPECT_FALSE(KxReadMolecule(in, mol));
  EXPECT_FALSE(KxReadCDXFile(in, mol, 0x4001));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

std::vector<std::string> Split(const std::string& bytes) {
  KxPlatform::kxisstream in;
  EXPECT_TRUE(in.open(bytes));
  std::vector<std::string> records;
  for (std::string record; in.peek() >= 0 && KxReadCDXRecord(in, record);) records.push_back(record);
  return records;
}

TEST(CDXRecords, SplitAndTitle) {
  const std::string titled = Doc().Prop(KxCDXTag::Name, Text("two", 1)).PageFragment().Atom(1, 0, 0, 7).Close().bytes;
  EXPECT_EQ(Split(Methanol() + titled), (std::vector<std::string>{Methanol(), titled}));
  // A document object closes at level 1; the input ending there completes the document.
  const std::string longTitle(70000, 'x');
  const std::string withDocument = Doc().Open(KxCDXTag::Document, 0).LongProp(KxCDXTag::Name, Text(longTitle)).End().bytes;
  EXPECT_EQ(Split(withDocument), std::vector<std::string>{withDocument});
  // Any depth is split by counting; a truncated document is no record.
  const std::string deep = Nested(5000, 0x8010);
  EXPECT_EQ(Split(deep), std::vector<std::string>{deep});
  EXPECT_EQ(Split(Methanol().substr(0, 50)), std::vector<std::string>{});
  EXPECT_EQ(Split(Doc().Raw(U16(0x0100) + U16(0xFFFF) + U32(0xFFFFFFF0)).bytes), std::vector<std::string>{});

  struct Case {
    std::string bytes;
    bool ok;
    std::string title;
  } cases[] = {
      {titled, true, "two"},
      {withDocument, true, longTitle},
      {Methanol(), true, ""},
      // A property that cannot be skipped ends the scan with the title found so far.
      {Doc().Prop(KxCDXTag::Name, Text("one")).Raw(U16(0x0100) + U16(50) + "ab").bytes, true, "one"},
      {Doc().Raw(U16(KxCDXTag::Name) + U16(10) + Text("ab")).bytes, false, ""},
      {"VjCD", false, ""},
  };
  for (const Case& c : cases) {
    KxPlatform::kxisstream in;
    ASSERT_TRUE(in.open(c.bytes));
    std::string title;
    testing::internal::CaptureStderr();
    EXPECT_EQ(KxReadCDXTitle(in, title), c.ok);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(title, c.title);
  }
  // The tokenizer of the molecule streams uses both.
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(KxFormat::CDX, 0));
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open(Methanol() + titled));
  std::unique_ptr<std::string> first(tokenizer->NextRecord(in)), next(tokenizer->NextRecord(in)),
      none(tokenizer->NextRecord(in));
  ASSERT_TRUE(first && next);
  EXPECT_FALSE(none);
  EXPECT_EQ(tokenizer->GetTitle(*next), "two");
}

}  // namespace
}  // namespace KxChem
