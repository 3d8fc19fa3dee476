// Residue template programs: decision trees that name side chains and bases by a bond walk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KxChem {

// Instruction kinds; b and c are instruction numbers, -1 meaning failure.
enum KxTemplateOp : int32_t {
  KxTemplateExpand = 1,      // push the children of the last matched atom; go to b
  KxTemplateChildCount = 2,  // a children were pushed: go to b, else go to c
  KxTemplateElement = 3,     // top atom has atomic number a: pop and match it, go to b; else c
  KxTemplateClosure = 4,     // top atom is matched atom a (0 the anchor): pop it, go to b; else c
  KxTemplateOwnAtom = 5,     // top atom is the anchor residue's placed atom of PDB index a
  KxTemplateAccept = 6,      // name the first b matched atoms from names[c]; the result is a
};

struct KxTemplateInstruction {
  int32_t kind, a, b, c;
};

// A compiled program and its name string: one PDB atom-name index per named atom.
struct KxTemplateProgram {
  std::vector<KxTemplateInstruction> code;
  std::string names;
};

// One template as constant data: the walk lists each atom after the atom that pushes it,
// "CB(CA)"; closures are "X-Y" pairs of walk names, "N" naming the residue's own backbone
// nitrogen. Elements are the first letter of a name, "SE" is selenium.
struct KxResidueTemplateDef {
  const char* name;
  const char* walk;
  const char* closures;
};

extern const KxResidueTemplateDef kKxSideChainTemplates[];
extern const unsigned kKxSideChainTemplateCount;
extern const KxResidueTemplateDef kKxBaseTemplates[];
extern const unsigned kKxBaseTemplateCount;

// Residue names packed as first character << 16 | second << 8 | third.
uint32_t KxPackResidueName(const char* name);

// The programs compiled from the tables on first use: every order in which ties between
// equal children can fall is accepted, naming the same positions.
const KxTemplateProgram& KxSideChainProgram();
const KxTemplateProgram& KxBaseProgram();

// Compiles a list of templates; exposed for the tests.
KxTemplateProgram KxCompileTemplates(const KxResidueTemplateDef* defs, unsigned count);

}  // namespace KxChem
