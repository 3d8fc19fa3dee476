// KxGaussianContainerBase: what the system needs of a container of Gaussians (its records).
#pragma once

#include "grid/gaussian.h"
#include "system/iter_base.h"

namespace KxSystem {

// Implemented outside this module; its generic data travels with it.
class KxGaussianContainerBase : public KxBase {
  KX_CLASS_IDENTITY(KxGaussianContainerBase, KxBase, "KxSystem::KxGaussianContainerBase")

  virtual unsigned GetNumGaussians() const = 0;
  // Stores a copy of the Gaussian.
  virtual void AddGaussian(const KxGaussianBase& gaussian) = 0;
  // A new iterator over the held Gaussians in order, owned by the caller.
  virtual KxIterBase<KxGaussianBase>* GetGaussians() const = 0;
};

}  // namespace KxSystem
