/*
 * Fills a handler with the functors that write annotations as records and read them back, both as
 * objects and as another object's generic data.
 */
#include "kxb/annotation_kxb.h"

#include <memory>

#include "kxb/binary_io_handler.h"
#include "kxb/collect_write_fxn.h"
#include "kxb/group_read_fxn.h"

namespace KxSystem {

bool KxRegisterAnnotationKXB(KxBinaryIOHandler& handler) {
  handler.AdoptReader(std::make_unique<KxGroupReadFxn<KxAnnotation, KxAnnotation>>("KxAnnotation"));
  handler.AdoptReader(std::make_unique<KxBasePODReadFxn<KxAnnotation>>());
  auto record = std::make_unique<KxCollectWriteFxn<KxAnnotation>>(false, "gz", "KxAnnotation");
  // Must precede the next line, which moves record away.
  record->AdoptWriter(std::make_unique<KxAnnotationPODWriteFxn>());
  handler.AdoptWriter(std::move(record));
  return handler.AddBaseKXBFunctors<KxAnnotation>("KxBaseKxAnnotation");
}

}  // namespace KxSystem
