/*
 * Packs the expressions of a query molecule's atoms and bonds into one record and puts them back.
 * No atom or bond index is written, so order alone ties an expression to its item: reader and
 * writer both walk the atoms first, then the bonds, and must change together. Both work on a
 * buffered payload, which holds nested writes back until every expression is done.
 */
#include "kxb/qmol_expr_records.h"

#include <memory>

#include "chem/model/query_atom.h"
#include "chem/model/query_bond.h"
#include "kxb/expr_records.h"
#include "kxb/kxb_payload.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/memory_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxExprBase;
using KxChem::KxQAtomBase;
using KxChem::KxQBondBase;
using KxChem::KxQMolBase;

namespace {

// Reads the next record's expression onto each item of the iterator.
template <class Item>
KXBReturn ReadQueryItemExprs(KxPlatform::kxistream& in, KxIterBase<Item>* items, const KxBinaryIOHandler& handler) {
  for (KxIter<Item> item(items); item; ++item) {
    // Running dry here means fewer records than items: with 3 atoms and 2 records, the third turn
    // stops the read.
    if (in.peek() < 0) return KXBIncorrectSize;
    KxExprBase* read = nullptr;
    const KXBReturn status = KxBinaryReadRecord<KxExprBase*>(in, read, handler);
    // Takes ownership before the status is looked at, so an expression left behind by a failed
    // read is freed too.
    const std::unique_ptr<KxExprBase> expr(read);
    if (status != KXBSuccess) return status;
    item->SetExpr(expr.get());
  }
  return KXBSuccess;
}

template <class Item>
bool EveryQueryItemHasExpr(KxIterBase<Item>* items) {
  for (KxIter<Item> item(items); item; ++item)
    if (!item->GetExpr()) return false;
  return true;
}

template <class Item>
bool WriteQueryItemExprs(KxPlatform::kxostream& out, KxIterBase<Item>* items, const KxBinaryIOHandler& handler) {
  for (KxIter<Item> item(items); item; ++item)
    if (!KxWriteKXBObject<KxExprBase>(out, *item->GetExpr(), handler)) return false;
  return true;
}

}  // namespace

KXBReturn KxQMolExprReadFxn::Read(KxPlatform::kxistream& in, KxQMolBase& query, size_t length,
                                  const KxBinaryIOHandler& handler) const {
  KxKXBPayload payload;
  if (!payload.Read(in, length)) return KXBIncorrectSize;
  KxKXBInputLoan records(payload.data(), payload.size());
  const KXBReturn atoms = ReadQueryItemExprs(records.stream(), query.GetQAtoms(), handler);
  if (atoms != KXBSuccess) return atoms;
  // The stream stands just after the last atom's record, so the bonds' records follow without any
  // marker between them.
  return ReadQueryItemExprs(records.stream(), query.GetQBonds(), handler);
}

bool KxQMolExprWriteFxn::Write(KxPlatform::kxostream& out, const KxQMolBase& query,
                               const KxBinaryIOHandler& handler) const {
  // Both checks must come before the writing, because WriteQueryItemExprs dereferences GetExpr()
  // without testing it.
  if (!EveryQueryItemHasExpr(query.GetQAtoms())) {
    KxWarning("unable to write KxQMolBase -- missing atom expression");
    return false;
  }
  if (!EveryQueryItemHasExpr(query.GetQBonds())) {
    KxWarning("unable to write KxQMolBase -- mising bond expression");
    return false;
  }
  KxKXBOutputLoan payload;
  if (!WriteQueryItemExprs(payload.stream(), query.GetQAtoms(), handler) ||
      !WriteQueryItemExprs(payload.stream(), query.GetQBonds(), handler))
    return false;
  // An empty payload gets no record, since ReadOneRecord answers a length of 0 with a failure
  // status.
  if (payload.bytes().empty()) return true;
  return KxWriteWholeKXBRecord(out, "KxQMolExprs", payload.bytes());
}

}  // namespace KxSystem
