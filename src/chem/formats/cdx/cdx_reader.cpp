// Reading one CDX document into a molecule: containers hold fragments, fragments hold nodes
// (atoms) and bonds; nickname nodes may hold fragments of their own that are joined in place
// of the node through its external connection point.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/formats/cdx/cdx_items.h"
#include "chem/formats/mdl/mdl_stereo_from_marks.h"
#include "chem/formats/mdl/mdl_valence.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/kekule.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/rings.h"
#include "chem/perception/stereo_from_3d.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxPlatform::kxistream;
using KxSystem::KxIter;

namespace {

// Bond codes of the reader, turned into orders by KxKekulize.
constexpr int kSingle = 1, kDouble = 2, kAromatic = KxCDXBondAromatic;
// The int type of a node atom that was given no hydrogen count.
constexpr int kNoHydrogenCount = -1;
constexpr unsigned kMaxImplicitH = 255;

// Looked up once and then reused. The data under this tag is scratch: ReadNodeProperty sets it and
// Finalize turns it into stereo and deletes it.
unsigned CIPTag() {
  static const unsigned tag = KxSystem::KxGetTag("CDX_CIP_Stereo");
  return tag;
}

// The state of one document read.
struct CDXReadContext {
  CDXReadContext(kxistream& stream, KxMolBase& molecule, unsigned flavour)
      : in(stream), mol(molecule), flavor(flavour) {}

  kxistream& in;
  KxMolBase& mol;
  unsigned flavor;
  // Node id to its atom. A bond may name a node before that node is read, so an entry can exist
  // ahead of its node object. The atoms belong to the molecule.
  std::map<int32_t, KxAtomBase*> nodes;
  // Ids of the bond objects met so far, whether or not a bond was made from them.
  std::set<int32_t> bonds;
  // The nodes whose contained fragments are being read, innermost last.
  std::vector<KxAtomBase*> nodeStack;
  // Expanded node atom -> the external connection point inside its fragment.
  std::map<KxAtomBase*, KxAtomBase*> connections;
  // Stays 0 until a position is read; a 3D position sets 3, and a later 2D one does not lower it.
  unsigned dimension = 0;
  // Bonds not made because they joined an atom to itself or repeated an earlier bond.
  unsigned refusedBonds = 0;
};

// Declared ahead because fragments read nodes and nodes read fragments.
bool ReadCDXFragment(CDXReadContext& ctx, unsigned depth);

// Finds or creates the atom of a node id. A new atom starts as carbon, so a node that states no
// element stays carbon. An id already known gives its atom back unchanged; the setup below is for
// an atom created by its own node object.
KxAtomBase* NodeAtom(CDXReadContext& ctx, int32_t id, bool forNode) {
  auto found = ctx.nodes.find(id);
  if (found != ctx.nodes.end()) return found->second;
  KxAtomBase* atom = ctx.mol.NewAtom(6u);
  if (!atom) return nullptr;
  ctx.nodes.emplace(id, atom);
  if (!forNode) return atom;
  atom->SetIntType(kNoHydrogenCount);
  // An atom inside an expanded nickname starts at the position of the enclosing node and keeps it
  // when it has no position of its own.
  if (!ctx.nodeStack.empty()) {
    double xyz[3] = {0, 0, 0};
    ctx.mol.GetAtomCoords(ctx.nodeStack.back(), xyz);
    ctx.mol.SetAtomCoords(atom, xyz);
  }
  return atom;
}

int32_t Signed32(const unsigned char* p) { return static_cast<int32_t>(KxCDXGet32(p)); }

bool ReadPosition(CDXReadContext& ctx, KxAtomBase& atom, const KxCDXItem& item, bool& positioned) {
  const bool is3D = item.tag == KxCDXTag::Position3D;
  // The first usable position wins and later ones are skipped. A value too short to hold the
  // coordinates leaves positioned false, so another position property can still be taken.
  if (positioned) return SkipCDXBytes(ctx.in, item.length);
  unsigned char v[12];
  bool present = false;
  if (!ReadCDXFixed(ctx.in, item.length, v, is3D ? 12 : 8, present)) return false;
  if (!present) return true;
  positioned = true;
  double xyz[3];
  if (is3D) {
    for (int i = 0; i < 3; ++i) xyz[i] = Signed32(v + 4 * i) * KxCDX3DScale;
    ctx.dimension = 3;
  } else {
    // The 2D value stores y before x. A raw 1966080 is 30 points (30 * 65536) and becomes 1.54.
    xyz[0] = Signed32(v + 4) * KxCDX2DScale;
    xyz[1] = Signed32(v) * KxCDX2DScale;
    xyz[2] = 0;
    if (ctx.dimension == 0) ctx.dimension = 2;
  }
  ctx.mol.SetAtomCoords(&atom, xyz);
  return true;
}

// A hydrogen drawn as a dot or dash on the node: an explicit atom with a wedge or hash to it.
bool AddMarkedHydrogen(CDXReadContext& ctx, KxAtomBase& atom, unsigned mark) {
  KxAtomBase* h = ctx.mol.NewAtom(1u);
  KxBondBase* bond = h ? ctx.mol.NewBond(&atom, h, 1) : nullptr;
  if (!bond) return false;
  // The int type carries the bond code that KxKekulize reads in Finalize, so bonds made here need
  // it just as drawn ones do.
  bond->SetIntType(kSingle);
  bond->SetData<unsigned>(KxTagBondMark, mark);
  return true;
}

// The element list is not kept; its elements are read within the stated length.
bool SkipElementList(CDXReadContext& ctx, uint32_t length) {
  if (length < 2) return SkipCDXBytes(ctx.in, length);
  int16_t count = 0;
  if (!ReadData(ctx.in, &count, 2, 1)) return false;
  uint32_t left = length - 2;
  // A negative count is taken by its magnitude; widening to 32 bits first lets -32768 become
  // 32768.
  uint32_t elements = static_cast<uint32_t>(count < 0 ? -static_cast<int32_t>(count) : count);
  // A count that claims more than the value holds is not followed, so reading cannot run past this
  // property into the next item.
  if (2 * elements > left) return SkipCDXBytes(ctx.in, left);
  uint16_t chunk[64];
  while (elements > 0) {
    const uint32_t n = std::min<uint32_t>(elements, 64);
    if (!ReadData(ctx.in, chunk, 2, n)) return false;
    elements -= n;
    left -= 2 * n;
  }
  return SkipCDXBytes(ctx.in, left);
}

// On success a case has consumed the property's whole stated length, which leaves the stream at
// the next tag. A new case must do the same, or the item loop in ReadCDXNode loses its place.
bool ReadNodeProperty(CDXReadContext& ctx, KxAtomBase& atom, const KxCDXItem& item, bool& positioned) {
  unsigned char v[2] = {0, 0};
  bool present = false;
  switch (item.tag) {
    case KxCDXTag::Position2D:
    case KxCDXTag::Position3D:
      return ReadPosition(ctx, atom, item, positioned);
    case KxCDXTag::NodeType:
      if (!ReadCDXFixed(ctx.in, item.length, v, 2, present)) return false;
      if (present) {
        const unsigned type = KxCDXGet16(v);
        // Filed under the innermost open nickname node, where BondEnd and Finalize look it up.
        // Outside an expanded nickname the connection point is not recorded.
        if (type == KxCDXNodeExternalConnectionPoint && !ctx.nodeStack.empty()) ctx.connections[ctx.nodeStack.back()] = &atom;
        // Properties apply in document order: this clears the atomic number, and an element
        // property that follows sets it again.
        if (type != KxCDXNodeElement) atom.SetAtomicNum(0);
      }
      return true;
    case KxCDXTag::Element:
      if (!ReadCDXFixed(ctx.in, item.length, v, 2, present)) return false;
      // Values with the top bit set are negative as 16-bit integers and leave the atomic number
      // alone.
      if (present && static_cast<int16_t>(KxCDXGet16(v)) >= 0) atom.SetAtomicNum(KxCDXGet16(v));
      return true;
    case KxCDXTag::ElementList:
      return SkipElementList(ctx, item.length);
    case KxCDXTag::Isotope:
      if (!ReadCDXFixed(ctx.in, item.length, v, 2, present)) return false;
      // A mass number of 0 or less names no isotope.
      if (present && static_cast<int16_t>(KxCDXGet16(v)) > 0) atom.SetIsotope(KxCDXGet16(v));
      return true;
    case KxCDXTag::Charge:
      if (!ReadCDXFixed(ctx.in, item.length, v, 1, present)) return false;
      if (present) atom.SetFormalCharge(static_cast<int8_t>(v[0]));
      return true;
    case KxCDXTag::NumHydrogens:
      if (!ReadCDXFixed(ctx.in, item.length, v, 2, present)) return false;
      if (present) {
        const uint16_t h = KxCDXGet16(v);
        if (h != 0) {
          // A stated 300 is stored as 255 implicit hydrogens, while the data entry and the int
          // type keep 300.
          atom.SetImplicitHCount(std::min<unsigned>(h, kMaxImplicitH));
          atom.SetData<unsigned short>("CDXAtomNumHydrogens", h);
        }
        // Set for zero as well: it replaces kNoHydrogenCount, so Finalize does not add valence
        // hydrogens to a node that states it has none.
        atom.SetIntType(h);
      }
      return true;
    case KxCDXTag::HDot:
    case KxCDXTag::HDash:
      return SkipCDXBytes(ctx.in, item.length) &&
             AddMarkedHydrogen(ctx, atom, item.tag == KxCDXTag::HDot ? KxBondMarkWedge : KxBondMarkHash);
    case KxCDXTag::CIPStereo:
      if (!ReadCDXFixed(ctx.in, item.length, v, 1, present)) return false;
      // Byte 2 is kept as descriptor 2 and byte 3 as descriptor 1; other bytes leave no descriptor
      // on the atom.
      if (present && (v[0] == 2 || v[0] == 3)) atom.SetData<unsigned>(CIPTag(), v[0] == 2 ? 2u : 1u);
      return true;
    case KxCDXTag::AtomNumber: {
      std::string text;
      if (!ReadCDXPropertyString(ctx.in, item.length, text)) return false;
      atom.SetData<std::string>("CDX Atom Number", text);
      return true;
    }
    case KxCDXTag::ShowQuery:
    case KxCDXTag::ShowStereo:
    case KxCDXTag::ShowAtomNumber:
      if (!ReadCDXFixed(ctx.in, item.length, v, 1, present)) return false;
      if (present) {
        const char* name = item.tag == KxCDXTag::ShowQuery    ? "CDX Show Query"
                           : item.tag == KxCDXTag::ShowStereo ? "CDX Show Stereo"
                                                              : "CDX Show Atom Number";
        atom.SetData<bool>(name, v[0] != 0);
      }
      return true;
    default:
      return SkipCDXBytes(ctx.in, item.length);
  }
}

// Reads a node whose head has been consumed, up to and including its closing tag. Properties act
// on the atom at once, so a failure further on leaves the atom with what was read until then.
bool ReadCDXNode(CDXReadContext& ctx, int32_t id, unsigned depth) {
  if (depth > KxCDXMaxDepth) return KxCDXTooDeep(ctx.in);
  KxAtomBase* atom = NodeAtom(ctx, id, true);
  if (!atom) return false;
  bool positioned = false;
  for (;;) {
    KxCDXItem item;
    if (!ReadCDXItem(ctx.in, item)) return false;
    if (item.IsEnd()) return true;
    bool ok;
    if (!item.IsObject()) {
      ok = ReadNodeProperty(ctx, *atom, item, positioned);
    } else if (item.tag == KxCDXTag::Fragment && (ctx.flavor & KxIFlavor::CDX::ExpandFragments)) {
      // While the fragment is read, the top of the stack tells NodeAtom where to place inner atoms
      // and ReadNodeProperty which node a connection point belongs to. The pop comes before the
      // result is tested, so the stack stays balanced on failure too.
      ctx.nodeStack.push_back(atom);
      ok = ReadCDXFragment(ctx, depth + 1);
      ctx.nodeStack.pop_back();
    } else if (item.tag == KxCDXTag::Fragment || item.tag == KxCDXTag::Text) {
      // Nodes and bonds in here are still read into the molecule, but with nothing pushed they are
      // not tied to this node.
      ok = ReadCDXFragment(ctx, depth + 1);
    } else {
      ok = SkipCDXObject(ctx.in, depth + 1);
    }
    if (!ok) return false;
  }
}

// One end of a bond: a node that an expanded nickname stands for is replaced by the atom that
// its connection point was bonded to.
KxAtomBase* BondEnd(CDXReadContext& ctx, int32_t nodeId) {
  // The end is resolved as soon as its property is read, so an expanded nickname, together with
  // the bond to its connection point, has to come earlier in the document than a bond that names
  // it.
  KxAtomBase* atom = NodeAtom(ctx, nodeId, false);
  auto connection = ctx.connections.find(atom);
  if (connection == ctx.connections.end()) return atom;
  return KxGetFirstNbr(*connection->second);
}

// Collects a bond's properties until its object closes, since ends, order and display may come in
// any order and the mark depends on both display and code.
struct PendingBond {
  KxAtomBase* ends[2] = {nullptr, nullptr};
  // Kept apart from ends because a lookup may give null; the first property for an end counts even
  // then.
  bool endSeen[2] = {false, false};
  int code = kSingle;
  unsigned display = 0;
  std::vector<std::pair<const char*, bool>> flags;
};

// The bond of a closed bond object; both ends are known by now, so no bond with a missing end
// ever enters the molecule.
void MakeBond(CDXReadContext& ctx, const PendingBond& p) {
  KxAtomBase* bgn = p.ends[0];
  KxAtomBase* end = p.ends[1];
  if (!bgn || !end) return;
  unsigned mark = 0;
  switch (p.display) {
    case 4: case 7: case 10: case 12:
      // For these displays the mark starts at the second end. Swapping the ends lets the bond run
      // from that atom: display 7 on a bond from A to B becomes a wedge from B to A.
      std::swap(bgn, end);
      mark = p.display == 4 ? KxBondMarkHash : KxBondMarkWedge;
      break;
    case 2: case 3:
      mark = KxBondMarkHash;
      break;
    case 6: case 9: case 11:
      mark = KxBondMarkWedge;
      break;
    case 8:
      // On a bond with another code, display 8 leaves no mark.
      if (p.code == kDouble || p.code == kAromatic) mark = KxBondMarkDoubleEither;
      break;
    default:
      break;
  }
  // Tested before NewBond, so a refused bond changes nothing but the counter, which Finalize
  // reports in one warning.
  if (bgn == end || ctx.mol.GetBond(bgn, end)) {
    ++ctx.refusedBonds;
    return;
  }
  KxBondBase* bond = ctx.mol.NewBond(bgn, end, 1);
  if (!bond) return;
  // The bond is created with order 1 whatever its code; KxKekulize later turns the code held here
  // into the order.
  bond->SetIntType(p.code);
  if (mark) bond->SetData<unsigned>(KxTagBondMark, mark);
  for (const auto& flag : p.flags) bond->SetData<bool>(flag.first, flag.second);
}

bool ReadBondProperty(CDXReadContext& ctx, PendingBond& p, const KxCDXItem& item) {
  unsigned char v[4] = {0, 0, 0, 0};
  bool present = false;
  switch (item.tag) {
    case KxCDXTag::Order:
      if (!ReadCDXFixed(ctx.in, item.length, v, 2, present)) return false;
      if (present) p.code = KxCDXBondCode(KxCDXGet16(v));
      return true;
    case KxCDXTag::Display:
      if (!ReadCDXFixed(ctx.in, item.length, v, 2, present)) return false;
      if (present) p.display = KxCDXGet16(v);
      return true;
    case KxCDXTag::Begin:
    case KxCDXTag::EndNode: {
      const int which = item.tag == KxCDXTag::Begin ? 0 : 1;
      if (!ReadCDXFixed(ctx.in, item.length, v, 4, present)) return false;
      // The first value for each end wins; a repeated one is read and dropped.
      if (present && !p.endSeen[which]) {
        p.endSeen[which] = true;
        p.ends[which] = BondEnd(ctx, Signed32(v));
      }
      return true;
    }
    case KxCDXTag::BondShowQuery:
    case KxCDXTag::BondShowStereo:
      if (!ReadCDXFixed(ctx.in, item.length, v, 1, present)) return false;
      if (present) p.flags.emplace_back(item.tag == KxCDXTag::BondShowQuery ? "CDX Show Query" : "CDX Show Stereo", v[0] != 0);
      return true;
    default:
      return SkipCDXBytes(ctx.in, item.length);
  }
}

bool ReadCDXBond(CDXReadContext& ctx, int32_t id, unsigned depth) {
  if (depth > KxCDXMaxDepth) return KxCDXTooDeep(ctx.in);
  // A second object of the same id adds nothing.
  if (!ctx.bonds.insert(id).second) return SkipCDXObject(ctx.in, depth);
  PendingBond pending;
  for (;;) {
    KxCDXItem item;
    if (!ReadCDXItem(ctx.in, item)) return false;
    if (item.IsEnd()) break;
    if (!(item.IsObject() ? SkipCDXObject(ctx.in, depth + 1) : ReadBondProperty(ctx, pending, item))) return false;
  }
  // Reached only through the closing tag, so a bond object that breaks off midway adds no bond.
  MakeBond(ctx, pending);
  return true;
}

// Reads the items of an object whose head has been consumed, up to its closing tag. It also serves
// text objects inside nodes. Objects other than nodes and bonds are skipped whole, including
// fragments placed directly in this one.
bool ReadCDXFragment(CDXReadContext& ctx, unsigned depth) {
  if (depth > KxCDXMaxDepth) return KxCDXTooDeep(ctx.in);
  for (;;) {
    KxCDXItem item;
    if (!ReadCDXItem(ctx.in, item)) return false;
    if (item.IsEnd()) return true;
    bool ok;
    if (item.tag == KxCDXTag::Node)
      ok = ReadCDXNode(ctx, item.id, depth + 1);
    else if (item.tag == KxCDXTag::Bond)
      ok = ReadCDXBond(ctx, item.id, depth + 1);
    else if (item.IsObject())
      ok = SkipCDXObject(ctx.in, depth + 1);
    else
      ok = SkipCDXBytes(ctx.in, item.length);
    if (!ok) return false;
  }
}

bool ReadCDXContainer(CDXReadContext& ctx, unsigned depth) {
  // Each nested call passes depth + 1 and tests it on entry, which bounds the recursion over
  // containers, fragments and nodes together. An expanded nickname uses two levels, one for its
  // fragment and one for the nodes in it.
  if (depth > KxCDXMaxDepth) return KxCDXTooDeep(ctx.in);
  for (;;) {
    KxCDXItem item;
    if (!ReadCDXItem(ctx.in, item)) return false;
    if (item.IsEnd()) return true;
    bool ok;
    switch (item.tag) {
      case KxCDXTag::Document: case KxCDXTag::Page: case KxCDXTag::Group:
        ok = ReadCDXContainer(ctx, depth + 1);
        break;
      case KxCDXTag::Fragment:
        ok = ReadCDXFragment(ctx, depth + 1);
        break;
      default:
        ok = item.IsObject() ? SkipCDXObject(ctx.in, depth + 1) : SkipCDXBytes(ctx.in, item.length);
        break;
    }
    if (!ok) return false;
  }
}

// Turns the raw atoms and bonds into a finished molecule. The order matters: placeholders go
// first, bond orders come before hydrogen counts, and the dimension and the flip come before
// stereo.
void Finalize(CDXReadContext& ctx) {
  KxMolBase& mol = ctx.mol;
  if (ctx.refusedBonds) KxSystem::KxWarning("Ignored CDX bond joining an atom to itself or repeating an earlier bond");
  if (!ctx.connections.empty()) {
    // Both the nickname atom and its connection point go, along with the bonds that reached them.
    // Outer bonds already lead to the real neighbour, because BondEnd replaced their ends while
    // reading.
    for (const auto& connection : ctx.connections) {
      mol.DeleteAtom(connection.first);
      mol.DeleteAtom(connection.second);
    }
    mol.Sweep();
  }
  // Has to run before the hydrogen loop, since the valence model depends on final bond orders.
  KxKekulize(mol);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    // Atoms whose node stated a count, zero included, are left as they are.
    if (it->GetIntType() != kNoHydrogenCount) continue;
    if (unsigned h = KxGetMDLImplicitHCount(**it)) it->SetImplicitHCount(h);
  }
  // Set before the flip, which does nothing unless the dimension is 2.
  mol.SetDimension(ctx.dimension);
  KxPerceiveRings(mol);
  // Comes before the wedges are read: mirroring a flat drawing while its wedges stay the same
  // reverses the handedness they describe.
  FlipCDXYCoordinates(mol);
  KxMDLAtomStereoFromBondStereo(mol, false);
  // Bonds drawn wavy are "either": their coordinates say nothing about cis or trans.
  std::unique_ptr<bool[]> mask(new bool[mol.GetMaxBondIdx() + 1]);
  // Indexed by bond index, with true meaning that the geometry may be used. The extra element
  // keeps the array from being empty when there are no bonds.
  std::fill(mask.get(), mask.get() + mol.GetMaxBondIdx() + 1, true);
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if (it->GetData<unsigned>(KxTagBondMark) == KxBondMarkDoubleEither) mask[it->GetIdx()] = false;
  bool cip = false;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!it->HasData(CIPTag())) continue;
    if (unsigned descriptor = it->GetData<unsigned>(CIPTag())) {
      KxSetCIPStereo(mol, **it, descriptor);
      cip = true;
    }
    // Removed from each atom that has it, so the scratch data does not stay on the finished
    // molecule.
    it->DeleteData(CIPTag());
  }
  // A single descriptor anywhere in the document turns this step off for the whole molecule.
  if (!cip) Kx3DToBondStereo(mol, mask.get());
}

bool ReadCDX(kxmolistream& stream, KxMolBase& mol, unsigned flavor) {
  kxistream& in = stream.GetStream();
  if (!ReadCDXHeader(in)) return false;
  CDXReadContext ctx(in, mol, flavor);
  // Reads the document's own level. Properties other than the name are skipped, and an object
  // other than the document is read as a container at depth 1.
  for (;;) {
    KxCDXItem item;
    // Input that ends at this level ends the document as its closing tag would.
    if (!ReadCDXTag(in, item.tag) || item.IsEnd()) break;
    if (!ReadCDXItemHead(in, item)) return false;
    const int64_t position = in.tell();
    // The document object is entered in place: its items are handled by this same loop, and its
    // closing tag ends the loop.
    if (item.tag == KxCDXTag::Document) continue;
    if (item.IsObject()) {
      if (!ReadCDXContainer(ctx, 1)) return false;
    } else if (item.tag == KxCDXTag::Name) {
      std::string title;
      if (!ReadCDXPropertyString(in, item.length, title)) return false;
      mol.SetTitle(title);
    } else if (!in.skip(item.length)) {
      KxSystem::KxWarning("Error: ReadCDX failed at position: %lld", static_cast<long long>(position));
      return false;
    }
  }
  // Not reached on the false returns above, so after a failed read the bonds still have order 1
  // with their codes in the int type, and no dimension or stereo has been set.
  Finalize(ctx);
  return true;
}

// Registers the reader during static initialisation; the comma expression only supplies a value
// for the constant.
const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::CDX, KxReadCDXFile), true);

}  // namespace

bool KxReadCDXFile(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  if (in.GetFormat() == 0) return false;
  // Input that is already used up ends quietly here, before ReadCDXHeader is tried. A molecule
  // cached in the stream lets the read go on.
  if (in.peek() < 0 && !in.HasCachedMolecule()) return false;
  return ReadCDX(in, mol, flavor);
}

}  // namespace KxChem
