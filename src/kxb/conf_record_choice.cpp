#include "kxb/conf_record_choice.h"

#include "kxb/cart_conf_records.h"
#include "kxb/torsion_conf_records.h"

namespace KxSystem {

void KxAddConfRecordWriters(KxWriteOneFxn<KxChem::KxMCMolBase>& choice, bool codedFloat) {
  choice.AddAlternative(KxMCMolConfTorsionsDoubleCompressedWriteFxn());
  choice.AddAlternative(KxMCMolConfTorsionsDoubleWriteFxn());
  choice.AddAlternative(KxMCMolConfTorsionsHalfFloatCompressedWriteFxn());
  choice.AddAlternative(KxMCMolConfTorsionsHalfFloatWriteFxn());
  if (codedFloat) choice.AddAlternative(KxMCMolConfTorsionsCompressedWriteFxn());
  choice.AddAlternative(KxMCMolConfTorsionsWriteFxn());
  choice.AddAlternative(KxMCMolCartConfHalfFloatWriteFxn());
  choice.AddAlternative(KxMCMolCartConfDoubleWriteFxn());
  choice.AddAlternative(KxMCMolCartConfWriteFxn());
}

}  // namespace KxSystem
