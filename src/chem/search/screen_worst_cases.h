// For tests and benchmarks: the molecules that make cycle and path searches explode, built as the
// screens see them (hydrogens implicit, rings perceived): C60, benzenoid flakes of n rings a side
// (coronene n = 2, the 96-carbon sheet n = 4), adamantane and a square carbon grid.
#pragma once

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/rings.h"

namespace KxScreenWorstCases {

using namespace KxChem;
using Point = std::array<double, 3>;

// Carbons at the points, joined where two lie one edge apart (the shortest distance between two
// points); bonds of order 1 unless double (by point pair) says otherwise.
inline std::unique_ptr<KxDefaultMol> FromPoints(const std::vector<Point>& points, double edge, bool aromatic,
                                                const std::vector<std::pair<size_t, size_t>>& doubles = {}) {
  auto mol = std::make_unique<KxDefaultMol>();
  std::vector<KxAtomBase*> atoms;
  for (size_t i = 0; i < points.size(); ++i) {
    atoms.push_back(mol->NewAtom(6));
    atoms.back()->SetAromatic(aromatic);
  }
  auto distance = [&](size_t i, size_t j) {
    double s = 0;
    for (int k = 0; k < 3; ++k) s += (points[i][k] - points[j][k]) * (points[i][k] - points[j][k]);
    return std::sqrt(s);
  };
  for (size_t i = 0; i < points.size(); ++i)
    for (size_t j = i + 1; j < points.size(); ++j) {
      if (std::fabs(distance(i, j) - edge) > 1e-6) continue;
      bool isDouble = false;
      for (const auto& d : doubles) isDouble = isDouble || (d.first == i && d.second == j);
      mol->NewBond(atoms[i], atoms[j], isDouble ? 2 : 1)->SetAromatic(aromatic);
    }
  KxPerceiveRings(*mol);
  return mol;
}

// The truncated icosahedron: two points on each edge of an icosahedron, a third of the way from
// either end; the two points of one edge are the double bond between two hexagons.
inline std::unique_ptr<KxDefaultMol> C60() {
  const double phi = (1 + std::sqrt(5.0)) / 2;
  std::vector<Point> ico;
  for (double a : {-1.0, 1.0})
    for (double b : {-phi, phi}) {
      ico.push_back({0, a, b});
      ico.push_back({a, b, 0});
      ico.push_back({b, 0, a});
    }
  std::vector<Point> points;
  std::vector<std::pair<size_t, size_t>> doubles;
  for (size_t i = 0; i < ico.size(); ++i)
    for (size_t j = i + 1; j < ico.size(); ++j) {
      double s = 0;
      for (int k = 0; k < 3; ++k) s += (ico[i][k] - ico[j][k]) * (ico[i][k] - ico[j][k]);
      if (std::fabs(s - 4) > 1e-9) continue;  // icosahedron edges are 2 long
      for (double t : {1.0 / 3, 2.0 / 3})
        points.push_back({ico[i][0] + t * (ico[j][0] - ico[i][0]), ico[i][1] + t * (ico[j][1] - ico[i][1]),
                          ico[i][2] + t * (ico[j][2] - ico[i][2])});
      doubles.emplace_back(points.size() - 2, points.size() - 1);
    }
  return FromPoints(points, 2.0 / 3, true, doubles);
}

// The hexagons of a honeycomb within n - 1 steps of a central one: 6 n^2 carbons, aromatic.
inline std::unique_ptr<KxDefaultMol> BenzenoidFlake(int n) {
  const double pi = std::acos(-1.0);
  std::map<std::pair<long, long>, Point> unique;  // vertices rounded, so shared ones meet
  for (int q = -(n - 1); q <= n - 1; ++q)
    for (int r = -(n - 1); r <= n - 1; ++r) {
      if (std::abs(q + r) > n - 1) continue;
      const double cx = std::sqrt(3.0) * (q + r / 2.0), cy = 1.5 * r;
      for (int k = 0; k < 6; ++k) {
        const double a = pi / 6 + k * pi / 3;
        const Point p = {cx + std::cos(a), cy + std::sin(a), 0};
        unique[{std::lround(p[0] * 1000), std::lround(p[1] * 1000)}] = p;
      }
    }
  std::vector<Point> points;
  for (const auto& entry : unique) points.push_back(entry.second);
  return FromPoints(points, 1.0, true);
}

// A side x side square grid of carbons joined to their four neighbours.
inline std::unique_ptr<KxDefaultMol> SquareGrid(int side) {
  std::vector<Point> points;
  for (int i = 0; i < side; ++i)
    for (int j = 0; j < side; ++j) points.push_back({double(i), double(j), 0});
  return FromPoints(points, 1.0, false);
}

inline std::unique_ptr<KxDefaultMol> Adamantane() {
  auto mol = std::make_unique<KxDefaultMol>();
  KxParseSmiles(*mol, "C1C2CC3CC1CC(C2)C3", KxParseSmilesOptions());
  KxPerceiveRings(*mol);
  return mol;
}

// The worst cases by name, in a fixed order.
inline std::vector<std::pair<std::string, std::unique_ptr<KxDefaultMol>>> All() {
  std::vector<std::pair<std::string, std::unique_ptr<KxDefaultMol>>> out;
  out.emplace_back("C60", C60());
  out.emplace_back("coronene", BenzenoidFlake(2));
  out.emplace_back("96-carbon sheet", BenzenoidFlake(4));
  out.emplace_back("adamantane", Adamantane());
  out.emplace_back("121-atom grid", SquareGrid(11));
  return out;
}

}  // namespace KxScreenWorstCases
