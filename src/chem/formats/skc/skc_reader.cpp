/*
 * Reads a binary sketch, a run of typed records with a length each, into a molecule. The header
 * fixes the byte order; after that each object record makes an atom, bond, arrow or fragment
 * current, and the property records that follow apply to it. Bonds are only collected while
 * reading, since they name their ends by position in the object list and an end may come later.
 * Once the input ends they are made, and hydrogens, stereo and reaction roles are derived from the
 * finished molecule. A failure still leaves the atoms and complete bonds read so far in the
 * molecule.
 */
#include "chem/formats/skc/skc_reader.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "chem/formats/mdl/mdl_valence.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxPlatform::kxistream;

// Returns 0 to 65535, or -1 when the input ends first. The bytes 3, 0 give 3 in a little-endian
// file and 768 in a big-endian one.
int ReadSKCUInt16(kxistream& in, bool littleEndian) {
  const int first = in.get();
  if (first < 0) return -1;
  const int second = in.get();
  if (second < 0) return -1;
  return littleEndian ? first | (second << 8) : (first << 8) | second;
}

// swap means that the most significant byte comes first. The bits are put together by shifts, so
// the host's byte order does not matter; value is left alone when the input ends early.
bool ReadSKCFloat(kxistream& in, float& value, bool swap) {
  unsigned char b[4];
  for (unsigned char& c : b) {
    const int byte = in.get();
    if (byte < 0) return false;
    c = static_cast<unsigned char>(byte);
  }
  const std::uint32_t bits = swap ? std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3]
                                  : std::uint32_t(b[3]) << 24 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[1]) << 8 | b[0];
  std::memcpy(&value, &bits, sizeof value);
  return true;
}

namespace {

// Object kinds of the 0x03 record.
constexpr int kNoObject = -1;
constexpr int kArrowObject = 0x04;
constexpr int kFragmentObject = 0x0C;
constexpr int kArrowPartObject = 0x0E;
constexpr int kBondObject = 0x20;
constexpr int kAtomObject = 0x21;

// Serves twice: as the position of a bond end that needs no more looking up, and as m_bond when
// there is no bond record.
constexpr std::size_t kMissing = SIZE_MAX;

// A bond stays a record until both its ends are atoms, so that no bond with a missing end ever
// reaches the molecule.
struct BondRecord {
  KxAtomBase* ends[2];
  std::size_t positions[2];  // object-list position of an end still missing, else kMissing
  unsigned order = 1;
  int stereo = 0;
};

// Invalid holds until the next object starts: end points that are read later do not make the arrow
// valid again.
enum class Validity { Unset, Valid, Invalid };

// The upper fields describe the arrow object being read and are judged when the next object
// starts; the taken ones outlive it.
struct ArrowState {
  KxSKCPoint from{0, 0}, to{0, 0};
  int direction = 1;
  Validity validity = Validity::Unset;
  bool headSeen = false;
  unsigned taken = 0;  // complete arrows met; only the first is kept
  KxSKCPoint takenFrom{0, 0}, takenTo{0, 0};
  int takenDirection = 1;
};

// Good for one sketch: Read uses up the stream. Stream and molecule are held by reference and must
// outlive the reader.
class SketchReader {
 public:
  SketchReader(kxistream& in, KxMolBase& mol, bool littleEndian) : m_in(in), m_mol(mol), m_little(littleEndian) {}

  // Why the sketch was refused, where a reason is to be given; empty otherwise.
  const std::string& Refusal() const { return m_refusal; }

  // The records up to the end of input, then the bonds, hydrogens, stereo and roles.
  bool Read() {
    if (!ReadRecords() || !ResolvePendingBonds()) {
      // Keeps the bonds whose ends are both known; hydrogens, stereo and roles are left out of a
      // failed reading.
      MakeCompleteBonds();
      return false;
    }
    // No object follows the last one to close it, so an arrow at the end of the input is counted
    // here.
    CheckArrow();
    if (!MakeCompleteBonds()) return false;
    // Needs the bonds in place, because it subtracts the explicit valence they give.
    AddHydrogens();
    SetSKCStereo(m_mol);
    // Two or more arrows leave the roles unset, as it would be open which one divides the sketch.
    // Direction 2 means the arrow runs from its second point to its first, so the ends are
    // exchanged.
    if (m_arrow.taken == 1) {
      const bool forward = m_arrow.takenDirection == 1;
      SetSKCReactionRoles(m_mol, forward ? m_arrow.takenFrom : m_arrow.takenTo,
                          forward ? m_arrow.takenTo : m_arrow.takenFrom);
    }
    return true;
  }

 private:
  bool ReadRecords() {
    for (;;) {
      int type = m_in.get();
      if (type < 0) return true;
      // 0xFF announces a second type byte: 0xFF, 2 is type 257. ReadRecord has no case that high,
      // so such records are skipped by their length.
      if (type == 0xFF) {
        const int extension = m_in.get();
        if (extension < 0) return true;
        type = 255 + extension;
      }
      const int64_t at = m_in.tell();
      const int length = ReadSKCUInt16(m_in, m_little);
      // Input that ends right after a type byte ends well; if one of the two length bytes was
      // still read, the record is cut off and the reading fails.
      if (length < 0) return m_in.tell() == at;
      if (length < 2) return false;
      if (!ReadRecord(type, length)) return false;
    }
  }

  // The length counts its own two bytes, which are already read, but not the type: a length of 3
  // leaves one byte, a length of 2 none.
  bool Skip(int length) { return m_in.skip(length - 2); }

  bool Byte(int& value) {
    value = m_in.get();
    return value >= 0;
  }

  // On failure value holds a converted -1, so the result must be tested before value is used.
  bool UInt16(unsigned& value) {
    const int v = ReadSKCUInt16(m_in, m_little);
    value = static_cast<unsigned>(v);
    return v >= 0;
  }

  bool Float(float& value) { return ReadSKCFloat(m_in, value, !m_little); }

  // One count byte and that many characters, the count matching the record's length.
  bool Text(int length, std::string& text) {
    int count;
    // The 3 stands for the two length bytes and the count itself: five characters need a length of
    // 8.
    if (!Byte(count) || length != count + 3) return false;
    return m_in.read(text, static_cast<std::size_t>(count)) == static_cast<std::size_t>(count);
  }

  bool InAtom() const { return m_kind == kAtomObject && m_atom; }

  // Coordinates of nan or inf place the atom nowhere: the sketch is refused, naming the atom.
  bool Placed(const float (&xyz)[3]) {
    if (std::isfinite(xyz[0]) && std::isfinite(xyz[1]) && std::isfinite(xyz[2])) return true;
    m_refusal = "atom " + std::to_string(m_atom->GetIdx() + 1) + " has coordinates that are not all finite numbers";
    return false;
  }
  bool InArrow() const { return m_kind == kArrowObject || m_kind == kArrowPartObject; }
  bool HasBond() const { return m_kind == kBondObject && m_bond != kMissing; }

  bool ReadRecord(int type, int length) {
    // Inside a second level of 0x13 nothing is interpreted; only further 0x13 and 0x14 records are
    // counted, to find the way out. Records at depth 1 are still read, so after 0x13, 0x13, 0x14
    // normal reading goes on.
    if (m_depth >= 2) {
      if (type == 0x13) ++m_depth;
      if (type == 0x14) --m_depth;
      return Skip(length);
    }
    int byte;
    unsigned value;
    std::string text;
    switch (type) {
      case 0x03:
        if (length != 3 || !Byte(byte)) return false;
        return StartObject(byte);
      case 0x0D: {
        if (!InArrow()) return Skip(length);
        unsigned ends[4];
        if (length != 10) return false;
        for (unsigned& e : ends)
          if (!UInt16(e)) return false;
        m_arrow.from = {std::uint16_t(ends[0]), std::uint16_t(ends[1])};
        m_arrow.to = {std::uint16_t(ends[2]), std::uint16_t(ends[3])};
        // An arrow already ruled out by its direction or head record stays so, whatever the order
        // of the records.
        if (m_arrow.validity != Validity::Invalid) m_arrow.validity = Validity::Valid;
        return true;
      }
      case 0x13:
        if (length != 2) return false;
        ++m_depth;
        return true;
      case 0x14:
        if (length != 2) return false;
        // An end without a beginning is ignored, which keeps the depth from going negative.
        if (m_depth > 0) --m_depth;
        return true;
      case 0x16: {
        float xy[2];
        // Atom properties outside an atom object fail the reading, while arrow properties outside
        // an arrow are merely skipped.
        if (!InAtom() || length != 10 || !Float(xy[0]) || !Float(xy[1])) return false;
        const float xyz[3] = {KxSKCToX(xy[0]), KxSKCToY(xy[1]), 0.0f};
        return Placed(xyz) && m_mol.SetAtomCoords(m_atom, xyz);
      }
      case 0x17:
        return ReadElement(length);
      case 0x19:
        if (!InAtom() || !Text(length, text)) return false;
        KxSetAtomComment(m_atom, text);
        return true;
      case 0x1B:
        if (!InAtom() || length != 3 || !Byte(byte)) return false;
        // The charge is stored with 16 added: 15 is -1, 17 is +1, and 16 leaves the atom as it is.
        if (byte != 16) m_atom->SetFormalCharge(byte - 16);
        return true;
      case 0x1C:
        if (!InAtom() || length != 3 || !Byte(byte)) return false;
        // Parked in the int type as a negative number, the count of hydrogens AddHydrogens takes
        // off later: two for codes 1 and 3, one for code 2.
        if (byte == 1 || byte == 3) m_atom->SetIntType(-2);
        if (byte == 2) m_atom->SetIntType(-1);
        return true;
      case 0x1D: {
        if (!InAtom() || length != 3 || !Byte(byte)) return false;
        // The byte is the mass difference plus 19, so 20 means one above the default isotope. That
        // default depends on the element, so the element record has to come first; until then the
        // atom counts as carbon.
        const int mass = int(KxGetDefaultIsotope(m_atom->GetAtomicNum())) + byte - 19;
        if (mass > 0) m_atom->SetIsotope(unsigned(mass));
        return true;
      }
      case 0x1E:
        if (!InAtom() || length != 3 || !Byte(byte)) return false;
        // Uses the same int type as the radical code, so the later of the two records stands.
        m_atom->SetIntType(byte);
        return true;
      case 0x27:
        return ReadBondEnds(length);
      case 0x28:
        if (!HasBond() || length != 3 || !Byte(byte)) return false;
        // Other codes leave the order at 1.
        if (byte == 2 || byte == 3) m_bonds[m_bond].order = unsigned(byte);
        return true;
      case 0x29:
        if (!HasBond() || length != 3 || !Byte(byte)) return false;
        m_bonds[m_bond].stereo = byte;
        return true;
      case 0x38:
        if (!InArrow()) return Skip(length);
        if (length != 3 || !Byte(byte)) return false;
        if (byte == 1 || byte == 2)
          m_arrow.direction = byte;
        else
          m_arrow.validity = Validity::Invalid;
        return true;
      case 0x39:
        if (!InArrow()) return Skip(length);
        if (length != 3 || !Byte(byte)) return false;
        m_arrow.headSeen = true;
        if (byte != 4) m_arrow.validity = Validity::Invalid;
        return true;
      case 0x40:
        // Allowed only before the first object, since m_kind never goes back to kNoObject.
        if (m_kind != kNoObject || !Text(length, text)) return false;
        m_mol.SetTitle(text);
        return true;
      case 0x41:
        if (m_kind != kNoObject || !Text(length, text)) return false;
        KxSetMolComment(m_mol, text);
        return true;
      case 0x5C:
        if (m_kind != kFragmentObject || length != 3 || !Byte(byte)) return false;
        if (byte != 0) m_mol.SetDimension(3);
        return true;
      case 0x60:
        if (!InAtom() || length != 4 || !UInt16(value)) return false;
        m_atom->SetMapIdx(value);
        return true;
      case 0xDF: {
        float xyz[3];
        if (!InAtom() || length != 14 || !Float(xyz[0]) || !Float(xyz[1]) || !Float(xyz[2])) return false;
        // These coordinates are taken as they are, without the scaling of the 0x16 record, and
        // make the molecule three-dimensional.
        m_mol.SetDimension(3);
        return Placed(xyz) && m_mol.SetAtomCoords(m_atom, xyz);
      }
      case 0xE8:
        if (!InAtom() || !Text(length, text)) return false;
        // Only an atom without an element takes the text as its name, so this too relies on an
        // earlier element record.
        if (m_atom->GetAtomicNum() == 0) m_atom->SetName(text);
        return true;
      default:
        return Skip(length);
    }
  }

  bool ReadElement(int length) {
    if (!InAtom()) return false;
    unsigned number;
    if (length == 4) {
      if (!UInt16(number)) return false;
      // Numbers from 104 on become 0, an atom without an element.
      m_atom->SetAtomicNum(number < 104 ? number : 0);
      return true;
    }
    unsigned marker, one;
    if (length != 8 || !UInt16(marker) || !UInt16(one) || !UInt16(number) || marker != 275 || one != 1) return false;
    // The long form gives no element: its third number becomes the map index of an atom with
    // atomic number 0.
    m_atom->SetAtomicNum(0);
    m_atom->SetMapIdx(number);
    return true;
  }

  bool ReadBondEnds(int length) {
    unsigned a, b;
    if (m_kind != kBondObject || length != 6 || !UInt16(a) || !UInt16(b)) return false;
    if (a == b) {
      KxSystem::KxWarning("SKC file contains a bond to the same atom index!");
      return false;
    }
    BondRecord bond;
    // Positions in the file count from the start of the fragment: with m_base 4, the ends 0 and 1
    // are objects 4 and 5.
    const std::size_t positions[2] = {m_base + a, m_base + b};
    for (int i = 0; i < 2; ++i) {
      const std::size_t p = positions[i];
      // Null when the position lies beyond the list or belongs to a bond object;
      // ResolvePendingBonds looks again after the last record.
      bond.ends[i] = p < m_objects.size() ? m_objects[p] : nullptr;
      bond.positions[i] = bond.ends[i] ? kMissing : p;
    }
    // An index rather than a pointer, because later records can make the vector move.
    m_bond = m_bonds.size();
    m_bonds.push_back(bond);
    return true;
  }

  bool StartObject(int kind) {
    // Judges the previous arrow, so it must come before the resets below wipe its state.
    CheckArrow();
    m_arrow.validity = Validity::Unset;
    m_arrow.headSeen = false;
    m_arrow.direction = 1;
    m_kind = kind;
    m_atom = nullptr;
    m_bond = kMissing;
    switch (kind) {
      case kAtomObject:
        // Starts as carbon; an element record changes it.
        m_atom = m_mol.NewAtom(6);
        if (!m_atom) return false;
        m_objects.push_back(m_atom);
        return true;
      case kBondObject:
        // Bonds take a place in the list as well, since positions count both kinds: in atom, bond,
        // atom the second atom is number 2.
        m_objects.push_back(nullptr);
        return true;
      case kFragmentObject:
        m_base = m_objects.size();
        return true;
      default:
        m_objects.clear();
        // Once an arrow has been taken, a later part object cannot count as a second one, which
        // would cost the sketch its roles.
        if (kind == kArrowPartObject && m_arrow.taken > 0) m_arrow.validity = Validity::Invalid;
        return true;
    }
  }

  // Ends the arrow object just read: a valid arrow whose head was seen counts, the first kept.
  void CheckArrow() {
    if (m_arrow.validity != Validity::Valid || !m_arrow.headSeen) return;
    if (m_arrow.taken == 0) {
      m_arrow.takenFrom = m_arrow.from;
      m_arrow.takenTo = m_arrow.to;
      m_arrow.takenDirection = m_arrow.direction;
    }
    // Stops at 2, as Read only asks whether there was exactly one.
    if (m_arrow.taken < 2) ++m_arrow.taken;
  }

  bool ResolvePendingBonds() {
    for (BondRecord& bond : m_bonds) {
      for (int i = 0; i < 2; ++i) {
        const std::size_t p = bond.positions[i];
        if (p == kMissing) continue;
        // An end that is still no atom fails the whole reading, not just this bond.
        if (p >= m_objects.size() || !m_objects[p]) return false;
        bond.ends[i] = m_objects[p];
        bond.positions[i] = kMissing;
      }
    }
    return true;
  }

  // The bonds whose both ends are atoms, in record order; false when the molecule refuses one.
  // A second bond between the same two atoms would double their valence: the first one stands.
  bool MakeCompleteBonds() {
    bool ok = true;
    for (const BondRecord& r : m_bonds) {
      // Happens only after a failed reading; otherwise every end has been resolved by now.
      if (!r.ends[0] || !r.ends[1]) continue;
      if (r.ends[0]->IsConnected(r.ends[1])) {
        KxSystem::KxWarning("Ignored SKC bond repeating an earlier bond");
        continue;
      }
      KxBondBase* bond = r.ends[0] != r.ends[1] ? m_mol.NewBond(r.ends[0], r.ends[1], r.order) : nullptr;
      if (!bond) {
        // The remaining bonds are still made, but the reading counts as failed.
        ok = false;
        continue;
      }
      bond->SetIntType(r.stereo);
    }
    m_bonds.clear();
    return ok;
  }

  // A total valence code fixes the hydrogens; without one the MDL valence model does, lowered
  // by the radical code.
  void AddHydrogens() {
    for (KxSystem::KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
      KxAtomBase* atom = *it;
      const int code = atom->GetIntType();
      int h;
      // Zero or a negative radical code: a model count of 4 with code -1 gives 3 hydrogens.
      if (code <= 0)
        h = int(KxGetMDLImplicitHCount(*atom)) + code;
      else if (code != 15)
        h = code - int(atom->GetExplicitValence());
      else
        continue;
      // Zero or less, as when the bonds already exceed the valence, sets nothing.
      if (h > 0) atom->SetImplicitHCount(unsigned(h));
    }
  }

  kxistream& m_in;
  KxMolBase& m_mol;
  const bool m_little;
  int m_depth = 0;
  int m_kind = kNoObject;
  std::string m_refusal;
  std::vector<KxAtomBase*> m_objects;  // atom objects; null for bond objects
  std::size_t m_base = 0;
  KxAtomBase* m_atom = nullptr;
  std::vector<BondRecord> m_bonds;
  std::size_t m_bond = kMissing;  // the current bond object's latest bond record
  ArrowState m_arrow;
};

// 1, then 3 as 16 bits: the bytes 3, 0 for a little-endian file, 0, 3 for a big-endian one.
bool ReadHeader(kxistream& in, bool& littleEndian) {
  unsigned char header[4];
  if (in.read(header, sizeof header) != sizeof header || header[0] != 1) return false;
  if (header[1] == 3 && header[2] == 0) {
    littleEndian = true;
    return true;
  }
  littleEndian = false;
  return header[1] == 0 && header[2] == 3;
}

bool ReadRegistered(kxmolistream& in, KxMolBase& mol, unsigned) { return KxReadSKCFile(in, mol); }

const bool kRegistered = (KxRegisterMolReader(KxFormat::SKC, ReadRegistered), true);

}  // namespace

// The factor is 1/240, so the file's point (1440, 960) lands at about the origin. y changes its
// sign because it runs the opposite way in the file.
float KxSKCToX(float x) { return x * 0.004166667f - 6.0f; }
float KxSKCToY(float y) { return 4.0f - y * 0.004166667f; }

bool KxReadSKCFile(kxmolistream& in, KxMolBase& mol) {
  kxistream& stream = in.GetStream();
  bool littleEndian;
  bool ok = ReadHeader(stream, littleEndian);
  if (ok) {
    // The default for a sketch; records with three-dimensional data raise it to 3 while reading.
    mol.SetDimension(2);
    SketchReader sketch(stream, mol, littleEndian);
    ok = sketch.Read();
    // Only coordinates that are not finite set a reason; a broken record fails without this
    // message.
    if (!ok && !sketch.Refusal().empty())
      KxSystem::KxWarning("Unable to read the SKC sketch from %s: %s.", in.GetSourceName().c_str(),
                          sketch.Refusal().c_str());
  }
  // The stream holds one sketch: what follows a failure is no new record to read.
  if (!ok)
    while (stream.skip(1 << 16)) {
    }
  return ok;
}

}  // namespace KxChem
