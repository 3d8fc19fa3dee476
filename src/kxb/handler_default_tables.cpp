// The standard KXB record set: its readers, typed writers and writers with the feature bits
// each needs, in registration order.
#include "kxb/handler_default_tables.h"

#include <memory>
#include <type_traits>
#include <utility>

#include "chem/model/mol_handles.h"
#include "chem/model/query_mol.h"
#include "chem/search/screen.h"
#include "grid/grid.h"
#include "grid/multi_grid.h"
#include "kxb/base_pod_fxn.h"
#include "kxb/binary_io_handler.h"
#include "kxb/bit_vector_records.h"
#include "kxb/cart_conf_records.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/expr_records.h"
#include "kxb/grid_records.h"
#include "kxb/group_read_fxn.h"
#include "kxb/handler_defaults.h"
#include "kxb/mcmol_base_records.h"
#include "kxb/mcmol_conf_records.h"
#include "kxb/mol_attribute_records.h"
#include "kxb/mol_base_records.h"
#include "kxb/mol_coord_records.h"
#include "kxb/mol_ct_records.h"
#include "kxb/mol_group_records.h"
#include "kxb/mol_pod_records.h"
#include "kxb/mol_residue_records.h"
#include "kxb/mol_rotor_records.h"
#include "kxb/mol_rxn_records.h"
#include "kxb/mol_tag_data_records.h"
#include "kxb/mol_title_records.h"
#include "kxb/object_write_fxns.h"
#include "kxb/qmol_expr_records.h"
#include "kxb/screen_records.h"
#include "kxb/style_record_hook.h"
#include "kxb/torsion_conf_records.h"
#include "kxb/unknown_data_write_fxn.h"
#include "system/container.h"

namespace KxSystem {

using KxChem::KxMCMolBase;
using KxChem::KxMolBase;
using KxChem::KxQMolBase;

// Picks one of the two masks by the need's kind and asks for one or two bits in it. A need made by
// NeedRead(kKXBIntGrids) is met only when the read mask has both kKXBReadMolecules and
// kKXBIntGrids; either bit alone is not enough.
bool KxFeatureNeed::MetBy(const KxFeatureMasks& masks) const {
  // Has to come first: such a need carries 0 as its bit, which would otherwise be looked up as bit
  // number 0.
  if (mask == kAlways) return true;
  // Whatever is not kRead ends up at the write mask, so a further kind of need would have to get
  // its own case here.
  const KxBitVector& bits = mask == kRead ? masks.read : masks.write;
  // An alsoBit of 0 means that there is no second condition. Bit number 0 can therefore be asked
  // for as the first bit but not as the second.
  return bits.IsBitOn(bit) && (alsoBit == 0 || bits.IsBitOn(alsoBit));
}

namespace {

// Functors whose tag is fixed by their class take none; the others are given the row's, which
// is static text as the group and grid functors require. Each is made for the handler, which
// keeps it.
template <class F>
std::unique_ptr<F> MakeTagged(const KxDefaultRow& row) {
  // Decided at compile time for each F, and the branch not taken is discarded, so F needs only one
  // of the two constructors. A functor that has both is given the tag.
  if constexpr (std::is_constructible_v<F, const char*>) {
    return std::make_unique<F>(row.tag);
  } else {
    // The row's tag does not reach the functor here, so changing it in the table would not change
    // the tag the functor answers to.
    return std::make_unique<F>();
  }
}

// The Add...Row templates share one signature, unused parameters included, so that a table row can
// hold any of them as a plain function pointer. The functor type is fixed by the template argument
// and only the tag comes from the row.
template <class F>
void AddReaderRow(KxBinaryIOHandler& handler, const KxDefaultRow& row, const KxFeatureMasks&) {
  handler.AdoptReader(MakeTagged<F>(row));
}

// The plain torsion readers keep the rotor data the offsets refer to; the default ones strip it.
template <class Keeping, class Stripping>
void AddTorsionReaderRow(KxBinaryIOHandler& handler, const KxDefaultRow&, const KxFeatureMasks& masks) {
  // The choice is made once, when the row is applied, from the masks passed in then; the functor
  // is not told of the bit. Exactly one of the pair is entered, so both have to read the same
  // record.
  if (masks.read.IsBitOn(kKXBKeepRotorData)) {
    handler.AdoptReader(std::make_unique<Keeping>());
  } else {
    handler.AdoptReader(std::make_unique<Stripping>());
  }
}

// A reader from a layer above this one, absent while that layer has not registered: the style
// records then stay kept records, written back with the others at the end.
template <std::unique_ptr<KxReadFxnBase> (*make)()>
void AddLayerReaderRow(KxBinaryIOHandler& handler, const KxDefaultRow&, const KxFeatureMasks&) {
  // The factory is asked each time the row is applied. A handler filled before the layer
  // registered its reader does not gain that reader from this call later, so the layer has to
  // register first.
  if (std::unique_ptr<KxReadFxnBase> reader = make()) handler.AdoptReader(std::move(reader));
}

// A typed writer of generic-data values of type T and then the reader of the same tag.
template <class T>
void AddBaseKXBRow(KxBinaryIOHandler& handler, const KxDefaultRow& row, const KxFeatureMasks&) {
  // The tag is only text and T must be named in the row, since nothing here checks that the two
  // fit. These rows stand in the reader table although each enters a writer as well, so the reader
  // row's need governs both.
  handler.AddBaseKXBFunctors<T>(row.tag);
}

// Serves writers that take one tag or none. The row's dataTag is not passed on, so a writer that
// needs it has to go through AddGridWriterRow.
template <class F>
void AddWriterRow(KxBinaryIOHandler& handler, const KxDefaultRow& row, const KxFeatureMasks&) {
  handler.AdoptWriter(MakeTagged<F>(row));
}

// The grid writers have only a constructor with two tags, which MakeTagged can't call, so they get
// their own function.
template <class F>
void AddGridWriterRow(KxBinaryIOHandler& handler, const KxDefaultRow& row, const KxFeatureMasks&) {
  // Both pointers are kept by the writer, so both must be static text. Nothing checks dataTag, and
  // a grid row must fill it in where the other rows have nullptr.
  handler.AdoptWriter(std::make_unique<F>(row.tag, row.dataTag));
}

// An uncompressed collect writer of T objects with the given sub-writers, in write order.
template <class T, class... SubWriters>
void AddCollectWriterRow(KxBinaryIOHandler& handler, const KxDefaultRow& row, const KxFeatureMasks&) {
  // Built under its own type first, since the sub-writers have to be added before the handler
  // takes it over.
  auto writer = std::make_unique<KxCollectWriteFxn<T>>(false, "", row.tag);
  (writer->AdoptWriter(std::make_unique<SubWriters>()), ...);
  // Ownership passes to the handler here. The fold above runs from left to right, so the order of
  // the template arguments is the order of the records: for KxQMolBase the molecule, then its
  // expressions, then the records kept unread.
  handler.AdoptWriter(std::move(writer));
}

// The row's need covers only whether molecules are written. The two bits for integer types change
// what the writer contains, so the row is entered with them on or off. The row's tag is not used,
// and a new one in the table would have no effect.
void AddMolWriterRow(KxBinaryIOHandler& handler, const KxDefaultRow&, const KxFeatureMasks& masks) {
  const KxBitVector& w = masks.write;
  // The factory's result initializes a writer on the heap, as the handler takes its functors by
  // owning pointer.
  handler.AdoptWriter(std::unique_ptr<KxWriteFxnBase>(new KxCollectWriteFxn<KxMolBase>(
      KxMakeMolBaseWriteFxn(w.IsBitOn(kKXBAtomIntTypes), w.IsBitOn(kKXBBondIntTypes)))));
}

// Like the molecule row, this one ignores its tag and takes its options from the write mask at the
// time it is applied, so other options need a handler that is set up anew.
void AddMCMolWriterRow(KxBinaryIOHandler& handler, const KxDefaultRow&, const KxFeatureMasks& masks) {
  const KxBitVector& w = masks.write;
  // The gzip and zstd bits are passed on separately, and this row does not choose between them
  // when both are on. The result goes straight into an owning pointer, so it has an owner before
  // the handler is called.
  handler.AdoptWriter(std::unique_ptr<KxWriteFxnBase>(
      KxMakeMCMolWriter(w.IsBitOn(kKXBGzipMCMol), w.IsBitOn(kKXBZstdMCMol), w.IsBitOn(kKXBCodedFloatTorsions))));
}

// Both zeros are fillers, as MetBy returns before it looks at a bit.
constexpr KxFeatureNeed kNeedAlways{KxFeatureNeed::kAlways, 0, 0};
// The last 0 says that no second bit is needed, so reading molecules is the sole condition.
constexpr KxFeatureNeed kNeedRead{KxFeatureNeed::kRead, kKXBReadMolecules, 0};
constexpr KxFeatureNeed kNeedWrite{KxFeatureNeed::kWrite, kKXBWriteMolecules, 0};

// The grid functors need their own bit beside the molecules' one.
constexpr KxFeatureNeed NeedRead(KxKXBFeatureBit bit) {
  // The bit is kept in one byte, and braces do not allow an implicit narrowing, hence the cast. A
  // feature number must therefore lie between 1 and 255, since MetBy takes 0 as no condition.
  // Because the molecule bit is needed as well, turning on kKXBFloatGrids alone enters no grid
  // reader.
  return {KxFeatureNeed::kRead, kKXBReadMolecules, static_cast<unsigned char>(bit)};
}
// The generic-data writer uses this too, with kKXBWriteGenericData. With that bit off its row is
// left out while the grid rows can still be entered, and grids are then written without their
// data.
constexpr KxFeatureNeed NeedWrite(KxKXBFeatureBit bit) {
  return {KxFeatureNeed::kWrite, kKXBWriteMolecules, static_cast<unsigned char>(bit)};
}

// A tag is not a key here: "KxBase" and "KxGridBase" come up several times, once for each object
// type that can hold such a record. Every grid kind needs its four rows under the same bit, or a
// grid record would be taken while its values, geometry or data found no reader. A new
// KxGroupReadFxn pair also needs its instance in the source file that defines Read.
const KxDefaultRow kReaderRows[] = {
    // The records inside a molecule's "KxMolBase" record.
    {"KxMolBase", nullptr, kNeedRead, &AddReaderRow<KxMolBaseReadFxn>},
    {"KxMolTitle", nullptr, kNeedRead, &AddReaderRow<KxMolTitleReadFxn>},
    {"KxMolCT", nullptr, kNeedRead, &AddReaderRow<KxMolCTReadFxn>},
    {"KxMolFloatCoord", nullptr, kNeedRead, &AddReaderRow<KxMolFloatCoordReadFxn>},
    {"KxMolAtomNames", nullptr, kNeedRead, &AddReaderRow<KxMolAtomNamesReadFxn>},
    {"KxMolAtomTypes", nullptr, kNeedRead, &AddReaderRow<KxMolAtomTypesReadFxn>},
    {"KxMolAtomIntType", nullptr, kNeedRead, &AddReaderRow<KxMolAtomIntTypeReadFxn>},
    {"KxMolBondIntType", nullptr, kNeedRead, &AddReaderRow<KxMolBondIntTypeReadFxn>},
    {"KxMolResidueV3", nullptr, kNeedRead, &AddReaderRow<KxMolResidueReadFxnV3>},
    {"KxMolResidueV2", nullptr, kNeedRead, &AddReaderRow<KxMolResidueReadFxnV2>},
    {"KxMolResidue", nullptr, kNeedRead, &AddReaderRow<KxMolResidueReadFxn>},
    {"KxMolPartialCharge", nullptr, kNeedRead, &AddReaderRow<KxMolPartialChargeReadFxn>},
    {"KxMolEnergy", nullptr, kNeedRead, &AddReaderRow<KxMolEnergyReadFxn>},
    {"KxMolRadii", nullptr, kNeedRead, &AddReaderRow<KxMolRadiiReadFxn>},
    {"KxMolDimension", nullptr, kNeedRead, &AddReaderRow<KxMolDimensionReadFxn>},
    {"KxMolRotor", nullptr, kNeedRead, &AddReaderRow<KxMolRotorReadFxn>},
    {"KxBasePOD", nullptr, kNeedRead, &AddReaderRow<KxBasePODReadFxn<KxBase>>},
    {"KxBasePOD", nullptr, kNeedRead, &AddReaderRow<KxBasePODReadFxn<KxMolBase>>},
    {"KxMolSDData", nullptr, kNeedRead, &AddReaderRow<KxMolSDDataReadFxn>},
    {"KxMolPDBData", nullptr, kNeedRead, &AddReaderRow<KxMolPDBDataReadFxn>},
    {"KxMolCIFBlock", nullptr, kNeedRead, &AddReaderRow<KxMolCIFBlockReadFxn>},
    {"KxAtomPOD", nullptr, kNeedRead, &AddReaderRow<KxMolAtomPODReadFxn>},
    {"KxBondPOD", nullptr, kNeedRead, &AddReaderRow<KxMolBondPODReadFxn>},
    {"KxStyleList2", nullptr, kNeedRead, &AddLayerReaderRow<&KxNewMolStyleReader>},
    {"KxGroup", nullptr, kNeedRead, &AddReaderRow<KxMolKxGroupBaseReadFxn>},
    {"KxGroupPOD", nullptr, kNeedRead, &AddReaderRow<KxMolKxGroupPODReadFxn>},
    {"KxMolRxnComponent", nullptr, kNeedRead, &AddReaderRow<KxMolRxnComponentReadFxn>},
    {"KxBase", nullptr, kNeedRead, &AddReaderRow<KxGroupReadFxn<KxMolBase, KxBase>>},
    {"KxPrimarySubSearchScreen", nullptr, kNeedRead, &AddReaderRow<KxPrimarySubSearchScreenReadFxn>},
    // The records inside a multi-conformer record, and the record itself in its three forms.
    {"KxMCMolCartConf", nullptr, kNeedRead, &AddReaderRow<KxMCMolCartConfReadFxn>},
    {"KxMCMolCartConfHalfFloat", nullptr, kNeedRead, &AddReaderRow<KxMCMolCartConfHalfFloatReadFxn>},
    {"KxMCMolCartConfDouble", nullptr, kNeedRead, &AddReaderRow<KxMCMolCartConfDoubleReadFxn>},
    {"KxMCMolBase", nullptr, kNeedRead, &AddReaderRow<KxMCMolBaseReadFxn>},
    {"zKxMCMolBase", nullptr, kNeedRead, &AddReaderRow<KxMCMolBaseReadFxn>},
    {"zstdKxMCMolBase", nullptr, kNeedRead, &AddReaderRow<KxMCMolBaseReadFxn>},
    {"KxConfPOD", nullptr, kNeedRead, &AddReaderRow<KxMCMolConfPODReadFxn>},
    {"KxConfSDData", nullptr, kNeedRead, &AddReaderRow<KxMCMolConfSDDataReadFxn>},
    {"KxConfPDBData", nullptr, kNeedRead, &AddReaderRow<KxMCMolConfPDBDataReadFxn>},
    {"KxConfCIFBlock", nullptr, kNeedRead, &AddReaderRow<KxMCMolConfCIFBlockReadFxn>},
    {"KxConfEnergy", nullptr, kNeedRead, &AddReaderRow<KxMCMolConfEnergyReadFxn>},
    {"KxConfDimension", nullptr, kNeedRead, &AddReaderRow<KxMCMolConfDimensionReadFxn>},
    {"KxStyleList2", nullptr, kNeedRead, &AddLayerReaderRow<&KxNewMCMolStyleReader>},
    {"KxGroup", nullptr, kNeedRead, &AddReaderRow<KxMCMolKxGroupBaseReadFxn>},
    {"KxGroupPOD", nullptr, kNeedRead, &AddReaderRow<KxMCMolKxGroupPODReadFxn>},
    {"KxMolRxnComponent", nullptr, kNeedRead, &AddReaderRow<KxMCMolRxnComponentReadFxn>},
    {"KxConfTorsionCompressed", nullptr, kNeedRead,
     &AddTorsionReaderRow<KxMCMolConfTorsionsCompressedReadFxn, KxMCMolConfTorsionsDefaultCompressedReadFxn>},
    {"KxConfTorsionHalfFloatCompressed", nullptr, kNeedRead,
     &AddTorsionReaderRow<KxMCMolConfTorsionsHalfFloatCompressedReadFxn,
                          KxMCMolConfTorsionsHalfFloatDefaultCompressedReadFxn>},
    {"KxConfTorsionDoubleCompressed", nullptr, kNeedRead,
     &AddTorsionReaderRow<KxMCMolConfTorsionsDoubleCompressedReadFxn,
                          KxMCMolConfTorsionsDoubleDefaultCompressedReadFxn>},
    {"KxConfTorsion", nullptr, kNeedRead,
     &AddTorsionReaderRow<KxMCMolConfTorsionsReadFxn, KxMCMolConfTorsionsDefaultReadFxn>},
    {"KxConfTorsionHalfFloat", nullptr, kNeedRead,
     &AddTorsionReaderRow<KxMCMolConfTorsionsHalfFloatReadFxn, KxMCMolConfTorsionsHalfFloatDefaultReadFxn>},
    {"KxConfTorsionDouble", nullptr, kNeedRead,
     &AddTorsionReaderRow<KxMCMolConfTorsionsDoubleReadFxn, KxMCMolConfTorsionsDoubleDefaultReadFxn>},
    {"KxMolBase", nullptr, kNeedRead, &AddReaderRow<KxMCMolBaseGroupReadFxn>},
    // Generic data and query expressions.
    {"KxBase", nullptr, kNeedRead, &AddReaderRow<KxGroupReadFxn<KxContainer, KxBase>>},
    {"KxBase", nullptr, kNeedRead, &AddReaderRow<KxGroupReadFxn<KxBase, KxBase>>},
    {"KxExprBase", nullptr, kNeedRead, &AddReaderRow<KxExprReadFxn>},
    {"KxQMolExprs", nullptr, kNeedRead, &AddReaderRow<KxQMolExprReadFxn>},
    // Containers and headers, and the object values of generic-data entries.
    {"KxContainer", nullptr, kNeedAlways, &AddReaderRow<KxGroupReadFxn<KxContainer, KxContainer>>},
    {"KxBasePOD", nullptr, kNeedAlways, &AddReaderRow<KxBasePODReadFxn<KxContainer>>},
    {"KxBaseKxGraphMol", nullptr, kNeedAlways, &AddBaseKXBRow<KxChem::KxGraphMol>},
    {"KxBaseKxMol", nullptr, kNeedAlways, &AddBaseKXBRow<KxChem::KxMol>},
    {"KxBaseKxContainer", nullptr, kNeedAlways, &AddBaseKXBRow<KxContainer>},
    {"KxHeader", nullptr, kNeedAlways, &AddReaderRow<KxGroupReadFxn<KxHeader, KxHeader>>},
    {"KxBasePOD", nullptr, kNeedAlways, &AddReaderRow<KxBasePODReadFxn<KxHeader>>},
    {"KxBaseKxHeader", nullptr, kNeedAlways, &AddBaseKXBRow<KxHeader>},
    // The regular grids, per kind its record, values, geometry and generic data.
    {"KxIntGrid", nullptr, NeedRead(kKXBIntGrids), &AddReaderRow<KxGridReadFxn<KxGrid<int>>>},
    {"KxIntGridData", nullptr, NeedRead(kKXBIntGrids), &AddReaderRow<KxGridDataReadFxn<int>>},
    {"KxGridBase", nullptr, NeedRead(kKXBIntGrids), &AddReaderRow<KxGridBaseReadFxn<KxGrid<int>>>},
    {"KxBase", nullptr, NeedRead(kKXBIntGrids), &AddReaderRow<KxGroupReadFxn<KxGrid<int>, KxBase>>},
    {"KxIntMultiGrid", nullptr, NeedRead(kKXBIntMultiGrids), &AddReaderRow<KxGridReadFxn<KxMultiGrid<int>>>},
    {"KxIntMultiGridData", nullptr, NeedRead(kKXBIntMultiGrids), &AddReaderRow<KxMultiGridDataReadFxn<int>>},
    {"KxGridBase", nullptr, NeedRead(kKXBIntMultiGrids), &AddReaderRow<KxGridBaseReadFxn<KxMultiGrid<int>>>},
    {"KxBase", nullptr, NeedRead(kKXBIntMultiGrids), &AddReaderRow<KxGroupReadFxn<KxMultiGrid<int>, KxBase>>},
    {"KxFloatGrid", nullptr, NeedRead(kKXBFloatGrids), &AddReaderRow<KxGridReadFxn<KxGrid<float>>>},
    {"KxFloatGridData", nullptr, NeedRead(kKXBFloatGrids), &AddReaderRow<KxGridDataReadFxn<float>>},
    {"KxGridBase", nullptr, NeedRead(kKXBFloatGrids), &AddReaderRow<KxGridBaseReadFxn<KxGrid<float>>>},
    {"KxBase", nullptr, NeedRead(kKXBFloatGrids), &AddReaderRow<KxGroupReadFxn<KxGrid<float>, KxBase>>},
    {"KxFloatMultiGrid", nullptr, NeedRead(kKXBFloatMultiGrids), &AddReaderRow<KxGridReadFxn<KxMultiGrid<float>>>},
    {"KxFloatMultiGridData", nullptr, NeedRead(kKXBFloatMultiGrids), &AddReaderRow<KxMultiGridDataReadFxn<float>>},
    {"KxGridBase", nullptr, NeedRead(kKXBFloatMultiGrids), &AddReaderRow<KxGridBaseReadFxn<KxMultiGrid<float>>>},
    {"KxBase", nullptr, NeedRead(kKXBFloatMultiGrids), &AddReaderRow<KxGroupReadFxn<KxMultiGrid<float>, KxBase>>},
    // Bit vectors and screens.
    {"KxBitVector", nullptr, kNeedAlways, &AddReaderRow<KxBitVectorReadFxn>},
    {"KxBaseKxBitVector", nullptr, kNeedAlways, &AddBaseKXBRow<KxBitVector>},
    {"KxSubSearchScreen", nullptr, kNeedAlways, &AddReaderRow<KxSubSearchScreenReadFxn>},
    {"KxBaseKxSubSearchScreen", nullptr, kNeedAlways, &AddBaseKXBRow<KxChem::KxSubSearchScreen>},
};

// The generic-data writers also write back the records kept on their object unread, which
// would otherwise be lost with the next write.
const KxDefaultRow kWriterRows[] = {
    {"KxBase", nullptr, NeedWrite(kKXBWriteGenericData),
     &AddCollectWriterRow<KxBase, KxBasePODWriteFxn, KxUnknownDataWriteFxn<KxBase>>},
    {"KxContainer", nullptr, kNeedAlways,
     &AddCollectWriterRow<KxContainer, KxBaseWriteFxn<KxContainer>, KxUnknownDataWriteFxn<KxContainer>>},
    {"KxHeader", nullptr, kNeedAlways,
     &AddCollectWriterRow<KxHeader, KxBaseWriteFxn<KxHeader>, KxUnknownDataWriteFxn<KxHeader>>},
    {"KxMolBase", nullptr, kNeedWrite, &AddMolWriterRow},
    {"KxMCMolBase", nullptr, kNeedWrite, &AddMCMolWriterRow},
    {"KxQMolBase", nullptr, kNeedWrite,
     &AddCollectWriterRow<KxQMolBase, KxTransmogWriteFxn<KxQMolBase, KxMolBase>, KxQMolExprWriteFxn,
                          KxUnknownDataWriteFxn<KxQMolBase>>},
    {"KxExprBase", nullptr, kNeedWrite, &AddWriterRow<KxExprWriteFxn>},
    {"KxIntGrid", "KxIntGridData", NeedWrite(kKXBIntGrids), &AddGridWriterRow<KxGridWriteFxn<KxGrid<int>>>},
    {"KxIntMultiGrid", "KxIntMultiGridData", NeedWrite(kKXBIntMultiGrids),
     &AddGridWriterRow<KxMultiGridWriteFxn<KxMultiGrid<int>>>},
    {"KxFloatGrid", "KxFloatGridData", NeedWrite(kKXBFloatGrids), &AddGridWriterRow<KxGridWriteFxn<KxGrid<float>>>},
    {"KxFloatMultiGrid", "KxFloatMultiGridData", NeedWrite(kKXBFloatMultiGrids),
     &AddGridWriterRow<KxMultiGridWriteFxn<KxMultiGrid<float>>>},
    {"KxFloatMultiGrid", "KxFloatMultiGridData", NeedWrite(kKXBFixedFloatMultiGrids),
     &AddGridWriterRow<KxMultiGridWriteFxn<KxFixedMultiGrid<float>>>},
    {"KxBitVector", nullptr, kNeedAlways, &AddWriterRow<KxBitVectorWriteFxn>},
    {"KxSubSearchScreen", nullptr, kNeedAlways, &AddWriterRow<KxSubSearchScreenWriteFxn>},
};

}  // namespace

// The rows are returned unfiltered, so the caller has to test each row's need before applying it.
// The count comes from the array, so adding a row needs no other change, and the rows and their
// tags last as long as the program.
KxDefaultRows KxDefaultReaderRows() { return {kReaderRows, sizeof(kReaderRows) / sizeof(kReaderRows[0])}; }

// The two "KxFloatMultiGrid" rows are both meant to be there: they write the same record for two
// object types, each under its own bit.
KxDefaultRows KxDefaultWriterRows() { return {kWriterRows, sizeof(kWriterRows) / sizeof(kWriterRows[0])}; }

}  // namespace KxSystem
