/*
 * Turns a molecule into one length-prefixed payload and builds a molecule back from it. Writing
 * walks the atoms once to give each a position, walks them again for their text, then fills a bond
 * table that names atoms by position; one template serves both ways of getting at the members.
 * Reading makes the atoms, then the bonds, and notes in a CTReadState what has to wait for the
 * last bond: hydrogens, chirality and cis/trans values. Stereo survives because both sides put an
 * atom's neighbours in the same order, by position when writing and by index when reading.
 */
#include "kxb/mol_ct_records.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/member_walk.h"
#include "chem/model/model_tags.h"
#include "kxb/byte_order_marks.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/mol_ct_atom_text.h"
#include "kxb/mol_ct_tables.h"
#include "kxb/payload_streams.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxMolBase;

namespace {

constexpr unsigned kMaxOneByteAtoms = 255;
constexpr unsigned kMaxTwoByteAtoms = 65535;

// Bond flags.
constexpr unsigned char kCTCis = 0x10;
constexpr unsigned char kCTTrans = 0x20;
constexpr unsigned char kCTAromatic = 0x40;
constexpr unsigned char kCTRing = 0x80;

// The payload does not store the width: writer and reader each derive it from their own atom
// count. 255 atoms give 1, 256 give 2 and 65,536 give 4.
unsigned CTIndexWidth(unsigned numAtoms) {
  return numAtoms <= kMaxOneByteAtoms ? 1 : numAtoms <= kMaxTwoByteAtoms ? 2 : 4;
}

// Order 3 gives 1 << 2, which is 04. An order outside 1 to 4 sets no bit and so reads back as 0.
unsigned char CTOrderBit(unsigned order) {
  return order >= 1 && order <= 4 ? static_cast<unsigned char>(1u << (order - 1)) : 0;
}

// The mask drops the stereo, aromatic and ring bits, so 82 gives order 2, while 03 has two order
// bits and falls through to 0.
unsigned CTOrderOfFlags(unsigned char flags) {
  switch (flags & 0x0F) {
    case 0x1: return 1;
    case 0x2: return 2;
    case 0x4: return 3;
    case 0x8: return 4;
    default: return 0;
  }
}

// ---- writing ----

// The neighbour of atom placed first, other than exclude; null when there is none.
const KxAtomBase* FirstPlacedNbr(const KxAtomBase& atom, const KxAtomBase* exclude,
                                 const std::vector<unsigned>& position) {
  const KxAtomBase* best = nullptr;
  for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) {
    const KxAtomBase* nbr = *it;
    if (nbr == exclude) continue;
    if (!best || position[nbr->GetIdx()] < position[best->GetIdx()]) best = nbr;
  }
  return best;
}

// A cis/trans value means something only relative to one neighbour at each end. The reader picks
// the lowest index at each end, which is the same pair as the first placed here. An end without
// another neighbour gives no flag.
unsigned char CTBondStereoFlags(const KxBondBase& bond, const std::vector<unsigned>& position) {
  if (!bond.HasStereoSpecified(KxChem::KxStereoAny)) return 0;
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  const KxAtomBase* bgnRef = FirstPlacedNbr(*bgn, end, position);
  const KxAtomBase* endRef = FirstPlacedNbr(*end, bgn, position);
  if (!bgnRef || !endRef) return 0;
  const std::vector<KxAtomBase*> refs = {const_cast<KxAtomBase*>(bgnRef), const_cast<KxAtomBase*>(endRef)};
  const unsigned value = bond.GetStereo(refs, KxChem::KxStereoCisTrans);
  return value == KxChem::KxStereoCis ? kCTCis : value == KxChem::KxStereoTrans ? kCTTrans : 0;
}

// In host byte order, as the stream writes a value; gives the byte after it.
char* PutCTIndex(char* at, unsigned value, unsigned width) {
  if (width == 1) {
    *at = static_cast<char>(static_cast<std::uint8_t>(value));
  } else if (width == 2) {
    // Copied with memcpy because entries of 5 or 9 bytes put some indices at odd addresses.
    const auto v = static_cast<std::uint16_t>(value);
    std::memcpy(at, &v, 2);
  } else {
    const auto v = static_cast<std::uint32_t>(value);
    std::memcpy(at, &v, 4);
  }
  return at + width;
}

// What the writer asks of atoms and bonds, through the virtual getters for any molecule.
struct AnyMembers {
  static unsigned Idx(const KxAtomBase& atom) { return atom.GetIdx(); }
  static KxCTAtomFacts Facts(const KxAtomBase& atom) {
    return {atom.GetAtomicNum(),  atom.GetMapIdx(),         atom.GetIsotope(), atom.GetFormalCharge(),
            atom.GetImplicitHCount(), atom.GetValence(), atom.GetExplicitValence(), atom.IsAromatic()};
  }
  static bool MayHoldStereo(const KxAtomBase&) { return true; }
  static void Neighbours(const KxAtomBase& atom, std::vector<KxAtomBase*>& nbrs) {
    for (KxIter<KxAtomBase> it(atom.GetAtoms()); it; ++it) nbrs.push_back(*it);
  }
  static unsigned BgnIdx(const KxBondBase& bond) { return bond.GetBgnIdx(); }
  static unsigned EndIdx(const KxBondBase& bond) { return bond.GetEndIdx(); }
  static unsigned Order(const KxBondBase& bond) { return bond.GetOrder(); }
  static bool IsAromatic(const KxBondBase& bond) { return bond.IsAromatic(); }
  static bool IsInRing(const KxBondBase& bond) { return bond.IsInRing(); }
  static bool MayHoldStereo(const KxBondBase&) { return true; }
};

// The same read from the parts of a default molecule's members, which are final classes whose
// getters answer from those parts; stereo is generic data there, so a member without an entry
// under the stereo tag holds none.
struct DefaultMembers {
  // The cast is unchecked, so this struct may be used only for molecules whose member arrays were
  // found in KxMolCTWriteFxn::Write.
  static const KxChem::KxAtomBaseImpl& Part(const KxAtomBase& atom) {
    return static_cast<const KxChem::KxDefaultAtom&>(atom).GetPart();
  }
  static const KxChem::KxBondBaseImpl& Part(const KxBondBase& bond) {
    return static_cast<const KxChem::KxDefaultBond&>(bond).GetPart();
  }
  static unsigned Idx(const KxAtomBase& atom) { return Part(atom).GetIdx(); }
  // Without removals pending every listed bond counts, and each is a default bond.
  static bool WholeList(const KxChem::KxAtomBaseImpl& part) { return part.GetDegree() == part.BondList().size(); }
  // Adds up the bond orders from the list itself, so a carbon with a single and a double bond
  // gives 3. When the list and the degree differ, some listed bonds do not count and the part's
  // own sum is taken.
  static unsigned ExplicitValence(const KxChem::KxAtomBaseImpl& part) {
    if (!WholeList(part)) return part.GetExplicitValence();
    unsigned sum = 0;
    for (const KxBondBase* bond : part.BondList()) sum += Part(*bond).GetOrder();
    return sum;
  }
  static void Neighbours(const KxAtomBase& atom, std::vector<KxAtomBase*>& nbrs) {
    const KxChem::KxAtomBaseImpl& part = Part(atom);
    if (!WholeList(part)) return AnyMembers::Neighbours(atom, nbrs);
    for (const KxBondBase* bond : part.BondList()) nbrs.push_back(Part(*bond).GetNbr(&atom));
  }
  static KxCTAtomFacts Facts(const KxAtomBase& atom) {
    const KxChem::KxAtomBaseImpl& part = Part(atom);
    const unsigned explicitValence = ExplicitValence(part);
    return {part.GetAtomicNum(),  part.GetMapIdx(), part.GetIsotope(),  part.GetFormalCharge(),
            part.GetImplicitHCount(), part.GetImplicitHCount() + explicitValence, explicitValence, part.IsAromatic()};
  }
  static bool MayHoldStereo(const KxAtomBase& atom) { return atom.FindEntry(KxChem::KxStereoTetra) != nullptr; }
  static unsigned BgnIdx(const KxBondBase& bond) { return Idx(*Part(bond).GetBgn()); }
  static unsigned EndIdx(const KxBondBase& bond) { return Idx(*Part(bond).GetEnd()); }
  static unsigned Order(const KxBondBase& bond) { return Part(bond).GetOrder(); }
  static bool IsAromatic(const KxBondBase& bond) { return Part(bond).IsAromatic(); }
  static bool IsInRing(const KxBondBase& bond) { return Part(bond).IsInRing(); }
  static bool MayHoldStereo(const KxBondBase& bond) { return bond.FindEntry(KxChem::KxStereoCisTrans) != nullptr; }
};

// nbrs is room the caller keeps across atoms.
template <class Members>
unsigned CTChirality(const KxAtomBase& atom, const std::vector<unsigned>& position, std::vector<KxAtomBase*>& nbrs) {
  if (!atom.HasStereoSpecified(KxChem::KxStereoAny)) return 0;
  nbrs.clear();
  Members::Neighbours(atom, nbrs);
  if (nbrs.size() < 3) return 0;
  // The tetrahedral value depends on the order of the list: exchanging two neighbours turns 2 into
  // 3. Sorting by position gives the order that FinishCTAtoms recreates from the indices.
  std::sort(nbrs.begin(), nbrs.end(), [&position](const KxAtomBase* a, const KxAtomBase* b) {
    return position[Members::Idx(*a)] < position[Members::Idx(*b)];
  });
  return atom.GetStereo(nbrs, KxChem::KxStereoTetra);
}

template <class Members>
unsigned char CTBondFlags(const KxBondBase& bond, const std::vector<unsigned>& position) {
  unsigned char flags = CTOrderBit(Members::Order(bond));
  if (Members::IsAromatic(bond)) flags |= kCTAromatic;
  if (Members::IsInRing(bond)) flags |= kCTRing;
  if (Members::MayHoldStereo(bond)) flags |= CTBondStereoFlags(bond, position);
  return flags;
}

// walkAtoms(f) and walkBonds(f) call f for every member in iteration order.
template <class Members, class AtomWalk, class BondWalk>
bool WriteCT(KxPlatform::kxostream& out, const KxMolBase& mol, const char* tag, AtomWalk walkAtoms,
             BondWalk walkBonds) {
  // Sized by GetMaxAtomIdx and not by the atom count, since deleted atoms can leave gaps in the
  // indices.
  std::vector<unsigned> position(mol.GetMaxAtomIdx(), 0);
  unsigned numAtoms = 0;
  walkAtoms([&](const KxAtomBase& atom) { position[Members::Idx(atom)] = numAtoms++; });
  std::string text;
  text.reserve(2 * static_cast<size_t>(numAtoms));
  std::vector<KxAtomBase*> nbrs;
  // A second walk is needed because the chirality compares the positions of neighbours that may
  // come later in the first one.
  walkAtoms([&](const KxAtomBase& atom) {
    const unsigned chirality = Members::MayHoldStereo(atom) ? CTChirality<Members>(atom, position, nbrs) : 0;
    KxAppendCTAtom(text, atom, Members::Facts(atom), chirality);
  });

  const unsigned width = CTIndexWidth(numAtoms);
  const size_t entryBytes = 2 * width + 1;
  const unsigned numBonds = mol.NumBonds();
  // The bond table is gathered first: three stream writes a bond showed in every write. It is
  // sized once and filled in place; a walk giving more bonds than counted grows it.
  std::string table(size_t(numBonds) * entryBytes, '\0');
  size_t used = 0;
  walkBonds([&](const KxBondBase& bond) {
    if (table.size() - used < entryBytes) table.resize(used + entryBytes);
    // The pointer is taken after the resize, which can move the buffer.
    char* at = &table[used];
    at = PutCTIndex(at, position[Members::BgnIdx(bond)], width);
    at = PutCTIndex(at, position[Members::EndIdx(bond)], width);
    *at = static_cast<char>(CTBondFlags<Members>(bond, position));
    used += entryBytes;
  });
  table.resize(used);
  // The payload's size is known before any of it is written, so it goes straight to out.
  const unsigned char mark = 1;
  // The conditional 1 is the byte-order mark. For ethanol this is 1 + 3 + 1 + 0 + 6 = 11 bytes.
  // Each term must match a write below, or a reader would look for the next record in the wrong
  // place.
  const std::uint64_t size = KXBDataLengthSize(std::uint64_t(text.size())) + text.size() + KXBDataLengthSize(numBonds) +
                             (width == 1 ? 0 : 1) + table.size();
  KXBWriteTag(out, tag);
  KXBWriteDataLength(out, size);
  KXBWriteDataLength(out, static_cast<std::uint64_t>(text.size()));
  out.write(text);
  KXBWriteDataLength(out, numBonds);
  if (width == 4) out.write(&mark, 1);
  out.write(table);
  if (width == 2) out.write(&mark, 1);
  return true;
}

// ---- reading ----

// A count at the stream's position, which lies in bytes: false when none can be read there
// (a stored 0 ends with the byte 80; a failed read gives 0 too).
bool ReadCTCount(KxPlatform::kxistream& in, const unsigned char* bytes, std::uint64_t maximum, std::uint64_t& value) {
  // A value of 0 is told from a failed read by what was consumed: the position has to move and the
  // last byte passed has to be 80. This works only when the stream runs over bytes from its first
  // byte, because tell() is used as an index into it.
  const std::int64_t start = in.tell();
  value = KXBReadDataLength(in, UINT64_MAX);
  const std::int64_t at = in.tell();
  if (value == 0 && (at <= start || bytes[at - 1] != 0x80)) return false;
  return value <= maximum;
}

// The caller must have checked that width bytes lie at p. The copy avoids an unaligned read, and a
// 16-bit 1 from the other byte order arrives as 256 until it is swapped.
std::uint32_t GetCTIndex(const unsigned char* p, unsigned width, bool swap) {
  if (width == 1) return *p;
  if (width == 2) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    if (swap) KxPlatform::KxSwapByteOrder(&v, 1, 2);
    return v;
  }
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  if (swap) KxPlatform::KxSwapByteOrder(&v, 1, 4);
  return v;
}

// What the bonds leave for the atoms to be finished with.
struct CTReadState {
  // An entry's place in the list is its position in the text, which is how a bond entry names it.
  // orderSum grows with each bond read for the atom, and bracket says that its hydrogens are
  // already set.
  struct Atom {
    KxAtomBase* atom;
    unsigned orderSum;
    bool bracket;
    unsigned char chirality;
  };
  // In one block: four arrays were four allocations a molecule.
  std::vector<Atom> atoms;
  // Kept until all bonds exist, since a neighbour with a lower index may be bonded later in the
  // table and would change the reference pair.
  std::vector<std::pair<KxBondBase*, unsigned>> cisTrans;
};

bool AddCTAtom(KxMolBase& mol, const KxCTAtomEntry& entry, CTReadState& state) {
  KxAtomBase* atom = mol.NewAtom(entry.atomicNum);
  if (!atom) return false;
  if (entry.isotope) atom->SetIsotope(entry.isotope);
  if (entry.charge) atom->SetFormalCharge(entry.charge);
  if (entry.map) atom->SetMapIdx(entry.map);
  if (entry.aromatic) atom->SetAromatic(true);
  // The others have theirs set once the bonds are read.
  if (entry.bracket) atom->SetImplicitHCount(entry.hydrogens);
  state.atoms.push_back({atom, 0, entry.bracket, static_cast<unsigned char>(entry.chirality)});
  return true;
}

void ParseCTAtoms(KxMolBase& mol, const char* text, const char* end, CTReadState& state) {
  KxCTAtomEntry entry;
  for (;;) {
    if (KxReadCTAtom(text, end, entry) != KxCTAtomRead::kAtom) return;
    if (!AddCTAtom(mol, entry, state)) return;
  }
}

// The atom's neighbours in bond order, after what nbrs held: a default atom's from its bond list,
// without an iterator made for each.
void AppendNeighbours(KxAtomBase& atom, std::vector<KxAtomBase*>& nbrs) {
  if (const KxChem::KxBondList* bonds = KxChem::KxFindBondList(atom)) {
    for (KxBondBase* bond : *bonds)
      if (KxAtomBase* nbr = bond->GetNbr(&atom)) nbrs.push_back(nbr);
    return;
  }
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it)
    if (KxAtomBase* nbr = (*it)->GetNbr(&atom)) nbrs.push_back(nbr);
}

// The neighbour of atom with the lowest index, other than exclude; null when there is none.
KxAtomBase* LowestIndexNbr(KxAtomBase& atom, const KxAtomBase* exclude, std::vector<KxAtomBase*>& nbrs) {
  nbrs.clear();
  AppendNeighbours(atom, nbrs);
  KxAtomBase* best = nullptr;
  for (KxAtomBase* nbr : nbrs) {
    if (nbr == exclude) continue;
    if (!best || nbr->GetIdx() < best->GetIdx()) best = nbr;
  }
  return best;
}

// Runs once every bond that could be read is in place, since the hydrogens need the whole order
// sum and the stereo needs the whole neighbour list. In CCO the middle carbon has a sum of 2 and
// gets 2 hydrogens.
void FinishCTAtoms(const CTReadState& state) {
  std::vector<KxAtomBase*> nbrs;
  for (const CTReadState::Atom& read : state.atoms) {
    KxAtomBase& atom = *read.atom;
    if (!read.bracket)
      atom.SetImplicitHCount(KxCTImplicitHydrogens(atom.GetAtomicNum(), atom.IsAromatic(), read.orderSum));
    if (read.chirality == 0) continue;
    nbrs.clear();
    AppendNeighbours(atom, nbrs);
    if (nbrs.size() < 3) continue;
    // Atoms were made in text order, so index order here is the position order the writer sorted
    // by.
    std::sort(nbrs.begin(), nbrs.end(), [](const KxAtomBase* a, const KxAtomBase* b) { return a->GetIdx() < b->GetIdx(); });
    atom.SetStereo(nbrs, KxChem::KxStereoTetra, read.chirality);
  }
  // The value is set against the lowest-index neighbour at each end, the pair CTBondStereoFlags
  // asked about. Without a neighbour at both ends the flag is dropped.
  for (const auto& [bond, value] : state.cisTrans) {
    KxAtomBase* bgn = bond->GetBgn();
    KxAtomBase* end = bond->GetEnd();
    KxAtomBase* bgnRef = LowestIndexNbr(*bgn, end, nbrs);
    KxAtomBase* endRef = LowestIndexNbr(*end, bgn, nbrs);
    if (bgnRef && endRef) bond->SetStereo({bgnRef, endRef}, KxChem::KxStereoCisTrans, value);
  }
}

KXBReturn ReadCTBonds(KxMolBase& mol, const unsigned char* bytes, size_t size, size_t pos, std::uint64_t count,
                      CTReadState& state) {
  const unsigned width = CTIndexWidth(mol.NumAtoms());
  const size_t entryBytes = 2 * width + 1;
  bool swap = false;
  // The mark follows the table, yet the first index already depends on it, so it is found by
  // arithmetic: 299 bonds put it 1495 bytes after pos. Without a mark the host order is assumed.
  if (width == 2) {
    const std::uint64_t markAt = pos + 5 * count;  // no overflow: count fits 32 bits
    if (markAt < size) {
      if (bytes[markAt] & 0x80) return KXBIncorrectSize;
      swap = KxIntOrderDiffers(bytes[markAt]);
    }
  } else if (width == 4) {
    // When nothing is left the value of swap does not matter, as a first entry would fail its
    // length check. pos moves only past a byte that exists, which keeps it at or below size.
    swap = pos >= size || KxIntOrderDiffers(bytes[pos]);
    if (pos < size) ++pos;
  }
  for (std::uint64_t i = 0; i < count; ++i, pos += entryBytes) {
    // pos never exceeds size, so the subtraction cannot wrap: it starts within the payload and
    // moves by an entry only after that entry was found to fit.
    if (size - pos < entryBytes) return KXBIncorrectSize;
    const std::uint32_t bgn = GetCTIndex(bytes + pos, width, swap);
    const std::uint32_t end = GetCTIndex(bytes + pos + width, width, swap);
    const unsigned char flags = bytes[pos + 2 * width];
    const unsigned order = CTOrderOfFlags(flags);
    if (bgn >= state.atoms.size() || end >= state.atoms.size()) return KXBIncorrectSize;
    // Counted before the self bond is refused, so such a bond adds its order to the atom twice and
    // lowers the hydrogens it is given.
    state.atoms[bgn].orderSum += order;
    state.atoms[end].orderSum += order;
    if (bgn == end) return KXBCheckFailed;
    KxBondBase* bond = mol.NewBond(state.atoms[bgn].atom, state.atoms[end].atom, order);
    if (!bond) return KXBCheckFailed;
    if (bond->GetIdx() >= count) return KXBIncorrectSize;
    if (flags & (kCTCis | kCTTrans)) {
      // Room for the rest at the first: most molecules have none, and reserved ahead the room
      // was an allocation for each.
      if (state.cisTrans.empty()) state.cisTrans.reserve(std::min<std::uint64_t>(count - i, (size - pos) / entryBytes));
      // Trans wins when both bits are set.
      state.cisTrans.emplace_back(bond, (flags & kCTTrans) ? KxChem::KxStereoTrans : KxChem::KxStereoCis);
    }
    if (flags & kCTAromatic) bond->SetAromatic(true);
    // Ring membership is stored for bonds only, so the atoms get theirs from the bonds that reach
    // them.
    if (flags & kCTRing) {
      bond->SetInRing(true);
      state.atoms[bgn].atom->SetInRing(true);
      state.atoms[end].atom->SetInRing(true);
    }
  }
  return KXBSuccess;
}

}  // namespace

KXBReturn KxMolCTReadFxn::Read(KxPlatform::kxistream& in, KxMolBase& mol, size_t length,
                               const KxBinaryIOHandler&) const {
  if (length == 0) return KXBSuccess;
  KxKXBPayload payload;
  // Takes the whole payload before anything in it is judged, so the stream stands after the record
  // whatever status follows.
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  // Tests the index limit and not the atom count: a deleted atom still counts in it, and new
  // indices would then not have to equal the text positions.
  if (mol.GetMaxAtomIdx() != 0) return KXBIncorrectHandlerType;
  const unsigned char* bytes = payload.data();
  const size_t size = payload.size();
  KxKXBInputLoan loan(bytes, size);
  KxPlatform::kxistream& p = loan.stream();
  std::uint64_t textLength = 0;
  if (!ReadCTCount(p, bytes, UINT32_MAX, textLength) || textLength == 0) return KXBIncorrectSize;
  const size_t textAt = static_cast<size_t>(p.tell());
  if (size - textAt < textLength || !p.skip(static_cast<size_t>(textLength))) return KXBIncorrectSize;
  CTReadState state;
  // Every atom takes a character or more of the text, which lies within the payload.
  state.atoms.reserve(static_cast<size_t>(textLength));
  const char* text = reinterpret_cast<const char*>(bytes + textAt);
  ParseCTAtoms(mol, text, text + textLength, state);
  std::uint64_t count = 0;
  // Stands when the bond count cannot be read; the atoms are still finished below.
  KXBReturn status = KXBIncorrectSize;
  if (ReadCTCount(p, bytes, UINT32_MAX, count))
    status = ReadCTBonds(mol, bytes, size, static_cast<size_t>(p.tell()), count, state);
  FinishCTAtoms(state);
  return status;
}

bool KxMolCTWriteFxn::Write(KxPlatform::kxostream& out, const KxMolBase& mol, const KxBinaryIOHandler&) const {
  if (!mol.HasAtoms()) return true;
  KxAtomBase* const* atoms = nullptr;
  KxBondBase* const* bonds = nullptr;
  size_t numAtoms = 0, numBonds = 0;
  // Both arrays are needed for the direct path, whose casts rely on them. Other classes, and
  // molecules with deleted members, go through the getters and must give the same bytes.
  if (KxChem::KxFindAtomArray(mol, atoms, numAtoms) && KxChem::KxFindBondArray(mol, bonds, numBonds)) {
    return WriteCT<DefaultMembers>(
        out, mol, GetTag(),
        [&](auto&& f) {
          for (size_t i = 0; i < numAtoms; ++i) f(*atoms[i]);
        },
        [&](auto&& f) {
          for (size_t i = 0; i < numBonds; ++i) f(*bonds[i]);
        });
  }
  return WriteCT<AnyMembers>(
      out, mol, GetTag(), [&](auto&& f) { KxChem::KxForEachAtom(mol, f); },
      [&](auto&& f) { KxChem::KxForEachBond(mol, f); });
}

}  // namespace KxSystem
