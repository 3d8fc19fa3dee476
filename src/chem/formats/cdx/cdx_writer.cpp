// Writing one molecule as one CDX document: a page holding one fragment of nodes and bonds. The
// document is assembled in memory and handed to the stream whole.
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "chem/formats/cdx/cdx_coordinates.h"
#include "chem/formats/cdx/cdx_format.h"
#include "chem/formats/cdx/cdx_items.h"
#include "chem/formats/mdl/mdl_valence.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// 30 points in 1/65536 points: the bond length the drawing is scaled to.
constexpr uint32_t kBondLength = 1966080;
// The bytes the header ends with after the magic and version.
constexpr unsigned char kHeaderTail[20] = {0x04, 0x03, 0x02, 0x01};
constexpr char kProgram[] = "KxChem";

// The document being assembled: objects numbered in writing order from 0.
class CDXDocument {
 public:
  const std::string& Bytes() const { return m_bytes; }

  void Put16(uint16_t v) {
    m_bytes += static_cast<char>(v & 0xFF);
    m_bytes += static_cast<char>(v >> 8);
  }
  void Put32(uint32_t v) {
    Put16(static_cast<uint16_t>(v & 0xFFFF));
    Put16(static_cast<uint16_t>(v >> 16));
  }
  void PutBytes(const void* p, size_t n) { m_bytes.append(static_cast<const char*>(p), n); }

  int32_t WriteCDXObjectHeader(uint16_t tag) {
    Put16(tag);
    Put32(static_cast<uint32_t>(m_nextId));
    return m_nextId++;
  }
  void WriteCDXPropertyLength(uint32_t length) {
    if (length < KxCDXLongLength) {
      Put16(static_cast<uint16_t>(length));
    } else {
      Put16(KxCDXLongLength);
      Put32(length);
    }
  }
  void WriteProperty16(uint16_t tag, uint16_t value) {
    Put16(tag);
    WriteCDXPropertyLength(2);
    Put16(value);
  }
  void WriteProperty32(uint16_t tag, uint32_t value) {
    Put16(tag);
    WriteCDXPropertyLength(4);
    Put32(value);
  }
  void WriteProperty8(uint16_t tag, uint8_t value) {
    Put16(tag);
    WriteCDXPropertyLength(1);
    m_bytes += static_cast<char>(value);
  }
  // A text without style runs; false for one too long for a 32-bit length.
  bool WriteCDXPropertyString(uint16_t tag, const std::string& text) {
    if (text.size() > UINT32_MAX - 2) return false;
    Put16(tag);
    WriteCDXPropertyLength(static_cast<uint32_t>(text.size() + 2));
    Put16(0);
    m_bytes += text;
    return true;
  }
  void WriteCDXEndObject() { Put16(KxCDXTag::End); }

 private:
  std::string m_bytes;
  int32_t m_nextId = 0;
};

// A coordinate in CDX units, truncated toward zero; false when it is not finite or does not fit.
bool ToCDX(double value, double scale, int32_t& out) {
  const double scaled = std::trunc(value * scale);
  if (!std::isfinite(scaled) || scaled < -2147483648.0 || scaled > 2147483647.0) return false;
  out = static_cast<int32_t>(scaled);
  return true;
}

// Node positions in atom order: y then x for a 2D drawing (its y mirrored), else x, y and z.
bool Positions(const KxMolBase& mol, const std::vector<const KxAtomBase*>& atoms, bool is2D,
               std::vector<int32_t>& positions) {
  std::vector<float> xyz(3 * atoms.size());
  for (size_t i = 0; i < atoms.size(); ++i) mol.GetAtomCoords(atoms[i], &xyz[3 * i]);
  if (is2D) KxFlipCDXYValues(xyz.data(), atoms.size());
  positions.clear();
  for (size_t i = 0; i < atoms.size(); ++i) {
    const float* p = &xyz[3 * i];
    int32_t v[3];
    if (is2D) {
      if (!ToCDX(p[1], KxCDX2DInverseScale, v[0]) || !ToCDX(p[0], KxCDX2DInverseScale, v[1])) return false;
      positions.insert(positions.end(), v, v + 2);
    } else {
      for (int k = 0; k < 3; ++k)
        if (!ToCDX(p[k], KxCDX3DInverseScale, v[k])) return false;
      positions.insert(positions.end(), v, v + 3);
    }
  }
  return true;
}

uint16_t OrderFlags(const KxBondBase& bond) {
  // Every aromatic bond is "1.5": 0x0100 would say "2.5".
  if (bond.IsAromatic()) return 0x0080;
  switch (bond.GetOrder()) {
    case 2: return 0x0002;
    case 3: return 0x0004;
    case 4: return 0x0008;
    case 5: return 0x0010;
    case 6: return 0x0020;
    default: return 0x0001;
  }
}

// The explicit valence a reader of the document finds: every bond at the order its flags read
// back as (a zero-order bond becomes single), an aromatic one at the Kekulé order it has here.
unsigned ReadBackValence(const KxAtomBase& atom) {
  unsigned sum = 0;
  for (KxIter<KxBondBase> it(atom.GetBonds()); it; ++it) {
    if (!it->GetBgn() || !it->GetEnd()) continue;
    const int code = KxCDXBondCode(OrderFlags(**it));
    sum += code == KxCDXBondAromatic ? it->GetOrder() : static_cast<unsigned>(code);
  }
  return sum;
}

// The hydrogen count is written wherever the reader's valence model, applied to the bonds as
// they read back, would not arrive at it. A count kept from a document read earlier is written
// as it was only while the atom still has that many.
bool HydrogenCount(const KxAtomBase& atom, uint16_t& count) {
  static const unsigned tag = KxSystem::KxGetTag("CDXAtomNumHydrogens");
  const unsigned h = atom.GetImplicitHCount();
  count = static_cast<uint16_t>(h);
  if (atom.HasData(tag) && atom.GetData<unsigned short>(tag) == h) return true;
  const unsigned e = ReadBackValence(atom);
  const unsigned valence = KxMDLDefaultValence(atom.GetAtomicNum(), atom.GetFormalCharge(), e);
  if (h != (valence > e ? valence - e : 0)) return true;
  return atom.IsAromatic() && h != 0 && !(atom.IsCarbon() && atom.GetFormalCharge() == 0);
}

void WriteFlags(CDXDocument& doc, const KxSystem::KxBase& object, const std::vector<std::pair<uint16_t, const char*>>& flags) {
  for (const auto& flag : flags)
    if (object.HasData(flag.second) && object.GetData<bool>(flag.second)) doc.WriteProperty8(flag.first, 1);
}

void WriteCDXNode(CDXDocument& doc, const KxAtomBase& atom, const int32_t* position, bool is2D,
                  std::map<const KxAtomBase*, int32_t>& ids) {
  ids[&atom] = doc.WriteCDXObjectHeader(KxCDXTag::Node);
  doc.Put16(is2D ? KxCDXTag::Position2D : KxCDXTag::Position3D);
  doc.WriteCDXPropertyLength(is2D ? 8 : 12);
  for (int k = 0; k < (is2D ? 2 : 3); ++k) doc.Put32(static_cast<uint32_t>(position[k]));
  if (atom.GetAtomicNum() != 6) doc.WriteProperty16(KxCDXTag::Element, static_cast<uint16_t>(atom.GetAtomicNum()));
  if (int charge = atom.GetFormalCharge()) doc.WriteProperty8(KxCDXTag::Charge, static_cast<uint8_t>(charge));
  if (unsigned isotope = atom.GetIsotope()) doc.WriteProperty16(KxCDXTag::Isotope, static_cast<uint16_t>(isotope));
  uint16_t h = 0;
  if (HydrogenCount(atom, h)) doc.WriteProperty16(KxCDXTag::NumHydrogens, h);
  // An empty number would be a string property without text: it is left out.
  static const unsigned numberTag = KxSystem::KxGetTag("CDX Atom Number");
  if (atom.HasData(numberTag)) {
    const std::string& number = atom.GetData<std::string>(numberTag);
    if (!number.empty()) doc.WriteCDXPropertyString(KxCDXTag::AtomNumber, number);
  }
  WriteFlags(doc, atom,
             {{KxCDXTag::ShowQuery, "CDX Show Query"},
              {KxCDXTag::ShowStereo, "CDX Show Stereo"},
              {KxCDXTag::ShowAtomNumber, "CDX Show Atom Number"}});
  doc.WriteCDXEndObject();
}

// An "either" double bond is drawn wavy: drawn plain, its coordinates would read back as cis or
// trans.
uint16_t DisplayOfMark(unsigned mark) {
  switch (mark) {
    case KxBondMarkHash: return 3;
    case KxBondMarkWedge: return 6;
    case KxBondMarkDoubleEither: return 8;
    default: return 0;
  }
}

void WriteCDXBond(CDXDocument& doc, const KxBondBase& bond, const std::map<const KxAtomBase*, int32_t>& ids) {
  auto bgn = ids.find(bond.GetBgn());
  auto end = ids.find(bond.GetEnd());
  // A bond still waiting for its end atom joins nothing that a node could name.
  if (bgn == ids.end() || end == ids.end()) return;
  doc.WriteCDXObjectHeader(KxCDXTag::Bond);
  doc.WriteProperty32(KxCDXTag::Begin, static_cast<uint32_t>(bgn->second));
  doc.WriteProperty32(KxCDXTag::EndNode, static_cast<uint32_t>(end->second));
  doc.WriteProperty16(KxCDXTag::Order, OrderFlags(bond));
  if (bond.HasData(KxTagBondMark)) {
    doc.WriteProperty16(KxCDXTag::Display, DisplayOfMark(bond.GetData<unsigned>(KxTagBondMark)));
  } else if (bond.GetOrder() == 2 && bond.IsChiral() && !bond.HasStereoSpecified(KxStereoCisTrans)) {
    doc.WriteProperty16(KxCDXTag::Display, 8);
  }
  WriteFlags(doc, bond, {{KxCDXTag::BondShowQuery, "CDX Show Query"}, {KxCDXTag::BondShowStereo, "CDX Show Stereo"}});
  doc.WriteCDXEndObject();
}

bool WriteCDXFragment(CDXDocument& doc, const KxMolBase& mol) {
  std::vector<const KxAtomBase*> atoms;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  const bool is2D = mol.GetDimension() == 2;
  std::vector<int32_t> positions;
  if (!Positions(mol, atoms, is2D, positions)) {
    KxWarning("KxWriteCDXFile: molecule not written because coordinates do not fit CDX positions");
    return false;
  }
  doc.WriteCDXObjectHeader(KxCDXTag::Fragment);
  std::map<const KxAtomBase*, int32_t> ids;
  const size_t stride = is2D ? 2 : 3;
  for (size_t i = 0; i < atoms.size(); ++i) WriteCDXNode(doc, *atoms[i], &positions[stride * i], is2D, ids);
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) WriteCDXBond(doc, **it, ids);
  doc.WriteCDXEndObject();
  return true;
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned) { return KxWriteCDXFile(out, mol); }

const bool kWriterRegistered = (KxRegisterMolWriter(KxFormat::CDX, WriteRegistered), true);

}  // namespace

bool KxWriteCDXFile(kxmolostream& out, const KxMolBase& mol) {
  if (!mol.HasAtoms()) {
    KxWarning("KxWriteCDXFile: molecule not written because noatoms were found");
    return false;
  }
  CDXDocument doc;
  doc.PutBytes("VjCD0100", 8);
  doc.PutBytes(kHeaderTail, sizeof kHeaderTail);
  doc.Put16(KxCDXTag::CreationProgram);
  doc.WriteCDXPropertyLength(2 + sizeof kProgram - 1);
  doc.Put16(0);
  doc.PutBytes(kProgram, sizeof kProgram - 1);
  const std::string title = mol.GetTitle();
  if (!title.empty()) doc.WriteCDXPropertyString(KxCDXTag::Name, title);
  doc.WriteProperty32(KxCDXTag::BondLength, kBondLength);
  doc.WriteCDXObjectHeader(KxCDXTag::Page);
  if (!WriteCDXFragment(doc, mol)) return false;
  doc.WriteCDXEndObject();
  doc.WriteCDXEndObject();
  if (!out.HasStream()) return false;
  const int64_t position = out.GetStream().tell();
  const std::string& bytes = doc.Bytes();
  if (out.GetStream().write(bytes.data(), bytes.size()) != bytes.size() || !out) {
    KxWarning("Error: WriteData failed at position: %lld", static_cast<long long>(position));
    return false;
  }
  return true;
}

}  // namespace KxChem
