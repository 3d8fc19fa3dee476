// The per-conformer records of a multi-conformer molecule that follow its coordinate record:
// each conformer's generic data ("KxConfPOD"), the conformers' energies ("KxConfEnergy") and
// dimensions ("KxConfDimension"). Conformers are named by their position in conformer order,
// which the coordinate record makes their index when reading.
#pragma once

#include "chem/model/mcmol_base.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// "KxConfPOD": the conformer's position (varint) and its named generic data as one block, one
// record per conformer that has any.
class KxMCMolConfPODWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfPOD"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolConfPODWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol,
             const KxBinaryIOHandler& handler) const override;
};

// The block is read into the conformer of that index with the reading handler, whose status is
// the result. An empty payload is a success; 4 for a short payload or a position that does not
// end within it; 1 for a position no conformer has.
class KxMCMolConfPODReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfPOD"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfPODReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// "KxConfEnergy": the marks 1 and 0x3F around the conformer count (4 bytes), then one float
// per conformer, host order. Written only when some energy is neither 0 nor NaN.
class KxMCMolConfEnergyWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfEnergy"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolConfEnergyWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol,
             const KxBinaryIOHandler& handler) const override;
};

// Reads within the payload only: 4, changing nothing, for a short payload, a count other than
// the molecule's conformer count or a length other than 4 count + 6. Values whose marks differ
// from the host's are byte-reversed.
class KxMCMolConfEnergyReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfEnergy"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfEnergyReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// "KxConfDimension": one byte per conformer. Written only when some dimension is not 3.
class KxMCMolConfDimensionWriteFxn : public KxWriteFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfDimension"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMCMolConfDimensionWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMCMolBase& mol,
             const KxBinaryIOHandler& handler) const override;
};

// 4, changing nothing, for a length other than the conformer count or a short payload.
class KxMCMolConfDimensionReadFxn : public KxReadFxn<KxChem::KxMCMolBase> {
 public:
  const char* GetTag() const override { return "KxConfDimension"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMCMolConfDimensionReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMCMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
