// Test helpers: small molecule graphs by plan, built in any atom and bond order, and the
// residues of the template tables written out as such graphs.
#pragma once

#include <algorithm>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "chem/model/default_mol.h"
#include "chem/perception/template_program.h"

namespace KxChemTest {

using namespace KxChem;

struct GraphPlan {
  struct Atom {
    unsigned atomicNum;
    std::string name;  // the four-character PDB name it should get
  };
  struct Bond {
    unsigned a, b, order;
  };
  std::vector<Atom> atoms;
  std::vector<Bond> bonds;

  unsigned Add(unsigned atomicNum, const std::string& name = "") {
    atoms.push_back({atomicNum, name});
    return unsigned(atoms.size() - 1);
  }
  void Link(unsigned a, unsigned b, unsigned order = 1) { bonds.push_back({a, b, order}); }
  // n hydrogens on atom a.
  void Hydrogens(unsigned a, unsigned n) {
    for (unsigned i = 0; i < n; ++i) Link(a, Add(1));
  }
};

// Creates the plan's atoms and bonds in the molecule, shuffled by the seed unless it is 0;
// returns the atoms by plan position.
inline std::vector<KxAtomBase*> BuildGraph(KxMolBase& mol, const GraphPlan& plan, unsigned seed = 0) {
  std::vector<unsigned> atomOrder(plan.atoms.size()), bondOrder(plan.bonds.size());
  for (unsigned i = 0; i < atomOrder.size(); ++i) atomOrder[i] = i;
  for (unsigned i = 0; i < bondOrder.size(); ++i) bondOrder[i] = i;
  std::mt19937 rng(seed);
  if (seed) {
    std::shuffle(atomOrder.begin(), atomOrder.end(), rng);
    std::shuffle(bondOrder.begin(), bondOrder.end(), rng);
  }
  std::vector<KxAtomBase*> atoms(plan.atoms.size());
  for (unsigned i : atomOrder) atoms[i] = mol.NewAtom(plan.atoms[i].atomicNum);
  for (unsigned i : bondOrder) {
    const GraphPlan::Bond& b = plan.bonds[i];
    if (seed && (rng() & 1))
      mol.NewBond(atoms[b.b], atoms[b.a], b.order);
    else
      mol.NewBond(atoms[b.a], atoms[b.b], b.order);
  }
  return atoms;
}

inline unsigned TemplateElement(const std::string& name) {
  if (name == "SE") return 34;
  switch (name[0]) {
    case 'C': return 6;
    case 'N': return 7;
    case 'O': return 8;
    case 'P': return 15;
    case 'S': return 16;
  }
  return 0;
}

inline std::string TemplatePDBName(const std::string& name) {
  if (name == "SE") return "SE  ";
  std::string out = " " + name;
  out.resize(4, ' ');
  return out;
}

// Adds the template's atoms after the anchor (already in the plan) and its bonds; "N" in a
// closure is the backbone nitrogen.
inline void AddTemplate(GraphPlan& plan, const KxResidueTemplateDef& def, unsigned anchor, unsigned backboneN) {
  std::map<std::string, unsigned> index;
  std::istringstream walk(def.walk);
  std::string item;
  bool first = true;
  while (walk >> item) {
    const size_t open = item.find('(');
    const std::string name = item.substr(0, open);
    if (first) {
      index[name] = anchor;
      first = false;
      continue;
    }
    const unsigned atom = plan.Add(TemplateElement(name), TemplatePDBName(name));
    index[name] = atom;
    plan.Link(index.at(item.substr(open + 1, item.size() - open - 2)), atom);
  }
  std::istringstream closures(def.closures);
  while (closures >> item) {
    const size_t dash = item.find('-');
    const std::string other = item.substr(dash + 1);
    plan.Link(index.at(item.substr(0, dash)), other == "N" ? backboneN : index.at(other));
  }
}

// One amino acid with a free amine and a carboxylic acid; positions 0 to 4 are N, CA, C, O,
// OXT.
inline GraphPlan AminoAcid(const KxResidueTemplateDef& def) {
  GraphPlan s;
  const unsigned n = s.Add(7, " N  "), ca = s.Add(6, " CA "), c = s.Add(6, " C  ");
  const unsigned o = s.Add(8, " O  "), oxt = s.Add(8, " OXT");
  s.Link(n, ca);
  s.Link(ca, c);
  s.Link(c, o, 2);
  s.Link(c, oxt);
  AddTemplate(s, def, ca, n);
  return s;
}

// One nucleoside on a ribose (or, without O2', a deoxyribose) with free 5' and 3' hydroxyls;
// with methyl, the O2' carries a methyl. Position 0 is O5', the C1' is position 7.
inline GraphPlan Nucleoside(const KxResidueTemplateDef& def, bool o2 = true, bool methyl = false) {
  GraphPlan s;
  const unsigned o5 = s.Add(8, " O5'"), c5 = s.Add(6, " C5'"), c4 = s.Add(6, " C4'");
  const unsigned o4 = s.Add(8, " O4'"), c3 = s.Add(6, " C3'"), o3 = s.Add(8, " O3'");
  const unsigned c2 = s.Add(6, " C2'");
  const unsigned c1 = s.Add(6, " C1'");
  s.Link(o5, c5);
  s.Link(c5, c4);
  s.Link(c4, o4);
  s.Link(c4, c3);
  s.Link(c3, o3);
  s.Link(c3, c2);
  s.Link(c2, c1);
  s.Link(c1, o4);
  if (o2) {
    const unsigned o = s.Add(8, " O2'");
    s.Link(c2, o);
    if (methyl) s.Link(o, s.Add(6, " C2A"));
  }
  AddTemplate(s, def, c1, c1);
  return s;
}

}  // namespace KxChemTest
