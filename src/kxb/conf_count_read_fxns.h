// Readers that give a multi-conformer molecule as many empty conformers as a conformer record
// holds, without decoding any: for handlers that read only what names a molecule (its title and
// its conformers' titles).
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// The count is the varint that starts the payload ("KxMCMolCartConf" and the other Cartesian
// records, and the Huffman-coded offset records), or that follows the order mark (the plain
// offset records, KxMCMolConfTorsionsNumConfsReadFxn). The payload is read whole; a short one,
// no count, a count of 0 and a count that the payload cannot hold (more than one conformer per
// byte, per bit for the coded forms) give 4 with the conformers unchanged. Otherwise the
// molecule's conformers are replaced by that many empty ones. The tag must be static text.
class KxMCMolCartConfNumConfsReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  explicit KxMCMolCartConfNumConfsReadFxn(const char* tag = "KxMCMolCartConf") : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolCartConfNumConfsReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

class KxMCMolConfTorsionsNumConfsReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  explicit KxMCMolConfTorsionsNumConfsReadFxn(const char* tag = "KxConfTorsion") : m_tag(tag) {}
  const char* GetTag() const override { return m_tag; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfTorsionsNumConfsReadFxn(m_tag); }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;

 private:
  const char* m_tag;
};

}  // namespace KxSystem
