// CCP4 electron-density maps (grid file type 3): a 1024-byte header of 4-byte words, symmetry
// records, then the values section by section, read into and written from skew grids.
#pragma once

#include <string>
#include <vector>

#include "grid/scalar_grid.h"
#include "grid/vell_grid.h"
#include "platform/byte_stream.h"
#include "system/base.h"

namespace KxSystem {

// One map while it is written: every header word, the symmetry records (80 characters each)
// and the values in file order. Numbers keep the header's names.
class KxCCP4Map {
 public:
  KxCCP4Map() { Clear(); }
  KxCCP4Map(const KxCCP4Map&) = delete;
  KxCCP4Map& operator=(const KxCCP4Map&) = delete;

  // Every number 0, every label 80 blanks, no symmetry records, no data.
  void Clear();
  // n values; new ones are 0.
  void ResizeData(size_t n) { data.resize(n, 0.0f); }

  // A grid with a cell matrix and a space group is taken as it is: its cell, intervals, space
  // group and start indices (the position of its first point in cell steps, rounded). Any other
  // grid is regularized at its own spacing and taken as a box (SetFromGrid); its generic data
  // is then not used. False also when the grid has no values, cannot be regularized, has a
  // cell matrix and space group but no unit cell ("KxCCP4Map: the grid has a cell matrix but no
  // unit cell"), or its start indices do not fit 32 bits.
  bool SetFromVellGrid(const KxVellGrid& grid);
  // The grid resampled onto a box of odd counts about its mid point rounded to whole spacings,
  // in a right-angled cell of twice the box, space group 146.
  bool SetFromGrid(const KxScalarGrid& grid);
  // False when there is no data or the data does not match NC x NR x NS; a MODE other than 2
  // ("KxCCP4Map::Can only write CCP4 Maps of type 2 (Real Numbers)") or axis words that are not
  // a permutation ("KxCCP4Map::indices not independent!") warn and write nothing. NSYMBT is
  // written as the bytes of the symmetry records held. False when the stream fails.
  bool Write(KxPlatform::kxostream& out) const;

  int nc, nr, ns, mode;
  int ncstart, nrstart, nsstart;
  int nx, ny, nz;
  float cell[6];
  int mapc, mapr, maps;
  float amin, amax, amean;
  int ispg, nsymbt, lskflg;
  float skwmat[9], skwtrn[3];
  int spare[15];
  char map[4];
  unsigned char stamp[4];
  float arms;
  int nlabl;
  char labels[10][80];
  std::vector<std::string> symmetry;
  std::vector<float> data;
};

// Clears grid and reads one CCP4 map (mode 0 signed bytes, each its own value, or mode 2
// floats, either byte order) into it: the map's block as SetFromMap places it, the title
// "ccp4 map", the space group, and the float generic data "AMEAN", "AMIN", "AMAX", "ARMS". The
// values start NSYMBT bytes after the header (symmetry records, or an MRC extended header of any
// length). False with "CCP4 map of mode %d: only modes 0 (signed bytes) and 2 (32-bit reals) are
// read" for any other MODE; with "CCP4 map axes MAPC %d, MAPR %d, MAPS %d are not a permutation
// of 1, 2, 3" for axis words out of range or repeated; with "CCP4 map of NSYMBT %d: the bytes
// after the header cannot be negative"; with "Invalid CCP4 grid dimensions: %i %i %i" for counts
// below 1; with the warning of KxCheckGridDimensions for a product beyond 32 bits; with
// "Truncated CCP4 map" for a file that ends before its extended header or its values do
// (storage is made only for values a file or memory stream is seen to hold, or that a stream of
// unknown length has delivered, so counts the input cannot back allocate nothing); and for a
// cell SetFromMap refuses or starts whose block ends beyond 32 bits. The values go straight from
// the stream into the grid's own storage.
bool KxReadCCP4Map(KxPlatform::kxistream& in, KxVellGrid& grid);

// KxCCP4Map::SetFromVellGrid or SetFromGrid, then Write.
bool KxWriteCCP4Map(KxPlatform::kxostream& out, const KxVellGrid& grid);
bool KxWriteCCP4Map(KxPlatform::kxostream& out, const KxScalarGrid& grid);

// The map's data from values (map.data.size() of them) and its statistics. With generic data
// "kx_no_norm" and "SIGMA" on source the values are multiplied by SIGMA (a SIGMA of 0 warns
// "KxWriteCCP4: cached SIGMA value is 0.0, grid values will be zero, failing..." and gives
// false). The header takes "ARMS", "AMEAN", "AMIN" and "AMAX" from source when all four are
// there, else AMIN and AMAX of the values, ARMS 1 and AMEAN 0.
bool KxWriteCCP4(const KxBase& source, KxCCP4Map& map, const float* values);

}  // namespace KxSystem
