// The angles of the 2D layout, as single-precision slot values, and 2π in double precision for
// wrapping.
#pragma once

namespace KxChem {

constexpr float KxLayout2DPi = 3.1415927f;
constexpr float KxLayout2DHalfPi = 1.5707964f;
constexpr float KxLayout2DThreeHalvesPi = 4.712389f;
constexpr float KxLayout2DTwoThirdsPi = 2.0943952f;
constexpr float KxLayout2DFourThirdsPi = 4.1887903f;
constexpr float KxLayout2DTwoPi = 6.2831855f;
// Slots are wrapped against this value, and sums such as 2π − b are formed with it.
constexpr double KxLayout2DTwoPiD = 6.283185307179586;

// An angle slot that no rule has filled yet.
constexpr float KxLayout2DUnassigned = -1.0f;

// Brings a slot computed in double precision into [0, 2π) by one turn at most.
inline float KxLayout2DWrap(double angle) {
  if (angle >= KxLayout2DTwoPiD) angle -= KxLayout2DTwoPiD;
  if (angle < 0) angle += KxLayout2DTwoPiD;
  return static_cast<float>(angle);
}

}  // namespace KxChem
