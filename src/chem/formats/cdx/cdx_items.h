// The item layer of CDX documents, shared by the reader, the record splitter and the title scan.
//
// Layout (every integer little-endian): a 28-byte header ("VjCD0100" and 20 bytes not read),
// then items, each starting with a 16-bit tag. Tag 0 closes the innermost open object; a tag
// with bit 0x8000 opens an object and is followed by its 32-bit id; any other tag is a property
// followed by a 16-bit length (0xFFFF: a 32-bit length follows) and that many value bytes.
//
// Reads that fail warn "Error: <operation> failed at position: <offset of the read>" and give
// false. Nothing here allocates by a stated length before the bytes have arrived.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace KxPlatform {
class kxistream;
}

namespace KxChem {

namespace KxCDXTag {
enum : uint16_t {
  End = 0x0000,
  // Objects.
  Document = 0x8000,
  Page = 0x8001,
  Group = 0x8002,
  Fragment = 0x8003,
  Node = 0x8004,
  Bond = 0x8005,
  Text = 0x8006,
  // Document properties.
  CreationProgram = 0x0003,
  Name = 0x0008,
  BondLength = 0x0805,
  // Node properties.
  Position2D = 0x0200,
  Position3D = 0x0201,
  NodeType = 0x0400,
  Element = 0x0402,
  ElementList = 0x0403,
  Isotope = 0x0420,
  Charge = 0x0421,
  NumHydrogens = 0x042B,
  HDot = 0x042E,
  HDash = 0x042F,
  Geometry = 0x0430,
  CIPStereo = 0x0437,
  AtomNumber = 0x0439,
  ShowQuery = 0x043A,
  ShowStereo = 0x043B,
  ShowAtomNumber = 0x043C,
  // Bond properties.
  Order = 0x0600,
  Display = 0x0601,
  Begin = 0x0604,
  EndNode = 0x0605,
  BondShowQuery = 0x060C,
  BondShowStereo = 0x060D,
};
}  // namespace KxCDXTag

constexpr uint16_t KxCDXObjectBit = 0x8000;
constexpr uint16_t KxCDXLongLength = 0xFFFF;
constexpr size_t KxCDXHeaderSize = 28;
constexpr size_t KxCDXStyleRunSize = 12;
// Deeper nesting is refused: real drawings nest a few levels, and the readers recurse per level.
constexpr unsigned KxCDXMaxDepth = 64;

// Bond codes the reader gives a bond by its order flags (property 0x0600): 1 to 4 are the orders,
// KxCDXBondAromatic is resolved by the Kekulé step; flags of no other order read as single.
constexpr int KxCDXBondAromatic = 5;
inline int KxCDXBondCode(uint16_t flags) {
  if (flags & 0x0180) return KxCDXBondAromatic;
  if (flags & 0x0008) return 4;
  if (flags & 0x0004) return 3;
  if (flags & 0x0002) return 2;
  return 1;
}

// Node types of property 0x0400.
constexpr unsigned KxCDXNodeElement = 1;
constexpr unsigned KxCDXNodeExternalConnectionPoint = 12;

// One CDX point of a 2D position is 1.54 / 30 units (a 30-point bond is a C-C bond), the
// position being in 1/65536 points; 1.54 is taken in single precision. 3D positions are in
// 1/65536 units.
constexpr double KxCDX2DScale = 7.832844858057797e-07;
constexpr double KxCDX2DInverseScale = 1276675.3562995454;
constexpr double KxCDX3DScale = 1.52587890625e-05;
constexpr double KxCDX3DInverseScale = 65536.0;

inline uint16_t KxCDXGet16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t KxCDXGet32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The head of one item: the tag, then an object's id or a property's length.
struct KxCDXItem {
  uint16_t tag = 0;
  int32_t id = 0;       // objects
  uint32_t length = 0;  // properties
  bool IsObject() const { return (tag & KxCDXObjectBit) != 0; }
  bool IsEnd() const { return tag == KxCDXTag::End; }
};

// Reads count elements of size bytes (1, 2 or 4), each assembled from little-endian bytes into
// the host's order. "Error: ReadData failed due to 0 valued parameter" for a null buffer or a
// zero size or count.
bool ReadData(KxPlatform::kxistream& in, void* buffer, size_t size, size_t count);

// The 28-byte header. False silently when the input ends first; with a warning for a wrong
// magic number; a version other than "0100" is warned about and accepted.
bool ReadCDXHeader(KxPlatform::kxistream& in);

// The 16-bit tag of the next item.
bool ReadCDXTag(KxPlatform::kxistream& in, uint16_t& tag);

// What follows a tag that was read: an object's id or a property's length.
bool ReadCDXItemHead(KxPlatform::kxistream& in, KxCDXItem& item);

// The tag of the next item, and its object id or property length.
bool ReadCDXItem(KxPlatform::kxistream& in, KxCDXItem& item);

// Skips n value bytes; a failure is warned about as the operation named.
bool SkipCDXBytes(KxPlatform::kxistream& in, uint64_t n, const char* operation = "ReadData");

// A fixed-size value: with a stated length of at least size, the first size bytes into value
// and the rest skipped, present set; a shorter one is skipped whole and present is false.
bool ReadCDXFixed(KxPlatform::kxistream& in, uint32_t length, unsigned char* value, size_t size, bool& present);

// The rest of an object whose head was read, at nesting depth depth (the object's own level):
// its items are counted, not followed. Objects nested beyond KxCDXMaxDepth fail with
// "Error: ReadCDX failed at position: %d".
bool SkipCDXObject(KxPlatform::kxistream& in, unsigned depth);

// A string value of the stated length: its style runs skipped, its text read as it arrives.
bool ReadCDXPropertyString(KxPlatform::kxistream& in, uint32_t length, std::string& text);

// The depth warning, for readers that count their own levels.
bool KxCDXTooDeep(KxPlatform::kxistream& in);

}  // namespace KxChem
