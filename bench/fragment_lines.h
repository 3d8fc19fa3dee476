// Query fragments written as text by bench/wehi_fragments.py, read back into molecules: the
// benchmark and examples/kxsubsearch take the same lines.
//   frag <Z>:<charge> ... | <i>-<j>-<order, or a for aromatic> ...
#pragma once

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"

namespace KxFragments {

// The fragment of one line, or null when the line is not one.
inline std::unique_ptr<KxChem::KxDefaultMol> ParseFragment(const std::string& line) {
  if (line.rfind("frag ", 0) != 0) return nullptr;
  auto mol = std::make_unique<KxChem::KxDefaultMol>();
  std::istringstream in(line.substr(5));
  std::string word;
  std::vector<KxChem::KxAtomBase*> atoms;
  bool bonds = false;
  while (in >> word) {
    if (word == "|") {
      bonds = true;
      continue;
    }
    int a = 0, b = 0;
    char order = 0;
    if (!bonds) {
      if (std::sscanf(word.c_str(), "%d:%d", &a, &b) != 2 || a < 0 || a > 118) return nullptr;
      atoms.push_back(mol->NewAtom(unsigned(a)));
      atoms.back()->SetFormalCharge(b);
    } else {
      if (std::sscanf(word.c_str(), "%d-%d-%c", &a, &b, &order) != 3 || a < 0 || b < 0 ||
          size_t(a) >= atoms.size() || size_t(b) >= atoms.size())
        return nullptr;
      const bool aromatic = order == 'a';
      KxChem::KxBondBase* bond = mol->NewBond(atoms[a], atoms[b], aromatic ? 5 : unsigned(order - '0'));
      if (aromatic) {
        bond->SetAromatic(true);
        atoms[a]->SetAromatic(true);
        atoms[b]->SetAromatic(true);
      }
    }
  }
  return mol;
}

}  // namespace KxFragments
