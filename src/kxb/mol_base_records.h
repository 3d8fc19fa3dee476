// The "KxMolBase" record: a single-conformer molecule as one container whose payload holds one
// nested record per aspect of the molecule (generic data, title, connection table, atom and
// bond data, coordinates, ...), the connection table before every record that names atoms or
// bonds.
#pragma once

#include "chem/model/mol_base.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/record_functors.h"

namespace KxSystem {

// Reads the payload whole (a short one gives 4), sets the molecule's dimension to 3 (a
// coordinate record or a dimension record after it says otherwise), then reads the nested
// records in file order with KxBinaryReadRecord for KxMolBase until the payload is used up or a
// record gives a status other than 0, which is the result. What was read stays on the molecule.
class KxMolBaseReadFxn : public KxReadFxn<KxChem::KxMolBase> {
 public:
  const char* GetTag() const override { return "KxMolBase"; }
  KxReadFxnBase* CreateCopy() const override { return new KxMolBaseReadFxn; }
  KXBReturn Read(KxPlatform::kxistream& in, KxChem::KxMolBase& mol, size_t length,
                 const KxBinaryIOHandler& handler) const override;
};

// The "KxMolBase" collect writer, uncompressed, with its sub-writers in the order the records
// are written: the molecule's generic data as a "KxBase" record, the title, the connection
// table, atom names and types, the integer atom and bond types when asked for (a handler's
// feature bits, which the default set leaves clear), residues (newest form first), the SD, PDB
// and CIF tag data, partial charges, energy, radii, the per-atom and per-bond generic data,
// coordinates, dimension, rotor marks, styles when the display layer has registered them,
// groups, their data and the reaction components, the primary substructure screen, and last
// the kept records no reader took. A handler needs the "KxBase" writer beside it for the first.
KxCollectWriteFxn<KxChem::KxMolBase> KxMakeMolBaseWriteFxn(bool atomIntTypes = false, bool bondIntTypes = false);

}  // namespace KxSystem
