// The cell and symmetry of one crystal entry, its check, and the matrices between fractional
// and Cartesian coordinates.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace KxChem {

class KxMolBase;

// Cell parameters are a, b, c in Angstrom, then alpha, beta, gamma in radians. Exactly six
// positive finite values whose angles are at most pi (above it: a warning that degrees were
// given) and whose cosines leave 1 - ca^2 - cb^2 - cg^2 + 2 ca cb cg at least 0.
bool KxCheckUnitCellParameters(const std::vector<double>& cell);

// A value type, copied freely. Only a valid record carries cell parameters and symmetry
// operators; the texts keep the file's spelling (quotes included) except the cell setting,
// which is one of the eight crystal-system names or "?".
struct KxUnitCellInfo {
  bool valid = false;
  std::string name;
  std::string cellSetting = "?";
  std::string hermannMauguin = "?";
  std::string hall = "?";
  int spaceGroupNumber = 0;  // 1 to 230, else 0
  std::vector<double> cellParameters;
  std::vector<std::string> symmetryOperators;
  std::vector<std::pair<std::string, std::string>> extraFields;  // (CIF tag, value text)

  KxUnitCellInfo() = default;
  // The record of what was read: the setting normalised by the number, a number outside 1 to
  // 230 as 0, and valid when the cell passes its check and there is at least one operator.
  KxUnitCellInfo(std::string entryName, const std::string& setting, std::string hmSymbol, std::string hallSymbol,
                 int number, const std::vector<double>& cell, const std::vector<std::string>& operators,
                 std::vector<std::pair<std::string, std::string>> extras);
  // The record stored on a molecule by KxSetUnitCellInfoOnMol (or under the same names by a
  // caller); invalid when that data is missing or incomplete.
  explicit KxUnitCellInfo(const KxMolBase& mol);

  // M, row by row (Cartesian = M x fractional): axis A along +x, B in the xy plane. False for
  // an invalid record or a degenerate cell (the cosine term not above 0, |sin gamma| < 0.01).
  bool GetFracToCartMatrix(std::vector<double>& m) const;
  // Flat x, y, z triples through the inverse of M; false for an empty array, one whose length
  // is not a multiple of 3, and where GetFracToCartMatrix fails.
  bool CartesianToFractional(const std::vector<double>& cartesian, std::vector<double>& fractional) const;
};

}  // namespace KxChem
