// KxGridBase: the geometry of a regular orthogonal grid, its setters and the placement of points.
#pragma once

#include <string>

#include "grid/grid_abstract_base.h"

namespace KxSystem {

// The product x * y * z of point counts, or 0 when it does not fit 32 bits (with the warning
// "Grid dimensions too large for memory size: ..." naming the two factors that overflow) or
// when a count is 0 (silently).
unsigned KxCheckGridDimensions(unsigned x, unsigned y, unsigned z);

// One spacing for all axes and a mid point at the centre of the lattice; the grid stores no
// origin. Point (i, j, k) lies at (i - (xdim - 1) / 2) * spacing + xmid per axis, and the
// extents reach half a spacing beyond the outermost points. Size, inverse spacing and extents
// are kept in step by every setter. Setters refuse bad input (zero counts, overflowing
// products, spacings <= 0, NaN and infinities) with false and leave the grid unchanged; the
// has-flags turn true on the first successful set and are never cleared. Values are added by
// the derived classes; this class holds none, and its Reallocate does nothing.
class KxGridBase : public KxGridAbstractBase {
  KX_CLASS_IDENTITY(KxGridBase, KxGridAbstractBase, "KxSystem::KxGridBase")

  // 1 x 1 x 1 at (0, 0, 0), spacing 0.5, nothing marked as given.
  KxGridBase();
  // Takes every value unchecked and marks mid point and spacing as given.
  KxGridBase(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid, float spacing,
             const std::string& title);
  KxGridBase(const KxGridBase& other);
  KxGridBase& operator=(const KxGridBase&) = default;

  // Empties the title and the generic data, then Reallocate; the geometry stays.
  void Clear() override;
  KxGridBase* CreateCopy() const override;

  std::string GetTitle() const override { return m_title; }
  bool SetTitle(const std::string& title) override;
  float GetSpacing() const override { return m_spacing; }
  bool HasSpacing() const override { return m_hasSpacing; }
  unsigned GetSize() const override { return m_size; }
  bool GetDimensions(unsigned& x, unsigned& y, unsigned& z) const override;
  unsigned GetXDim() const override { return m_xdim; }
  unsigned GetYDim() const override { return m_ydim; }
  unsigned GetZDim() const override { return m_zdim; }
  bool GetMid(float& x, float& y, float& z) const override;
  float GetXMid() const override { return m_xmid; }
  float GetYMid() const override { return m_ymid; }
  float GetZMid() const override { return m_zmid; }

  virtual bool HasTitle() const { return !m_title.empty(); }
  virtual bool HasXMid() const { return m_hasXMid; }
  virtual bool HasYMid() const { return m_hasYMid; }
  virtual bool HasZMid() const { return m_hasZMid; }
  // Leaves the values as they are.
  virtual bool SetSpacing(float spacing);
  // Tries all three axes even after a failure; true when all three succeeded.
  virtual bool SetMid(float x, float y, float z);
  virtual bool SetXMid(float x);
  virtual bool SetYMid(float y);
  virtual bool SetZMid(float z);
  // A change of the counts calls Reallocate; the current counts change nothing. When
  // Reallocate throws, the old counts are put back before the exception goes on.
  virtual bool SetDimensions(unsigned x, unsigned y, unsigned z);
  virtual bool SetXDim(unsigned n) { return SetDimensions(n, m_ydim, m_zdim); }
  virtual bool SetYDim(unsigned n) { return SetDimensions(m_xdim, n, m_zdim); }
  virtual bool SetZDim(unsigned n) { return SetDimensions(m_xdim, m_ydim, n); }
  // Re-creates value storage after a change of the point counts.
  virtual void Reallocate() {}

  float GetInverseSpacing() const { return m_inverseSpacing; }
  float GetXMin() const { return m_xmin; }
  float GetYMin() const { return m_ymin; }
  float GetZMin() const { return m_zmin; }
  float GetXMax() const { return m_xmax; }
  float GetYMax() const { return m_ymax; }
  float GetZMax() const { return m_zmax; }

  // The coordinates of point (i, j, k), also outside the grid; true when the point is inside.
  bool GridIdxToSpatialCoord(unsigned i, unsigned j, unsigned k, float& x, float& y, float& z) const;
  // size = counts x spacing when the spacing was given; mid = the mid point when all three
  // coordinates were given. Outputs not written keep their contents; null for either output
  // writes nothing at all.
  void GetSizeAndMid(float* mid, float* size) const;

 private:
  bool SetAxisMid(float v, const char* message, unsigned dim, float& mid, bool& has, float& min, float& max);
  void UpdateExtent(unsigned dim, float mid, float& min, float& max) const;
  void UpdateExtents();

  std::string m_title;
  unsigned m_xdim = 1, m_ydim = 1, m_zdim = 1;
  float m_xmid = 0, m_ymid = 0, m_zmid = 0;
  float m_spacing = 0.5f;
  float m_inverseSpacing = 2.0f;
  bool m_hasXMid = false, m_hasYMid = false, m_hasZMid = false, m_hasSpacing = false;
  float m_xmax = 0.25f, m_ymax = 0.25f, m_zmax = 0.25f;
  float m_xmin = -0.25f, m_ymin = -0.25f, m_zmin = -0.25f;
  unsigned m_size = 1;
};

}  // namespace KxSystem
