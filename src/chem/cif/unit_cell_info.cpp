/*
 * Checks the six numbers of a crystal cell, builds the record that keeps them, and derives the
 * conversions between fractional and Cartesian coordinates. The constructor stores cell and
 * operators only once the check has passed, and both conversions refuse a record that is not
 * valid. All of them work from the same cosines, but the conversions are stricter than the check
 * and also refuse flat cells.
 */
#include "chem/cif/unit_cell_info.h"

#include <cmath>

#include "chem/cif/crystal_system.h"
#include "system/error_handler.h"

namespace KxChem {
namespace {

constexpr double kPi = 3.141592653589793;

struct CellTrig {
  double a, b, c, ca, cb, cg, sg, d;
};

// Indexes cell[0] to cell[5] without a test, so callers check the size first. The term d is the
// squared cell volume divided by (abc)^2: 1 for right angles, 0.75 when only gamma differs and is
// 120 degrees (cg = -0.5).
CellTrig Trig(const std::vector<double>& cell) {
  CellTrig t;
  t.a = cell[0];
  t.b = cell[1];
  t.c = cell[2];
  t.ca = std::cos(cell[3]);
  t.cb = std::cos(cell[4]);
  t.cg = std::cos(cell[5]);
  t.sg = std::sin(cell[5]);
  t.d = 1 - t.ca * t.ca - t.cb * t.cb - t.cg * t.cg + 2 * t.ca * t.cb * t.cg;
  return t;
}

// Written as !(d > 0) so that a NaN counts as degenerate too; the conversions divide by sg, and
// the inverse also by sqrt(d).
bool Degenerate(const CellTrig& t) { return !(t.d > 0) || std::fabs(t.sg) < 0.01; }

}  // namespace

bool KxCheckUnitCellParameters(const std::vector<double>& cell) {
  if (cell.size() != 6) return false;
  for (double v : cell)
    if (!(v > 0) || !std::isfinite(v)) return false;
  if (cell[3] > kPi || cell[4] > kPi || cell[5] > kPi) {
    KxSystem::KxWarning("unit cell angles must be in radians!");
    return false;
  }
  // A flat cell with d equal to 0 passes here and is turned away later by Degenerate.
  return Trig(cell).d >= 0;
}

KxUnitCellInfo::KxUnitCellInfo(std::string entryName, const std::string& setting, std::string hmSymbol,
                               std::string hallSymbol, int number, const std::vector<double>& cell,
                               const std::vector<std::string>& operators,
                               std::vector<std::pair<std::string, std::string>> extras)
    : name(std::move(entryName)),
      cellSetting(KxNormalizeCrystalSystem(setting, number)),
      hermannMauguin(std::move(hmSymbol)),
      hall(std::move(hallSymbol)),
      spaceGroupNumber(number >= 1 && number <= 230 ? number : 0),
      extraFields(std::move(extras)) {
  if (KxCheckUnitCellParameters(cell) && !operators.empty()) {
    cellParameters = cell;
    symmetryOperators = operators;
    valid = true;
  }
}

bool KxUnitCellInfo::GetFracToCartMatrix(std::vector<double>& m) const {
  if (!valid || cellParameters.size() != 6) return false;
  const CellTrig t = Trig(cellParameters);
  if (Degenerate(t)) return false;
  m = {t.a, t.b * t.cg, t.c * t.cb,                          //
       0,   t.b * t.sg, t.c * (t.ca - t.cg * t.cb) / t.sg,  //
       0,   0,          t.c * std::sqrt(t.d) / t.sg};
  return true;
}

bool KxUnitCellInfo::CartesianToFractional(const std::vector<double>& cartesian,
                                           std::vector<double>& fractional) const {
  if (!valid || cellParameters.size() != 6 || cartesian.empty() || cartesian.size() % 3 != 0) return false;
  const CellTrig t = Trig(cellParameters);
  if (Degenerate(t)) return false;
  const double root = std::sqrt(t.d);
  const double n[9] = {1 / t.a, -t.cg / (t.a * t.sg), (t.cg * t.ca - t.cb) / (t.a * t.sg * root),
                       0,       1 / (t.b * t.sg),     (t.cg * t.cb - t.ca) / (t.b * t.sg * root),
                       0,       0,                    t.sg / (t.c * root)};
  fractional.resize(cartesian.size());
  for (size_t i = 0; i < cartesian.size(); i += 3) {
    // The triple is copied before its results are written, so both arguments may be the same
    // vector.
    const double x = cartesian[i], y = cartesian[i + 1], z = cartesian[i + 2];
    for (int r = 0; r < 3; ++r) fractional[i + r] = n[3 * r] * x + n[3 * r + 1] * y + n[3 * r + 2] * z;
  }
  return true;
}

}  // namespace KxChem
