// The "KxQMolExprs" record: the expressions of a query molecule's atoms, then of its bonds, one
// "KxExprBase" record each in atom and bond order, nested in the query molecule's record after
// its "KxMolBase" record, whose connection table has made the atoms and bonds.
#pragma once

#include "chem/model/query_mol.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Reads the payload whole (short: 4) and gives each query atom, then each query bond, the
// expression of the next record, or none when the record builds none. Runs out of records
// before the last bond: 4; a record that fails: its status. Atoms and bonds before keep what
// they got; bytes after the last bond's record are ignored.
class KxQMolExprReadFxn : public KxReadFxn<KxChem::KxQMolBase> {
 public:
  const char* GetTag() const override { return "KxQMolExprs"; }
  KxReadFxnBase* CreateCopy() const override { return new KxQMolExprReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxQMolBase& query, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Writes every expression through the handler's first expression writer. False, with nothing
// written, when an atom has no expression ("unable to write KxQMolBase -- missing atom
// expression"), a bond has none ("unable to write KxQMolBase -- mising bond expression") or an
// expression cannot be written. Nothing, and true, when nothing was written for them.
class KxQMolExprWriteFxn : public KxWriteFxn<KxChem::KxQMolBase> {
 public:
  const char* GetTag() const override { return "KxQMolExprs"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxQMolExprWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxQMolBase& query,
             const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
