// Molecules for the selection tests: atoms with residue records, generated structures and a
// reader for the ATOM and HETATM records of a PDB entry.
#pragma once

#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/iter_handle.h"

namespace KxSelTest {

using KxChem::KxAtomBase;
using KxChem::KxMolBase;
using KxChem::KxResidue;

inline KxResidue Residue(const std::string& name, int number = 1, const std::string& chain = "A",
                         char icode = ' ') {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(chain);
  r.SetInsertCode(icode);
  return r;
}

// An empty name or a null residue leaves that data unset on the new atom.
inline KxAtomBase* AddAtom(KxMolBase& mol, unsigned z, float x, float y, float z3,
                           const std::string& name = "", const KxResidue* residue = nullptr) {
  KxAtomBase* atom = mol.NewAtom(z);
  const float xyz[3] = {x, y, z3};
  mol.SetAtomCoords(atom, xyz);
  if (!name.empty()) atom->SetName(name);
  if (residue) KxChem::KxAtomSetResidue(*atom, *residue);
  return atom;
}

// The distance stays squared, so compare it with a squared cutoff: offsets of 3 and 4 along two
// axes give 25, to be held against 5 * 5.
inline float Distance2(const KxMolBase& mol, const KxAtomBase* a, const KxAtomBase* b) {
  float p[3], q[3];
  mol.GetAtomCoords(a, p);
  mol.GetAtomCoords(b, q);
  float d = 0.0f;
  for (int k = 0; k < 3; ++k) d += (p[k] - q[k]) * (p[k] - q[k]);
  return d;
}

// Residues of 10 atoms on a jittered grid, in `chains` chains; every seventh residue is
// water and every thirteenth a ligand, the rest alanine.
inline void Generate(KxMolBase& mol, unsigned atoms, unsigned chains, unsigned seed) {
  // A fixed seed makes the structure repeatable with one standard library; the distribution's
  // output may differ between libraries.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> jitter(-0.6f, 0.6f);
  // Adding one after truncation leaves room for every atom: 100 atoms have a cube root near 4.64,
  // so the side is 5 and the grid has 125 places.
  const unsigned side = static_cast<unsigned>(std::cbrt(static_cast<double>(atoms))) + 1;
  static const char* names[10] = {"N", "CA", "C", "O", "CB", "H", "HA", "HB1", "HB2", "OXT"};
  static const unsigned elements[10] = {7, 6, 6, 8, 6, 1, 1, 1, 1, 8};
  // Rounds up, so 100 atoms in 3 chains make 10 residues split 4, 4 and 2. It divides below, so it
  // must not be zero: pass at least 10 atoms and one chain.
  const unsigned perChain = (atoms / 10 + chains - 1) / chains;
  for (unsigned i = 0; i < atoms; ++i) {
    const unsigned res = i / 10, slot = i % 10;
    // Water is tested first, so residue 91, divisible by both 7 and 13, is water.
    const char* resName = res % 7 == 0 ? "HOH" : res % 13 == 0 ? "LIG" : "ALA";
    KxResidue r = Residue(resName, static_cast<int>(res % perChain) + 1,
                          std::string(1, static_cast<char>('A' + res / perChain)),
                          res % 11 == 0 ? 'B' : ' ');
    // With side 5, atom 37 sits at column 2, row 2, layer 1. Jitter below half the spacing keeps
    // neighbours along an axis at least about 0.3 apart.
    const float x = (i % side) * 1.5f + jitter(rng);
    const float y = ((i / side) % side) * 1.5f + jitter(rng);
    const float z = (i / (side * side)) * 1.5f + jitter(rng);
    AddAtom(mol, elements[slot], x, y, z, names[slot], &r);
  }
}

// ATOM and HETATM records of the first model of a (gzipped) PDB file, by their columns.
inline bool ReadPdb(const std::string& path, KxMolBase& mol) {
  KxPlatform::kxifstream file;
  if (!file.open(path.c_str())) return false;
  KxPlatform::kxigzstream gz(&file, false);
  std::string line;
  while (gz.getline(line)) {
    // An entry without this record is read to its end.
    if (line.compare(0, 6, "ENDMDL") == 0) break;
    const bool het = line.compare(0, 6, "HETATM") == 0;
    if (!het && line.compare(0, 6, "ATOM  ") != 0) continue;
    // Padding gives short lines every column read below; without it, substr could throw and the
    // single-character reads could run past the end.
    line.resize(80, ' ');
    KxResidue r;
    r.SetSerialNumber(std::atoi(line.substr(6, 5).c_str()));
    r.SetAlternateLocation(line[16]);
    r.SetName(line.substr(17, 3));
    r.SetChainID(line.substr(21, 1));
    r.SetResidueNumber(std::atoi(line.substr(22, 4).c_str()));
    r.SetInsertCode(line[26]);
    r.SetOccupancy(std::strtof(line.substr(54, 6).c_str(), nullptr));
    r.SetBFactor(std::strtof(line.substr(60, 6).c_str(), nullptr));
    r.SetHetAtom(het);
    std::string symbol = line.substr(76, 2);
    AddAtom(mol, KxChem::KxGetAtomicNum(symbol.c_str()),
                               std::strtof(line.substr(30, 8).c_str(), nullptr),
                               std::strtof(line.substr(38, 8).c_str(), nullptr),
                               std::strtof(line.substr(46, 8).c_str(), nullptr), line.substr(12, 4), &r);
  }
  // Atoms added before a stream failure stay in the molecule, and an entry without atoms still
  // counts as success.
  return !gz.Failed();
}

inline const char* PdbDir() { return "/usr/share/doc/python-biopython-doc/Tests/PDB/"; }

}  // namespace KxSelTest
