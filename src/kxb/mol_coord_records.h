// "KxMolFloatCoord": the coordinates of a single-conformer molecule as 32-bit floats, x, y and z
// of each atom in atom order behind one float mark.
#pragma once

#include "kxb/record_functors.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSystem {

// Sets every atom's coordinates and the dimension 3. An empty payload changes nothing. The
// floats after the mark must be 12 bytes per atom, else the warning "size of coordinate array
// appears to be corrupt" and 4 with the floats left unread; a short payload gives 4 and changes
// nothing. Floats are reversed when the mark is not the host's.
class KxMolFloatCoordReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolFloatCoord"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolFloatCoordReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// Written for a molecule with atoms that is not multi-conformer (its conformers carry their
// own), when some atom's triple is not bitwise zero: a -0.0 counts, so an atom placed there
// keeps its sign. Always true.
class KxMolFloatCoordWriteFxn : public KxWriteFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolFloatCoord"; }
  KxWriteFxnBase* CreateCopy() const override { return new KxMolFloatCoordWriteFxn; }
  bool Write(KxPlatform::kxostream& out, const KxChem::KxMolBase& mol, const KxBinaryIOHandler& handler) const override;
};

}  // namespace KxSystem
