// KxCIFOptions: which groups of CIF categories the macromolecular CIF writer makes fresh from
// the molecule instead of copying them from the CIF data the molecule carries.
#pragma once

#include <cstddef>

#include "system/options.h"

namespace KxChem {

// The options by position in the parameter list; users reach them by position.
enum KxCIFOption : size_t {
  kKxCIFPerceiveEntity = 0,
  kKxCIFPerceiveChemComp = 1,
  kKxCIFPerceiveCell = 2,
  kKxCIFPerceiveSymmetry = 3,
  kKxCIFPerceiveStruct = 4,
  kKxCIFPerceiveExperiment = 5,
  kKxCIFPerceiveOther = 6,
};

// Seven boolean parameters, all off by default, titled "MMCIF Writer Options". A set is built
// on the stack of one operation and is not shared.
class KxCIFOptions : public KxSystem::KxOptions {
 public:
  KxCIFOptions();
  // Title, parameters and their current values.
  KxCIFOptions* CreateCopy() const override;

  // The option's value, else its default.
  bool IsOn(KxCIFOption option) const;
  bool Set(KxCIFOption option, bool on);

 private:
  KxCIFOptions(const KxCIFOptions& other) = default;
};

}  // namespace KxChem
