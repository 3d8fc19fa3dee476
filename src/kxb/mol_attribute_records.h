// The per-atom and per-bond attribute records of a molecule: atom names and atom type texts as
// runs of zero-terminated texts, integer atom and bond types, partial charges and radii as
// arrays of 4-byte numbers behind a byte-order mark. Values follow the molecule's atom (bond)
// order, so they land on the atoms and bonds that the connection table rebuilt in that order.
//
// Writers write nothing for a molecule without atoms, nor when every value is empty or zero (a
// NaN counts as zero); they always give true. Readers of an empty payload change nothing.
#pragma once

#include "kxb/record_functors.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSystem {

// Text readers: the i-th text, up to its zero byte or the payload's end, goes to the i-th atom;
// surplus texts are ignored and atoms past the last text keep theirs. A short payload gives 4.
//
// Number readers: the values after the mark must be 4 bytes per atom (bond), else a warning
// ("size of integer type array appears to be corrupt", "size of partial charge array appears to
// be corrupt", "size of radii array appears to be corrupt") and 4 with nothing read; a short
// payload gives 4 with no message. Values are reversed when the mark is not the host's. Nothing
// is set unless every value arrived.

class KxMolAtomNamesReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolAtomNames"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolAtomNamesReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolAtomNamesWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolAtomNames"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolAtomNamesWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolAtomTypesReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolAtomTypes"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolAtomTypesReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolAtomTypesWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolAtomTypes"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolAtomTypesWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolAtomIntTypeReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolAtomIntType"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolAtomIntTypeReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolAtomIntTypeWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolAtomIntType"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolAtomIntTypeWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolBondIntTypeReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolBondIntType"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolBondIntTypeReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolBondIntTypeWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolBondIntType"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolBondIntTypeWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolPartialChargeReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolPartialCharge"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolPartialChargeReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolPartialChargeWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolPartialCharge"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolPartialChargeWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

class KxMolRadiiReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRadii"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolRadiiReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

class KxMolRadiiWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolRadii"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolRadiiWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
