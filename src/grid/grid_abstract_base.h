// KxGridAbstractBase: the questions every grid answers (title, spacing, point counts, mid point).
#pragma once

#include <string>

#include "system/base.h"

namespace KxSystem {

// Holds nothing: regular grids answer from their own geometry (KxGridBase), skew grids by
// forwarding to the regular grids they hold. Values are ordered x fastest: point (i, j, k) is
// element i + xdim * (j + ydim * k) of every value array.
class KxGridAbstractBase : public KxBase {
  KX_CLASS_IDENTITY(KxGridAbstractBase, KxBase, "KxSystem::KxGridAbstractBase")

  virtual std::string GetTitle() const = 0;
  virtual bool SetTitle(const std::string& title) = 0;
  virtual float GetSpacing() const = 0;
  virtual bool HasSpacing() const = 0;
  // Points of one value set.
  virtual unsigned GetSize() const = 0;
  virtual bool GetDimensions(unsigned& x, unsigned& y, unsigned& z) const = 0;
  virtual unsigned GetXDim() const = 0;
  virtual unsigned GetYDim() const = 0;
  virtual unsigned GetZDim() const = 0;
  // Writes the mid point always; true only when all three coordinates were given.
  virtual bool GetMid(float& x, float& y, float& z) const = 0;
  virtual float GetXMid() const = 0;
  virtual float GetYMid() const = 0;
  virtual float GetZMid() const = 0;

 protected:
  KxGridAbstractBase() = default;
  KxGridAbstractBase(const KxGridAbstractBase&) = default;
  KxGridAbstractBase& operator=(const KxGridAbstractBase&) = default;
};

}  // namespace KxSystem
