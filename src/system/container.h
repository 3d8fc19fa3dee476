// KxContainer and KxHeader: objects that are nothing but generic data, the carriers of the
// binary format's container and header records.
#pragma once

#include "system/base.h"

namespace KxSystem {

class KxContainer : public KxBase {
  KX_CLASS_IDENTITY(KxContainer, KxBase, "KxSystem::KxContainer")

 public:
  KxContainer() = default;
  KxContainer(const KxContainer& other) = default;
  KxContainer& operator=(const KxContainer& other) = default;

  // A container with deep copies of all generic data.
  KxContainer* CreateCopy() const override { return new KxContainer(*this); }
};

// A header is a container in every operation: it reports the container's class id and copies
// as a container. Only as a generic-data value does it carry its own type id, so that headers
// and containers held as values, and the record functors of each, are told apart.
class KxHeader : public KxContainer {
  KX_TYPE_TEXT(KxHeader, "KxSystem::KxHeader");

 public:
  KxHeader() = default;
  KxHeader(const KxHeader& other) = default;
  KxHeader& operator=(const KxHeader& other) = default;
};

}  // namespace KxSystem
