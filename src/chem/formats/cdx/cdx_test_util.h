// CDX documents assembled byte by byte for the tests, and the reading and writing they go through.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "chem/formats/cdx/cdx_format.h"
#include "chem/formats/cdx/cdx_items.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/mol_base.h"

namespace KxChem {
namespace cdx_test {

inline std::string U8(int v) { return std::string(1, static_cast<char>(v & 0xFF)); }
inline std::string U16(unsigned v) { return U8(v) + U8(v >> 8); }
inline std::string U32(uint32_t v) { return U16(v & 0xFFFF) + U16(v >> 16); }
inline std::string I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
// A string value: style-run count, the runs, the text.
inline std::string Text(const std::string& text, unsigned runs = 0) {
  return U16(runs) + std::string(12 * runs, '\x01') + text;
}
// A 2D position value in CDX points (y first), and a 3D one in units.
inline std::string Point(double xPoints, double yPoints) {
  return I32(static_cast<int32_t>(yPoints * 65536)) + I32(static_cast<int32_t>(xPoints * 65536));
}

// The items of a document; each call appends one.
struct Doc {
  std::string bytes;

  explicit Doc(const char* version = "0100") { bytes = std::string("VjCD") + version + "\x04\x03\x02\x01" + std::string(16, '\0'); }
  Doc& Open(uint16_t tag, int32_t id) {
    bytes += U16(tag) + I32(id);
    return *this;
  }
  Doc& End(int n = 1) {
    for (int i = 0; i < n; ++i) bytes += U16(0);
    return *this;
  }
  Doc& Prop(uint16_t tag, const std::string& value) {
    bytes += U16(tag) + U16(static_cast<unsigned>(value.size())) + value;
    return *this;
  }
  // The same property with the 0xFFFF mark and a 32-bit length.
  Doc& LongProp(uint16_t tag, const std::string& value) {
    bytes += U16(tag) + U16(0xFFFF) + U32(static_cast<uint32_t>(value.size())) + value;
    return *this;
  }
  Doc& Raw(const std::string& raw) {
    bytes += raw;
    return *this;
  }
  // A node with a 2D position and an element (6 writes none).
  Doc& Atom(int32_t id, double x, double y, unsigned z = 6) {
    Open(KxCDXTag::Node, id).Prop(KxCDXTag::Position2D, Point(x, y));
    if (z != 6) Prop(KxCDXTag::Element, U16(z));
    return End();
  }
  // A bond with its order flags and, when not 0, its display.
  Doc& Bond(int32_t id, int32_t bgn, int32_t end, unsigned order = 1, unsigned display = 0) {
    Open(KxCDXTag::Bond, id).Prop(KxCDXTag::Begin, I32(bgn)).Prop(KxCDXTag::EndNode, I32(end));
    Prop(KxCDXTag::Order, U16(order));
    if (display) Prop(KxCDXTag::Display, U16(display));
    return End();
  }
  // Page and fragment opened, as the writer lays a document out.
  Doc& PageFragment() { return Open(KxCDXTag::Page, 100).Open(KxCDXTag::Fragment, 101); }
  // Fragment, page and document closed.
  Doc& Close() { return End(3); }
};

struct Read {
  bool ok = false;
  std::string messages;
};

// One document through the CDX reader at the given input flavour.
inline Read ReadCDX(KxMolBase& mol, const std::string& bytes, unsigned flavor = 0x4001) {
  kxmolistream in;
  EXPECT_TRUE(in.SetFormat(KxFormat::CDX));
  Read r;
  testing::internal::CaptureStderr();
  r.ok = (bytes.empty() || in.openstring(bytes)) && KxReadCDXFile(in, mol, flavor);
  r.messages = testing::internal::GetCapturedStderr();
  return r;
}

}  // namespace cdx_test
}  // namespace KxChem
