/*
 * Holds the conformer writers in a table and adds them to a first-match choice, so the order of
 * the rows decides which record a molecule gets.
 */
#include "kxb/conf_record_choice.h"

#include <memory>

#include "kxb/cart_conf_records.h"
#include "kxb/sub_writer_rows.h"
#include "kxb/torsion_conf_records.h"

namespace KxSystem {

namespace {

// A row carrying this bit is added only when the caller asks for coded floats.
constexpr unsigned kConfMayCodeFloats = 1;

template <class W>
constexpr std::unique_ptr<KxWriteFxn<KxChem::KxMCMolBase>> (*kNewConfAlternative)() =
    &KxNewSubWriter<KxWriteFxn<KxChem::KxMCMolBase>, W>;

// Float Cartesian accepts every storage kind and therefore stands last; placed earlier, it would
// win over the half and double Cartesian rows. Each coded form precedes its plain one for the same
// reason.
const KxSubWriterRow<KxWriteFxn<KxChem::KxMCMolBase>> kConfAlternatives[] = {
    {kNewConfAlternative<KxMCMolConfTorsionsDoubleCompressedWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolConfTorsionsDoubleWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolConfTorsionsHalfFloatCompressedWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolConfTorsionsHalfFloatWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolConfTorsionsCompressedWriteFxn>, kConfMayCodeFloats},
    {kNewConfAlternative<KxMCMolConfTorsionsWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolCartConfHalfFloatWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolCartConfDoubleWriteFxn>, 0},
    {kNewConfAlternative<KxMCMolCartConfWriteFxn>, 0},
};

}  // namespace

void KxAddConfRecordWriters(KxWriteOneFxn<KxChem::KxMCMolBase>& choice, bool codedFloat) {
  KxAddSubWriterRows(kConfAlternatives, codedFloat ? kConfMayCodeFloats : 0,
                     [&choice](std::unique_ptr<KxWriteFxn<KxChem::KxMCMolBase>> writer) { choice.AddAlternative(*writer); });
}

}  // namespace KxSystem
