/*
 * Keeps the geometry of a regular grid consistent while its parts are changed one at a time. Each
 * setter checks its input before storing anything, then recomputes what depends on it: the inverse
 * spacing, the extents and the size. A change of the counts also runs the virtual Reallocate,
 * through which a derived class renews its values, and is rolled back when that throws. The
 * constructors skip the checks but derive extents and size in the same way.
 */
#include "grid/grid_base.h"

#include <cmath>

#include "system/error_handler.h"

namespace KxSystem {

namespace {

constexpr unsigned kMaxGridPoints = 4294967295u;

// Infinities are refused with the same message as NaN.
bool AcceptGridFloat(float v, const char* message) {
  if (std::isfinite(v)) return true;
  KxWarning(message, static_cast<double>(v));
  return false;
}

}  // namespace

unsigned KxCheckGridDimensions(unsigned x, unsigned y, unsigned z) {
  // Dividing tests the product without forming it, since an unsigned product would wrap silently.
  // For 65536 x 65536 the limit divided by y is 65535, less than x, so it is refused. The zero
  // tests keep the division defined and let a zero count through to a product of 0.
  if (x != 0 && y != 0 && x > kMaxGridPoints / y) {
    KxWarning("Grid dimensions too large for memory size: %lu x %lu", static_cast<unsigned long>(x),
              static_cast<unsigned long>(y));
    return 0;
  }
  unsigned p = x * y;
  if (p != 0 && z != 0 && p > kMaxGridPoints / z) {
    KxWarning("Grid dimensions too large for memory size: %lu x %lu", static_cast<unsigned long>(p),
              static_cast<unsigned long>(z));
    return 0;
  }
  return p * z;
}

KxGridBase::KxGridBase() = default;

KxGridBase::KxGridBase(unsigned xdim, unsigned ydim, unsigned zdim, float xmid, float ymid, float zmid,
                       float spacing, const std::string& title)
    : m_title(title),
      m_xdim(xdim),
      m_ydim(ydim),
      m_zdim(zdim),
      m_xmid(xmid),
      m_ymid(ymid),
      m_zmid(zmid),
      m_spacing(spacing),
      m_inverseSpacing(1.0f / spacing),
      m_hasXMid(true),
      m_hasYMid(true),
      m_hasZMid(true),
      m_hasSpacing(true) {
  UpdateExtents();
}

KxGridBase::KxGridBase(const KxGridBase& other)
    : KxGridAbstractBase(other),
      m_title(other.m_title),
      m_xdim(other.m_xdim),
      m_ydim(other.m_ydim),
      m_zdim(other.m_zdim),
      m_xmid(other.m_xmid),
      m_ymid(other.m_ymid),
      m_zmid(other.m_zmid),
      m_spacing(other.m_spacing),
      m_inverseSpacing(other.m_inverseSpacing),
      m_hasXMid(other.m_hasXMid),
      m_hasYMid(other.m_hasYMid),
      m_hasZMid(other.m_hasZMid),
      m_hasSpacing(other.m_hasSpacing) {
  // The extents and the size are not in the initializer list; without this call they would keep
  // the values of a single point at the origin.
  UpdateExtents();
}

void KxGridBase::Clear() {
  m_title.clear();
  KxBase::Clear();
  // Dispatches to the derived class, so a grid that owns values gets a fresh array of zeros here
  // although its counts are unchanged.
  Reallocate();
}

KxGridBase* KxGridBase::CreateCopy() const { return new KxGridBase(*this); }

bool KxGridBase::SetTitle(const std::string& title) {
  m_title = title;
  return true;
}

bool KxGridBase::GetDimensions(unsigned& x, unsigned& y, unsigned& z) const {
  x = m_xdim;
  y = m_ydim;
  z = m_zdim;
  return true;
}

bool KxGridBase::GetMid(float& x, float& y, float& z) const {
  x = m_xmid;
  y = m_ymid;
  z = m_zmid;
  return m_hasXMid && m_hasYMid && m_hasZMid;
}

bool KxGridBase::SetSpacing(float spacing) {
  if (!AcceptGridFloat(spacing, "SetSpacing unable to handle NaN: %f")) return false;
  // Zero has to be refused before the division below, which would give an infinite inverse.
  if (spacing <= 0) return false;
  m_hasSpacing = true;
  m_inverseSpacing = 1.0f / spacing;
  m_spacing = spacing;
  // Needs the new m_spacing already stored, because UpdateExtent reads the member.
  UpdateExtents();
  return true;
}

bool KxGridBase::SetMid(float x, float y, float z) {
  // Three separate results, not one && chain, which would skip the remaining axes after the first
  // failure.
  bool okX = SetXMid(x);
  bool okY = SetYMid(y);
  bool okZ = SetZMid(z);
  return okX && okY && okZ;
}

bool KxGridBase::SetXMid(float x) {
  return SetAxisMid(x, "SetXMid unable to handle NaN: %f", m_xdim, m_xmid, m_hasXMid, m_xmin, m_xmax);
}

bool KxGridBase::SetYMid(float y) {
  return SetAxisMid(y, "SetYMid unable to handle NaN: %f", m_ydim, m_ymid, m_hasYMid, m_ymin, m_ymax);
}

bool KxGridBase::SetZMid(float z) {
  return SetAxisMid(z, "SetZMid unable to handle NaN: %f", m_zdim, m_zmid, m_hasZMid, m_zmin, m_zmax);
}

bool KxGridBase::SetAxisMid(float v, const char* message, unsigned dim, float& mid, bool& has, float& min,
                            float& max) {
  if (!AcceptGridFloat(v, message)) return false;
  mid = v;
  has = true;
  UpdateExtent(dim, mid, min, max);
  return true;
}

bool KxGridBase::SetDimensions(unsigned x, unsigned y, unsigned z) {
  if (x == 0 || y == 0 || z == 0) return false;
  // Returning here spares the values: setting the current counts must not reach Reallocate, which
  // would replace them.
  if (x == m_xdim && y == m_ydim && z == m_zdim) return true;
  // Zero counts were turned away above, so a 0 here can only mean overflow.
  if (KxCheckGridDimensions(x, y, z) == 0) return false;
  const unsigned old[3] = {m_xdim, m_ydim, m_zdim};
  m_xdim = x;
  m_ydim = y;
  m_zdim = z;
  // Has to come before Reallocate, since an owning grid takes the length of its new array from
  // GetSize().
  UpdateExtents();
  try {
    Reallocate();
  } catch (...) {
    // Storage that cannot be had leaves the grid as it was, its counts matching its values.
    m_xdim = old[0];
    m_ydim = old[1];
    m_zdim = old[2];
    UpdateExtents();
    throw;
  }
  return true;
}

bool KxGridBase::GridIdxToSpatialCoord(unsigned i, unsigned j, unsigned k, float& x, float& y, float& z) const {
  // Index and count become floats before the subtraction, as an unsigned difference would wrap for
  // points below the centre. With 4 points, spacing 1 and mid point 0, the indices 0 to 3 land on
  // -1.5, -0.5, 0.5 and 1.5.
  x = (static_cast<float>(i) - static_cast<float>(m_xdim - 1) * 0.5f) * m_spacing + m_xmid;
  y = (static_cast<float>(j) - static_cast<float>(m_ydim - 1) * 0.5f) * m_spacing + m_ymid;
  z = (static_cast<float>(k) - static_cast<float>(m_zdim - 1) * 0.5f) * m_spacing + m_zmid;
  return i < m_xdim && j < m_ydim && k < m_zdim;
}

void KxGridBase::GetSizeAndMid(float* mid, float* size) const {
  if (!mid || !size) return;
  if (HasSpacing()) {
    float s = GetSpacing();
    size[0] = static_cast<float>(m_xdim) * s;
    size[1] = static_cast<float>(m_ydim) * s;
    size[2] = static_cast<float>(m_zdim) * s;
  }
  if (HasXMid() && HasYMid() && HasZMid()) {
    mid[0] = m_xmid;
    mid[1] = m_ymid;
    mid[2] = m_zmid;
  }
}

void KxGridBase::UpdateExtent(unsigned dim, float mid, float& min, float& max) const {
  // Half of the full width dim * spacing, not of the distance between the end points. 3 points at
  // spacing 2 around 1 give 1 - 3 = -2 and 1 + 3 = 4, while the outer points lie at -1 and 3.
  float half = static_cast<float>(dim) * 0.5f * m_spacing;
  max = mid + half;
  min = mid - half;
}

void KxGridBase::UpdateExtents() {
  UpdateExtent(m_xdim, m_xmid, m_xmin, m_xmax);
  UpdateExtent(m_ydim, m_ymid, m_ymin, m_ymax);
  UpdateExtent(m_zdim, m_zmid, m_zmin, m_zmax);
  m_size = m_xdim * m_ydim * m_zdim;
}

}  // namespace KxSystem
