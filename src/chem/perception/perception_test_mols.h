// Test helpers: molecules from coordinates, from PDB entries, and bond sets to compare.
#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/model/elements.h"
#include "chem/model/model_test_util.h"
#include "chem/perception/residue_atom.h"
#include "platform/file_stream.h"
#include "platform/gzip_stream.h"
#include "system/iter_handle.h"

namespace KxChemTest {

using namespace KxChem;

// Every atom added marks the molecule as three-dimensional, so callers need no separate step after
// placing atoms.
inline KxAtomBase* AddAtom(KxMolBase& mol, unsigned num, double x, double y, double z) {
  KxAtomBase* atom = mol.NewAtom(num);
  const double xyz[3] = {x, y, z};
  mol.SetAtomCoords(atom, xyz);
  mol.SetDimension(3);
  return atom;
}

inline KxResidue MakeResidue(const char* name, int number, char chain = 'A', char altloc = ' ') {
  KxResidue r;
  r.SetName(name);
  r.SetResidueNumber(number);
  r.SetChainID(std::string(1, chain));
  r.SetAlternateLocation(altloc);
  return r;
}

inline KxAtomBase* AddResidueAtom(KxMolBase& mol, unsigned num, const char* name, const KxResidue& res,
                                  double x, double y, double z) {
  KxAtomBase* atom = AddAtom(mol, num, x, y, z);
  atom->SetName(name);
  KxAtomSetResidue(*atom, res);
  return atom;
}

// Bonds as unordered pairs of atom indices.
inline std::set<std::pair<unsigned, unsigned>> BondSet(const KxMolBase& mol) {
  // Bond order and direction are not recorded: a double bond from atom 5 to atom 2 becomes just
  // (2, 5).
  std::set<std::pair<unsigned, unsigned>> out;
  for (KxBondBase* b : Bonds(mol)) {
    unsigned a = b->GetBgn()->GetIdx(), e = b->GetEnd()->GetIdx();
    out.insert(a < e ? std::make_pair(a, e) : std::make_pair(e, a));
  }
  return out;
}

// substr throws when the start lies past the end, so a line too short for the field gives an empty
// string; a field cut off by the line end gives what is there.
inline std::string Field(const std::string& line, size_t from, size_t len) {
  return line.size() > from ? line.substr(from, len) : std::string();
}

inline std::string Trim(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  // A string of blanks is already empty after the first loop, so this stays 0.
  size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return s.substr(i);
}

// Tests reading entries from here need the Biopython documentation installed at this path.
inline const char* PdbDir() { return "/usr/share/doc/python-biopython-doc/Tests/PDB/"; }

// The ATOM and HETATM records of a (gzipped or plain) PDB entry, with residue records, model
// numbers from MODEL records; false when the file cannot be opened.
inline bool ReadPdbAtoms(const std::string& path, KxMolBase& mol) {
  KxPlatform::kxifstream file;
  if (!file.open(path.c_str())) return false;
  // The stream reads through a pointer to file, which is declared earlier and therefore outlives
  // it.
  KxPlatform::kxigzstream in(&file, false);
  std::string line;
  // Stays 0 for entries without MODEL records; otherwise each atom takes the number of the latest
  // one.
  int model = 0;
  while (in.getline(line)) {
    // Offsets count from 0, one less than the columns of the PDB format. Record names are compared
    // with their padding, as in "ATOM  ".
    const std::string rec = Field(line, 0, 6);
    if (rec == "MODEL ") model = std::atoi(Field(line, 10, 4).c_str());
    if (rec != "ATOM  " && rec != "HETATM") continue;
    std::string element = Trim(Field(line, 76, 2));
    // Without an element field, the first two name columns serve: " CA " gives C, whereas "CA  "
    // gives CA.
    if (element.empty()) element = Trim(Field(line, 12, 2));
    KxResidue res;
    res.SetName(Field(line, 17, 3));
    // Indexing an empty string at 0 yields NUL, so a short line sets NUL here, not a blank.
    res.SetAlternateLocation(Field(line, 16, 1)[0]);
    res.SetChainID(Field(line, 21, 1));
    res.SetResidueNumber(std::atoi(Field(line, 22, 4).c_str()));
    res.SetInsertCode(Field(line, 26, 1)[0]);
    res.SetHetAtom(rec == "HETATM");
    res.SetModelNumber(model);
    res.SetSerialNumber(std::atoi(Field(line, 6, 5).c_str()));
    KxAtomBase* atom = AddAtom(mol, KxGetAtomicNum(element.c_str()), std::atof(Field(line, 30, 8).c_str()),
                               std::atof(Field(line, 38, 8).c_str()), std::atof(Field(line, 46, 8).c_str()));
    // The name is stored untrimmed, because the index lookup tells " CA " from "CA" by its blanks.
    atom->SetName(Field(line, 12, 4).c_str());
    KxAtomSetResidue(*atom, res);
  }
  // False as well when the file opens but the molecule ends up without atoms.
  return mol.NumAtoms() > 0;
}

}  // namespace KxChemTest
