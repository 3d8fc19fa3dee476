// The "KxExprBase" record: one node of a query-expression tree, its operands nested as records
// of their own, and the typed record read that fills an expression pointer from one.
//
// Payload: the node's kind byte, then its value: the operand records (And, Or: two; Not: one),
// one byte (the low byte of the node's number; charge and ring size read back signed, the
// others as 0..255, a flag as byte != 0), the atomic number and aromatic flag bytes (kind 6),
// the integer mark 1 and a 32-bit number (kinds 27, 29), a KXB length and the text (28), or
// nothing. Kind 21 and kinds without a stored form read back as no node; fused nodes are
// stored as the simple tests they stand for.
//
// Trees nest one record per level, and reading and writing recurse once per level; both stop
// past KxMaxExprHeight levels (the tallest tree a query atom or bond keeps), counted per thread
// apart from the nesting bound of the other records, so that every tree a query holds is
// stored and read back. No level keeps a byte stream or a payload buffer on the stack: the
// whole tree runs on a 1 MB thread stack.
#pragma once

#include "chem/model/query_expr.h"
#include "kxb/record_dispatch.h"
#include "kxb/record_functors.h"
#include "system/type_id.h"

KX_DECLARE_TYPE_NAME(KxChem::KxExprBase, "class KxChem::KxExprBase")

namespace KxSystem {

// Reads one record for an expression pointer: its tag (failure: 6), its length (0: 8 at the
// end of input, else 9), then the handler's first reader of that name for KxExprBase* and its
// status; a record no reader takes is dropped (0, or 9 when its payload is cut short). A record
// more than KxMaxExprHeight levels deep gives 4 with "KxBinary expression records nested deeper
// than 256 levels". The record's reader sets expr: the node read, owned by the caller, or null.
template <>
KXBReturn KxBinaryReadRecord<KxChem::KxExprBase*>(KxPlatform::kxistream& in, KxChem::KxExprBase*& expr,
                                                  const KxBinaryIOHandler& handler);

// Sets the result to the node the payload builds, or null: an empty payload, kind 21
// ("Recurs not implemented yet, dammit!"), a kind outside 1..29, an empty text (28) or one a
// zero byte cuts to nothing, and a logical node whose operand record builds nothing. A value
// byte the payload lacks reads as -1 (a flag as true), a text the payload cuts short is cut
// there. Fails, with no node, on a short
// payload (4), an operand record missing or reaching past the payload (4), an operand record
// that fails (its status) and a text length the framing refuses (4). The payload is consumed
// whole on success.
class KxExprReadFxn : public KxReadFxn<KxChem::KxExprBase*> {
 public:
  const char* GetTag() const override { return "KxExprBase"; }
  KxReadFxnBase* CreateCopy() const override { return new KxExprReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxExprBase*& result, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Writes the node and, through the handler's first expression writer (none: nothing), its
// operands. A fused node (kinds 40 to 54) is stored as the simple tests it stands for, so that
// it reads back matching the same; any other node of a kind outside 1..29 (the reaction-change
// markers), or one that reports a kind of a class it is not, is stored as its kind byte alone
// after "attempt to write unknown expression to KxBinary file". False, with nothing written,
// for a hydrogen count range ("unable to write KxQMolBase -- hydrogen count range has no
// stored form"; a count, or both bounds absent, which is one hydrogen, is stored), a null
// operand ("unable to write KxExprBase -- missing operand"), a tree taller than
// KxMaxExprHeight, a payload above 4294967295 bytes and a failing output.
class KxExprWriteFxn : public KxWriteFxn<KxChem::KxExprBase> {
 public:
  const char* GetTag() const override { return "KxExprBase"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxExprWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxExprBase& expr,
             const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
