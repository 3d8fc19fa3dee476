// KxSkewGrid: the handle users hold for a grid whose axes may be skew (map files), with its
// implementation KxVellGrid behind a holder.
#pragma once

#include <memory>
#include <string>

#include "grid/vell_grid.h"

namespace KxSystem {

class KxScalarGrid;

// The one owned implementation, kept behind a holder so that assignment can replace or reuse
// it in place.
struct KxVellGridHolder {
  std::unique_ptr<KxVellGrid> grid;
};

// A KxBase of its own (generic data of the handle) over a KxVellGrid (which has generic data
// of its own as well); every constructor makes the implementation, so it is never absent. The
// grid operations are answered by the implementation.
class KxSkewGrid : public KxGridAbstractBase {
  KX_CLASS_IDENTITY(KxSkewGrid, KxGridAbstractBase, "KxSystem::KxSkewGrid")

  KxSkewGrid();
  KxSkewGrid(const KxSkewGrid& other);
  // The scalar grid's generic data on both the handle and the implementation.
  explicit KxSkewGrid(const KxScalarGrid& scalar);
  ~KxSkewGrid() override;
  KxSkewGrid& operator=(const KxSkewGrid& rhs);
  // The implementation takes the scalar grid (KxVellGrid::Assign); the handle's own generic
  // data stays as it was.
  KxSkewGrid& operator=(const KxScalarGrid& scalar);

  // Removes the handle's generic data, then clears the implementation.
  void Clear() override;
  KxSkewGrid* CreateCopy() const override { return new KxSkewGrid(*this); }

  std::string GetTitle() const override { return Vell().GetTitle(); }
  bool SetTitle(const std::string& title) override { return Vell().SetTitle(title); }
  float GetSpacing() const override { return Vell().GetSpacing(); }
  bool HasSpacing() const override { return Vell().HasSpacing(); }
  unsigned GetSize() const override { return Vell().GetSize(); }
  bool GetDimensions(unsigned& x, unsigned& y, unsigned& z) const override { return Vell().GetDimensions(x, y, z); }
  unsigned GetXDim() const override { return Vell().GetXDim(); }
  unsigned GetYDim() const override { return Vell().GetYDim(); }
  unsigned GetZDim() const override { return Vell().GetZDim(); }
  bool GetMid(float& x, float& y, float& z) const override { return Vell().GetMid(x, y, z); }
  float GetXMid() const override { return Vell().GetXMid(); }
  float GetYMid() const override { return Vell().GetYMid(); }
  float GetZMid() const override { return Vell().GetZMid(); }

  KxVellGridHolder& GetImpl() { return *m_holder; }
  const KxVellGridHolder& GetImpl() const { return *m_holder; }
  // The view of float set 0.
  KxFixedRefGrid<float>* GetFloatGrid() const { return Vell().GetFloatMultiGrid().GetGrid(0); }
  float* GetValues() { return Vell().GetValues(); }
  const float* GetValues() const { return Vell().GetValues(); }
  // Into float set 0, with the multi-grid's checks and warnings.
  bool SetValues(const float* values, unsigned count) { return Vell().GetFloatMultiGrid().SetValues(0, values, count); }
  int GetGridType() const { return Vell().GetGridType(); }
  bool SetGridType(int type) { return Vell().SetGridType(type); }
  bool GetUnitCell(float& a, float& b, float& c, float& alpha, float& beta, float& gamma) const {
    return Vell().GetUnitCell(a, b, c, alpha, beta, gamma);
  }
  bool SetUnitCell(float a, float b, float c, float alpha, float beta, float gamma, unsigned na, unsigned nb,
                   unsigned nc) {
    return Vell().SetUnitCell(a, b, c, alpha, beta, gamma, na, nb, nc);
  }
  // No cell matrix, or one whose diagonal is exactly 1 (the other entries are not looked at).
  bool IsRegular() const;
  bool HasTitle() const { return Vell().HasTitle(); }
  bool SetDimensions(unsigned x, unsigned y, unsigned z) { return Vell().SetDimensions(x, y, z); }
  bool SetMid(float x, float y, float z) { return Vell().SetMid(x, y, z); }
  bool SetSpacing(float spacing) { return Vell().SetSpacing(spacing); }

 private:
  KxVellGrid& Vell() { return *m_holder->grid; }
  const KxVellGrid& Vell() const { return *m_holder->grid; }

  std::unique_ptr<KxVellGridHolder> m_holder;
};

}  // namespace KxSystem
