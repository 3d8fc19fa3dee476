// KxAnnotation: a free-form note attached to any object as a generic-data value; its content is
// nothing but the generic data it holds itself.
#pragma once

#include "system/base.h"

namespace KxSystem {

// Attached with AddData<KxAnnotation>, which stores a copy: several annotations may share a
// tag. The class id is also the type id of the value held as generic data.
class KxAnnotation : public KxBase {
  KX_CLASS_IDENTITY(KxAnnotation, KxBase, "KxSystem::KxAnnotation")

 public:
  KxAnnotation() = default;
  KxAnnotation(const KxAnnotation& other) = default;
  KxAnnotation& operator=(const KxAnnotation& other) = default;

  // A new annotation with deep copies of all generic data.
  KxAnnotation* CreateCopy() const override { return new KxAnnotation(*this); }
};

}  // namespace KxSystem
