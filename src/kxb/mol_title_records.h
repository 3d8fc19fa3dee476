// The small records of a molecule's own values: its title ("KxMolTitle"), its coordinate
// dimension ("KxMolDimension") and its energy ("KxMolEnergy"). Each reader changes only the
// value its record carries; a record that fails leaves what was there.
#pragma once

#include "kxb/record_functors.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSystem {

// Payload: the title's bytes. The title is cut at a zero byte and at the molecule's title limit;
// an empty payload changes nothing, a short one gives 4.
class KxMolTitleReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolTitle"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolTitleReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Nothing for an empty title, nor for a multi-conformer molecule whose active conformer holds
// the same title as its own (the conformer's records carry it). Always true.
class KxMolTitleWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolTitle"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolTitleWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// Payload: one byte, the dimension. Any other length gives 4 with nothing consumed; a byte that
// the input does not hold (the container ends after the length) sets the dimension to -1 and
// gives 0.
class KxMolDimensionReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolDimension"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolDimensionReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Written only for a dimension other than 3, as its low byte. Always true.
class KxMolDimensionWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolDimension"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolDimensionWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

// Payload: the float mark, then the energy as a 32-bit float, reversed when the mark is not the
// host's. Any length but 5 gives 4 with nothing consumed; a short payload 4.
class KxMolEnergyReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolEnergy"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolEnergyReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Written for a molecule with atoms that is not multi-conformer (its conformers carry their
// energies), when the energy as a 32-bit float is neither 0 nor NaN: 1e-50 writes nothing.
// Always true.
class KxMolEnergyWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolEnergy"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolEnergyWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
