#include "kxb/expr_records.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "chem/search/expr_cast.h"
#include "chem/search/expr_nodes.h"
#include "kxb/binary_io_handler.h"
#include "kxb/byte_order_marks.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_payload.h"
#include "kxb/kxb_tag.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/byte_stream.h"
#include "platform/byte_swap_io.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"

namespace KxSystem {

namespace {

thread_local unsigned t_exprRecordNesting = 0;

// One more expression level for the object's lifetime, refused past KxChem::KxMaxExprHeight.
class KxExprRecordLevel {
 public:
  KxExprRecordLevel() : m_entered(t_exprRecordNesting < KxChem::KxMaxExprHeight) {
    if (m_entered) {
      ++t_exprRecordNesting;
    } else {
      KxWarning("KxBinary expression records nested deeper than 256 levels");
    }
  }
  ~KxExprRecordLevel() {
    if (m_entered) --t_exprRecordNesting;
  }
  KxExprRecordLevel(const KxExprRecordLevel&) = delete;
  KxExprRecordLevel& operator=(const KxExprRecordLevel&) = delete;
  bool Entered() const { return m_entered; }

 private:
  bool m_entered;
};

// Tag and length of the next record and the reader that takes it (null: none). Kept out of
// the recursion so that the tag's name buffer is not on the stack once per level.
__attribute__((noinline)) KXBReturn FindExprRecordReader(KxPlatform::kxistream& in, const KxBinaryIOHandler& handler,
                                                         const KxReadFxnBase*& reader, uint64_t& length) {
  char name[kKXBTagNameSize];
  unsigned char code = 0;
  if (!KXBReadTag(in, name, &code) || (name[0] == 0 && code == 0)) return KXBReadTagFailed;
  length = KXBReadDataLength(in, UINT32_MAX);
  if (length == 0) return in.peek() < 0 ? KXBEndOfFile : KXBReadLengthFailed;
  reader = handler.FindReader(name, KxTypeId<KxChem::KxExprBase*>());
  return KXBSuccess;
}

// A payload being parsed in place on the stream that holds it: the stream is at the payload's
// first byte, which bytes points at, and the payload ends n bytes on.
class KxExprPayloadCursor {
 public:
  KxExprPayloadCursor(KxPlatform::kxistream& in, const unsigned char* bytes, size_t n)
      : m_in(in), m_bytes(bytes), m_start(in.tell()), m_size(n) {}

  size_t Used() const { return static_cast<size_t>(m_in.tell() - m_start); }
  size_t Left() const { return Used() < m_size ? m_size - Used() : 0; }
  bool Overran() const { return Used() > m_size; }
  // The next byte of the payload, -1 past its end.
  int Byte() { return Left() > 0 ? m_in.get() : -1; }
  const unsigned char* Here() const { return m_bytes + Used(); }
  KxPlatform::kxistream& Stream() { return m_in; }
  // Past the rest of the payload.
  bool Finish() { return Overran() ? false : m_in.skip(static_cast<int64_t>(Left())); }

 private:
  KxPlatform::kxistream& m_in;
  const unsigned char* m_bytes;
  int64_t m_start;
  size_t m_size;
};

// A 32-bit number behind its integer mark; -1 when the payload holds no whole number.
int32_t ReadExprInt32(KxExprPayloadCursor& at) {
  if (at.Left() < 5) return -1;
  const int mark = at.Byte();
  int32_t value = 0;
  if (!KxPlatform::KxReadSwapped32(at.Stream(), &value, sizeof value, KxIntOrderDiffers(mark))) return -1;
  return value;
}

// Kind 28: null with status 0 for an empty text.
KXBReturn ReadExprText(KxExprPayloadCursor& at, KxChem::KxExprBase*& node) {
  if (at.Left() == 0) return KXBSuccess;
  const size_t before = at.Used();
  const uint64_t length = KXBReadDataLength(at.Stream(), UINT32_MAX);
  if (at.Overran()) return KXBIncorrectSize;
  // A stored 0 ends on the byte 0x80; a refused length leaves anything else.
  if (length == 0) return at.Used() > before && at.Here()[-1] == 0x80 ? KXBSuccess : KXBIncorrectSize;
  const char* text = reinterpret_cast<const char*>(at.Here());
  const size_t held = length < at.Left() ? static_cast<size_t>(length) : at.Left();
  const void* zero = std::memchr(text, 0, held);
  const size_t n = zero ? static_cast<size_t>(static_cast<const char*>(zero) - text) : held;
  // Cut to nothing at a zero byte, the text is an empty one: a node of it would write back as
  // the stored empty text, which reads as no node.
  if (n > 0) node = new KxChem::KxStringTypeExpr(std::string(text, n));
  return KXBSuccess;
}

// The operands of a logical node, read in stored order; null ones when a record built none.
KXBReturn ReadExprOperands(KxExprPayloadCursor& at, unsigned count, std::unique_ptr<KxChem::KxExprBase> operands[2],
                           const KxBinaryIOHandler& handler) {
  for (unsigned i = 0; i < count; ++i) {
    if (at.Left() == 0) return KXBIncorrectSize;
    KxChem::KxExprBase* operand = nullptr;
    const KXBReturn status = KxBinaryReadRecord<KxChem::KxExprBase*>(at.Stream(), operand, handler);
    operands[i].reset(operand);
    if (status != KXBSuccess) return status;
    if (at.Overran()) return KXBIncorrectSize;
  }
  return KXBSuccess;
}

KXBReturn ReadExprNode(KxExprPayloadCursor& at, KxChem::KxExprBase*& node, const KxBinaryIOHandler& handler) {
  const int kind = at.Byte();
  // A byte as 0..255, or as -128..127; -1 when the payload has ended.
  auto unsignedByte = [&at] { return at.Byte(); };
  auto signedByte = [&at] {
    const int b = at.Byte();
    return b < 0 ? -1 : static_cast<int>(static_cast<int8_t>(b));
  };
  std::unique_ptr<KxChem::KxExprBase> operands[2];
  switch (kind) {
    case KxChem::KxExprKind::And:
    case KxChem::KxExprKind::Or:
    case KxChem::KxExprKind::Not: {
      const unsigned count = kind == KxChem::KxExprKind::Not ? 1 : 2;
      const KXBReturn status = ReadExprOperands(at, count, operands, handler);
      if (status != KXBSuccess) return status;
      if (!operands[0] || (count == 2 && !operands[1])) return KXBSuccess;
      if (kind == KxChem::KxExprKind::Not) {
        node = new KxChem::KxNotExpr(operands[0].release());
      } else {
        KxChem::KxExprBase* left = operands[0].release();
        KxChem::KxExprBase* right = operands[1].release();
        node = kind == KxChem::KxExprKind::And ? static_cast<KxChem::KxExprBase*>(new KxChem::KxAndExpr(left, right))
                                               : new KxChem::KxOrExpr(left, right);
      }
      return KXBSuccess;
    }
    case KxChem::KxExprKind::Element: node = new KxChem::KxElementExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::AromElem: {
      const int atomicNum = unsignedByte();
      node = new KxChem::KxAromElemExpr(unsignedByte() != 0, atomicNum);
      return KXBSuccess;
    }
    case KxChem::KxExprKind::Aromatic: node = new KxChem::KxAromaticExpr(unsignedByte() != 0); return KXBSuccess;
    case KxChem::KxExprKind::Mass: node = new KxChem::KxMassExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::HCount: {
      const int count = unsignedByte();
      node = new KxChem::KxHCountExpr(count, count);
      return KXBSuccess;
    }
    case KxChem::KxExprKind::MinHCount: node = new KxChem::KxMinHCountExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Charge: node = new KxChem::KxChargeExpr(signedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Connect: node = new KxChem::KxConnectExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Degree: node = new KxChem::KxDegreeExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::MinDegree: node = new KxChem::KxMinDegreeExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Implicit: node = new KxChem::KxImplicitExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Ring: node = new KxChem::KxRingExpr(unsignedByte() != 0); return KXBSuccess;
    case KxChem::KxExprKind::Size: node = new KxChem::KxSizeExpr(signedByte(), true); return KXBSuccess;
    case KxChem::KxExprKind::RingBondCount: node = new KxChem::KxRingBondCountExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Valence: node = new KxChem::KxValenceExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Hyb: node = new KxChem::KxHybExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Recurs:
      // A recursive node holds a whole query, which this record has no form for.
      KxWarning("Recurs not implemented yet, dammit!");
      return KXBSuccess;
    case KxChem::KxExprKind::Stereo: node = new KxChem::KxStereoExpr(unsignedByte()); return KXBSuccess;
    // The constant node is what SMARTS "~" and "*" become: read as nothing, every query holding
    // one would match nothing.
    case KxChem::KxExprKind::Const: node = new KxChem::KxConstExpr; return KXBSuccess;
    case KxChem::KxExprKind::DefaultEdge: node = new KxChem::KxDefaultEdgeExpr; return KXBSuccess;
    case KxChem::KxExprKind::BondOrder: node = new KxChem::KxBondOrderExpr(unsignedByte()); return KXBSuccess;
    case KxChem::KxExprKind::Metal: node = new KxChem::KxMetalExpr; return KXBSuccess;
    case KxChem::KxExprKind::Halogen: node = new KxChem::KxHalogenExpr; return KXBSuccess;
    case KxChem::KxExprKind::IntType: node = new KxChem::KxIntTypeExpr(ReadExprInt32(at)); return KXBSuccess;
    case KxChem::KxExprKind::StringType: return ReadExprText(at, node);
    case KxChem::KxExprKind::SymClass: node = new KxChem::KxSymClassExpr(ReadExprInt32(at)); return KXBSuccess;
    default: return KXBSuccess;  // no payload or a kind without a stored form
  }
}

// The payload's bytes in place when a loan holds them, else read into own.
const unsigned char* ExprPayloadBytes(KxPlatform::kxistream& in, size_t length, std::vector<unsigned char>& own,
                                      bool& inPlace) {
  const int64_t start = in.tell();
  inPlace = false;
  if (const unsigned char* lent = KxKXBLoanedBytes(in, length)) {
    inPlace = in.backTo(start);
    if (inPlace) return lent;
    own.assign(lent, lent + length);
    return own.data();
  }
  return KxReadKXBBytes(in, length, own) ? own.data() : nullptr;
}

// The node's number when it is a T.
template <class T, class R>
bool ExprNumberOf(const KxChem::KxExprBase& node, R (T::*get)() const, int32_t& number) {
  const T* n = KxChem::KxExprAs<T>(&node);
  if (n) number = static_cast<int32_t>((n->*get)());
  return n != nullptr;
}

// The single byte of a one-byte value: the low byte of the node's number.
bool OneByteExprValue(const KxChem::KxExprBase& node, int kind, unsigned char& value) {
  using namespace KxChem;
  int32_t number = 0;
  bool known = false;
  switch (kind) {
    case KxExprKind::Aromatic: known = ExprNumberOf(node, &KxAromaticExpr::GetAromatic, number); break;
    case KxExprKind::Mass: known = ExprNumberOf(node, &KxMassExpr::GetMass, number); break;
    case KxExprKind::MinHCount: known = ExprNumberOf(node, &KxMinHCountExpr::GetMinimum, number); break;
    case KxExprKind::Charge: known = ExprNumberOf(node, &KxChargeExpr::GetCharge, number); break;
    case KxExprKind::Connect: known = ExprNumberOf(node, &KxConnectExpr::GetConnections, number); break;
    case KxExprKind::Degree:
      // The heavy-degree node shares the kind, and so reads back as a degree node.
      known = ExprNumberOf(node, &KxDegreeExpr::GetDegree, number) ||
              ExprNumberOf(node, &KxHvyDegreeExpr::GetHvyDegree, number);
      break;
    case KxExprKind::MinDegree: known = ExprNumberOf(node, &KxMinDegreeExpr::GetMinimum, number); break;
    case KxExprKind::Implicit: known = ExprNumberOf(node, &KxImplicitExpr::GetCount, number); break;
    case KxExprKind::Ring: known = ExprNumberOf(node, &KxRingExpr::GetInRing, number); break;
    case KxExprKind::Size: known = ExprNumberOf(node, &KxSizeExpr::GetSize, number); break;
    case KxExprKind::RingBondCount: known = ExprNumberOf(node, &KxRingBondCountExpr::GetRingBonds, number); break;
    case KxExprKind::Valence: known = ExprNumberOf(node, &KxValenceExpr::GetValence, number); break;
    case KxExprKind::Hyb: known = ExprNumberOf(node, &KxHybExpr::GetHyb, number); break;
    case KxExprKind::Stereo: known = ExprNumberOf(node, &KxStereoExpr::GetStereo, number); break;
    case KxExprKind::BondOrder: known = ExprNumberOf(node, &KxBondOrderExpr::GetOrder, number); break;
    default: break;
  }
  value = static_cast<unsigned char>(number & 0xFF);
  return known;
}

void PutExprInt32(std::string& payload, int32_t value) {
  payload.push_back(1);
  char bytes[sizeof value];
  std::memcpy(bytes, &value, sizeof value);
  payload.append(bytes, sizeof value);
}

// Appends to payload what follows the kind byte, less the operands; false after a warning when
// the node has no stored form at all.
enum class KxExprValue { kWritten, kUnknown, kRefused };

KxExprValue AppendExprValue(std::string& payload, const KxChem::KxExprBase& node, int kind) {
  switch (kind) {
    case KxChem::KxExprKind::And:
    case KxChem::KxExprKind::Or:
      return KxChem::KxExprAs<KxChem::KxAndExpr>(&node) || KxChem::KxExprAs<KxChem::KxOrExpr>(&node)
                 ? KxExprValue::kWritten
                 : KxExprValue::kUnknown;
    case KxChem::KxExprKind::Not:
      return KxChem::KxExprAs<KxChem::KxNotExpr>(&node) ? KxExprValue::kWritten : KxExprValue::kUnknown;
    case KxChem::KxExprKind::Const:
    case KxChem::KxExprKind::Recurs:
    case KxChem::KxExprKind::DefaultEdge:
    case KxChem::KxExprKind::Metal:
    case KxChem::KxExprKind::Halogen: return KxExprValue::kWritten;
    case KxChem::KxExprKind::Element: {
      const auto* n = KxChem::KxExprAs<KxChem::KxElementExpr>(&node);
      if (!n) return KxExprValue::kUnknown;
      payload.push_back(static_cast<char>(n->GetAtomicNum() & 0xFF));
      return KxExprValue::kWritten;
    }
    case KxChem::KxExprKind::AromElem: {
      const auto* n = KxChem::KxExprAs<KxChem::KxAromElemExpr>(&node);
      if (!n) return KxExprValue::kUnknown;
      payload.push_back(static_cast<char>(n->GetAtomicNum() & 0xFF));
      payload.push_back(n->GetAromatic() ? 1 : 0);
      return KxExprValue::kWritten;
    }
    case KxChem::KxExprKind::HCount: {
      const auto* n = KxChem::KxExprAs<KxChem::KxHCountExpr>(&node);
      if (!n) return KxExprValue::kUnknown;
      const int32_t low = n->GetMinimum(), high = n->GetMaximum();
      // Both bounds absent is the bare H: one hydrogen.
      if (low < 0 && high < 0) {
        payload.push_back(1);
      } else if (low == high) {
        payload.push_back(static_cast<char>(low & 0xFF));
      } else {
        KxWarning("unable to write KxQMolBase -- hydrogen count range has no stored form");
        return KxExprValue::kRefused;
      }
      return KxExprValue::kWritten;
    }
    case KxChem::KxExprKind::IntType: {
      const auto* n = KxChem::KxExprAs<KxChem::KxIntTypeExpr>(&node);
      if (!n) return KxExprValue::kUnknown;
      PutExprInt32(payload, n->GetType());
      return KxExprValue::kWritten;
    }
    case KxChem::KxExprKind::SymClass: {
      const auto* n = KxChem::KxExprAs<KxChem::KxSymClassExpr>(&node);
      if (!n) return KxExprValue::kUnknown;
      PutExprInt32(payload, n->GetSymClass());
      return KxExprValue::kWritten;
    }
    case KxChem::KxExprKind::StringType: {
      const auto* n = KxChem::KxExprAs<KxChem::KxStringTypeExpr>(&node);
      if (!n) return KxExprValue::kUnknown;
      KxKXBOutputLoan length;
      KXBWriteDataLength(length.stream(), std::uint64_t(n->GetType().size()));
      payload += length.bytes();
      payload += n->GetType();
      return KxExprValue::kWritten;
    }
    default: {
      unsigned char value = 0;
      if (!OneByteExprValue(node, kind, value)) return KxExprValue::kUnknown;
      payload.push_back(static_cast<char>(value));
      return KxExprValue::kWritten;
    }
  }
}

// The operands of a logical node in stored order; none for other nodes.
unsigned ExprOperands(const KxChem::KxExprBase& node, const KxChem::KxExprBase* operands[2]) {
  if (const auto* n = KxChem::KxExprAs<KxChem::KxAndExpr>(&node)) {
    operands[0] = n->GetLeft();
    operands[1] = n->GetRight();
    return 2;
  }
  if (const auto* n = KxChem::KxExprAs<KxChem::KxOrExpr>(&node)) {
    operands[0] = n->GetLeft();
    operands[1] = n->GetRight();
    return 2;
  }
  if (const auto* n = KxChem::KxExprAs<KxChem::KxNotExpr>(&node)) {
    operands[0] = n->GetOperand();
    return 1;
  }
  return 0;
}

// What a fused node stands for, built of nodes the record stores; null for any other node. The
// rewriting passes of the SMARTS parser make fused nodes, so without this most parsed queries
// would not read back.
std::unique_ptr<KxChem::KxExprBase> UnfusedExpr(const KxChem::KxExprBase& node) {
  using namespace KxChem;
  auto both = [](KxExprBase* a, KxExprBase* b) { return std::make_unique<KxAndExpr>(a, b); };
  if (const auto* n = KxExprAs<KxRingElemExpr>(&node))
    return both(new KxElementExpr(n->GetAtomicNum()), new KxRingExpr(n->GetInRing()));
  if (const auto* n = KxExprAs<KxAromRingElemExpr>(&node))
    return both(new KxAromElemExpr(n->GetAromatic(), n->GetAtomicNum()), new KxRingExpr(n->GetInRing()));
  if (const auto* n = KxExprAs<KxElemMinHCountExpr>(&node))
    return both(new KxElementExpr(n->GetAtomicNum()), new KxMinHCountExpr(n->GetMinimum()));
  if (const auto* n = KxExprAs<KxElemChargeExpr>(&node))
    return both(new KxElementExpr(n->GetAtomicNum()), new KxChargeExpr(n->GetCharge()));
  if (const auto* n = KxExprAs<KxElemMinDegreeExpr>(&node))
    return both(new KxElementExpr(n->GetAtomicNum()), new KxMinDegreeExpr(n->GetMinimum()));
  if (const auto* n = KxExprAs<KxAromElemMinDegreeExpr>(&node))
    return both(new KxAromElemExpr(n->GetAromatic(), n->GetAtomicNum()), new KxMinDegreeExpr(n->GetMinimum()));
  if (const auto* n = KxExprAs<KxRingBondOrderExpr>(&node))
    return both(new KxBondOrderExpr(n->GetOrder()), new KxRingExpr(n->GetInRing()));
  if (const auto* n = KxExprAs<KxAromBondOrderExpr>(&node))
    return both(new KxBondOrderExpr(n->GetOrder()), new KxAromaticExpr(n->GetAromatic()));
  if (const auto* n = KxExprAs<KxAromRingBondOrderExpr>(&node))
    return both(new KxAndExpr(new KxBondOrderExpr(n->GetOrder()), new KxAromaticExpr(n->GetAromatic())),
                new KxRingExpr(n->GetInRing()));
  // Aromatic bonds whatever their ring flag, else single bonds of that ring flag.
  if (const auto* n = KxExprAs<KxRingDefaultEdgeExpr>(&node))
    return std::make_unique<KxOrExpr>(new KxAromaticExpr(true),
                                      new KxAndExpr(new KxBondOrderExpr(1), new KxRingExpr(n->GetInRing())));
  return nullptr;
}

// Appends the node's whole record to record. With direct, the handler's expression writer is
// this record's own, and operands are appended here without a stream per level.
bool AppendExprRecord(std::string& record, const KxChem::KxExprBase& node, const KxBinaryIOHandler& handler,
                      bool direct) {
  if (const std::unique_ptr<KxChem::KxExprBase> unfused = UnfusedExpr(node))
    return AppendExprRecord(record, *unfused, handler, direct);
  const KxExprRecordLevel level;
  if (!level.Entered()) return false;
  const int32_t kind = node.GetKind();
  std::string payload(1, static_cast<char>(kind & 0xFF));
  switch (kind < 1 || kind > KxChem::KxExprKind::SymClass ? KxExprValue::kUnknown
                                                          : AppendExprValue(payload, node, kind)) {
    case KxExprValue::kRefused: return false;
    case KxExprValue::kUnknown:
      KxWarning("attempt to write unknown expression to KxBinary file");
      payload.resize(1);
      break;
    case KxExprValue::kWritten: {
      const KxChem::KxExprBase* operands[2] = {nullptr, nullptr};
      const unsigned count = ExprOperands(node, operands);
      for (unsigned i = 0; i < count; ++i) {
        if (!operands[i]) {
          KxWarning("unable to write KxExprBase -- missing operand");
          return false;
        }
        if (direct) {
          if (!AppendExprRecord(payload, *operands[i], handler, true)) return false;
        } else {
          KxKXBOutputLoan nested;
          if (!KxWriteKXBObject<KxChem::KxExprBase>(nested.stream(), *operands[i], handler)) return false;
          payload += nested.bytes();
        }
      }
      break;
    }
  }
  KxKXBOutputLoan whole;
  if (!KxWriteWholeKXBRecord(whole.stream(), "KxExprBase", payload)) return false;
  record += whole.bytes();
  return true;
}

}  // namespace

template <>
KXBReturn KxBinaryReadRecord<KxChem::KxExprBase*>(KxPlatform::kxistream& in, KxChem::KxExprBase*& expr,
                                                  const KxBinaryIOHandler& handler) {
  const KxExprRecordLevel level;
  if (!level.Entered()) return KXBIncorrectSize;
  const KxReadFxnBase* reader = nullptr;
  uint64_t length = 0;
  const KXBReturn found = FindExprRecordReader(in, handler, reader, length);
  if (found != KXBSuccess) return found;
  if (!reader) return in.skip(static_cast<int64_t>(length)) ? KXBSuccess : KXBReadLengthFailed;
  return reader->ReadRecord(in, &expr, static_cast<size_t>(length), handler);
}

KXBReturn KxExprReadFxn::Read(KxPlatform::kxistream& in, KxChem::KxExprBase*& result, size_t length,
                              const KxBinaryIOHandler& handler) const {
  result = nullptr;
  if (length == 0) return KXBSuccess;
  std::vector<unsigned char> own;
  bool inPlace = false;
  const unsigned char* bytes = ExprPayloadBytes(in, length, own, inPlace);
  if (!bytes) return KXBIncorrectSize;
  // Nested records are parsed on the stream that holds them: one loan for the whole tree.
  std::unique_ptr<KxKXBInputLoan> loan;
  if (!inPlace) loan = std::make_unique<KxKXBInputLoan>(bytes, length);
  KxExprPayloadCursor at(loan ? loan->stream() : in, bytes, length);
  KxChem::KxExprBase* node = nullptr;
  const KXBReturn status = ReadExprNode(at, node, handler);
  std::unique_ptr<KxChem::KxExprBase> owned(node);
  if (status != KXBSuccess) return status;
  if (!at.Finish()) return KXBIncorrectSize;
  result = owned.release();
  return KXBSuccess;
}

bool KxExprWriteFxn::Write(KxPlatform::kxostream& out, const KxChem::KxExprBase& expr,
                           const KxBinaryIOHandler& handler) const {
  const KxWriteFxnBase* nested = handler.FindWriter(KxTypeId<KxChem::KxExprBase>());
  const bool direct = nested && typeid(*nested) == typeid(KxExprWriteFxn);
  std::string record;
  if (!AppendExprRecord(record, expr, handler, direct)) return false;
  return out.write(record) == record.size();
}

}  // namespace KxSystem
