#include "kxb/annotation_kxb.h"

#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"

namespace KxSystem {

bool KxRegisterAnnotationKXB(KxBinaryIOHandler& handler) {
  handler.AddReader(KxGroupReadFxn<KxAnnotation, KxAnnotation>("KxAnnotation"));
  handler.AddReader(KxBasePODReadFxn<KxAnnotation>());
  KxCollectWriteFxn<KxAnnotation> record(false, "gz", "KxAnnotation");
  record.AddWriter(KxAnnotationPODWriteFxn());
  handler.AddWriter(record);
  return handler.AddBaseKXBFunctors<KxAnnotation>("KxBaseKxAnnotation");
}

}  // namespace KxSystem
