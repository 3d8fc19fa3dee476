// The KXB records of annotations: an annotation as a "KxAnnotation" record holding its generic
// data as one "KxBasePOD" record, and an annotation held as generic data as a
// "KxBaseKxAnnotation" record (the entry's name, then the annotation's record, absent for an
// empty annotation) nested in its owner's generic-data payload.
#pragma once

#include "kxb/base_pod_fxn.h"
#include "system/annotation.h"

namespace KxSystem {

class KxBinaryIOHandler;

// The sub-writer of the "KxAnnotation" record.
using KxAnnotationPODWriteFxn = KxBaseWriteFxn<KxAnnotation>;

// Adds, in this order: the reader of "KxAnnotation" records into annotations, the "KxBasePOD"
// reader for annotations, the "KxAnnotation" writer (uncompressed) and the typed writer and
// reader of "KxBaseKxAnnotation". A handler without them keeps annotations it reads as
// unknown records and writes them back unchanged. Always true.
bool KxRegisterAnnotationKXB(KxBinaryIOHandler& handler);

}  // namespace KxSystem
