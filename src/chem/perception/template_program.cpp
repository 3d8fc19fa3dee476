/*
 * Compiles residue templates, written as text, into a decision program in which templates share
 * the tests they begin with. A definition is parsed into a graph of atoms, and a depth-first walk
 * from its anchor gives one list of tests for each order of interchangeable children. The lists
 * are merged into a tree, which is then flattened into an array of linked instructions. Closure
 * tests refer to atoms by their position in the visit order, and the accept that ends a list names
 * the visited atoms in that same order.
 */
#include "chem/perception/template_program.h"

#include <algorithm>
#include <map>
#include <sstream>

#include "chem/perception/pdb_atom_names.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

// Neighbours of the anchor that the walk never pushes: its placed backbone atoms.
constexpr unsigned kAnchorBackboneNbrs = 2;
constexpr unsigned kOwnBackbonePDBIndex = 1;

struct TemplateAtom {
  unsigned atomicNum = 0;
  unsigned pdbIndex = 0;
  std::vector<int> nbrs;  // template neighbours; kOwnN for the backbone nitrogen
  unsigned degree = 0;    // heavy degree in a residue that matches the template
};

constexpr int kOwnN = -1;

struct Template {
  uint32_t packed = 0;
  std::vector<TemplateAtom> atoms;  // in listed order, the anchor first
};

// Only SE is read as a two-letter element; otherwise the first letter decides, so CA is carbon.
// The 0 for other letters makes Parse report the atom.
unsigned ElementOf(const std::string& name) {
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

std::string PDBName(const std::string& name) {
  if (name == "SE") return "SE  ";
  std::string out = " " + name;
  out.resize(4, ' ');
  return out;
}

Template Parse(const KxResidueTemplateDef& def) {
  Template t;
  t.packed = KxPackResidueName(def.name);
  std::map<std::string, int> index;
  std::istringstream walk(def.walk);
  std::string item;
  while (walk >> item) {
    const size_t open = item.find('(');
    const std::string name = item.substr(0, open);
    TemplateAtom atom;
    atom.atomicNum = ElementOf(name);
    atom.pdbIndex = KxGetPDBAtomIndex(PDBName(name).c_str());
    if (!atom.atomicNum || !atom.pdbIndex || index.count(name))
      KxSystem::KxError("Residue template %s: bad atom %s", def.name, name.c_str());
    const int self = int(t.atoms.size());
    if (open != std::string::npos) {
      // For CB(CA) the bracket is at 2, so the two characters from position 3 give CA. A parent
      // has to be listed before its children, since a name enters the index only when its own item
      // is done.
      auto parent = index.find(item.substr(open + 1, item.size() - open - 2));
      if (parent == index.end()) KxSystem::KxError("Residue template %s: bad parent of %s", def.name, name.c_str());
      atom.nbrs.push_back(parent->second);
      t.atoms[parent->second].nbrs.push_back(self);
    }
    index[name] = self;
    t.atoms.push_back(atom);
  }
  std::istringstream closures(def.closures);
  while (closures >> item) {
    const size_t dash = item.find('-');
    const auto a = index.find(item.substr(0, dash));
    const std::string other = item.substr(dash + 1);
    const auto b = index.find(other);
    if (a == index.end() || (b == index.end() && other != "N"))
      KxSystem::KxError("Residue template %s: bad closure %s", def.name, item.c_str());
    // The backbone nitrogen has no entry in the atoms, so its bond is recorded on the partner's
    // side only.
    const int partner = b == index.end() ? kOwnN : b->second;
    t.atoms[a->second].nbrs.push_back(partner);
    if (partner != kOwnN) t.atoms[partner].nbrs.push_back(a->second);
  }
  // Counted after the closures so that ring bonds are included. The anchor's backbone neighbours
  // are not in its list: with one listed child its degree comes to 1 + 2 = 3.
  for (TemplateAtom& atom : t.atoms) atom.degree = unsigned(atom.nbrs.size());
  t.atoms[0].degree += kAnchorBackboneNbrs;
  return t;
}

// One path through the program: the tests in the order the walk meets them, then the accept.
struct Step {
  int32_t kind, a;
  bool operator==(const Step& o) const { return kind == o.kind && a == o.a; }
};

struct Path {
  std::vector<Step> steps;
  std::string names;  // PDB indices of the matched atoms in visit order
};

// Runs the walk on the template itself, branching at every tie between equal children.
class PathEnumerator {
 public:
  PathEnumerator(const Template& t, std::vector<Path>& out) : t_(t), out_(out) {}

  void Run() {
    State s;
    s.matched.push_back(0);
    // kNone differs from kOwnN, so a bond from the anchor to the backbone nitrogen is not mistaken
    // for the way back.
    s.matchedPusher.push_back(kNone);
    Expand(s);
  }

 private:
  static constexpr int kNone = -2;
  struct Pending {
    int atom, pusher;
  };
  // Copied at each branch, so one order of children cannot disturb another. matched and
  // matchedPusher must grow together, since Expand reads the last entry of both.
  struct State {
    std::vector<Pending> stack;
    std::vector<int> matched, matchedPusher;
    std::vector<Step> steps;
  };

  unsigned Z(int a) const { return a == kOwnN ? 7 : t_.atoms[a].atomicNum; }
  unsigned Degree(int a) const { return a == kOwnN ? 2 : t_.atoms[a].degree; }

  void Expand(State s) {
    const int atom = s.matched.back(), pusher = s.matchedPusher.back();
    std::vector<int> children;
    for (int n : t_.atoms[atom].nbrs)
      if (n != pusher) children.push_back(n);
    auto key = [&](int a) { return std::make_pair(Z(a), Degree(a)); };
    std::stable_sort(children.begin(), children.end(), [&](int x, int y) { return key(x) < key(y); });
    s.steps.push_back({KxTemplateExpand, 0});
    s.steps.push_back({KxTemplateChildCount, int32_t(children.size())});
    Permute(s, atom, children, 0);
  }

  // Tries every order of each run of children with equal keys, from position `from` on.
  void Permute(const State& s, int atom, std::vector<int> children, size_t from) {
    auto key = [&](int a) { return std::make_pair(Z(a), Degree(a)); };
    size_t end = from;
    while (end < children.size() && key(children[end]) == key(children[from])) ++end;
    if (from == children.size()) {
      State next = s;
      // Pushed in reverse so that the child with the lowest key is popped first: of C and O, O
      // goes on the stack first and C is visited first.
      for (auto it = children.rbegin(); it != children.rend(); ++it) next.stack.push_back({*it, atom});
      Pop(std::move(next));
      return;
    }
    // next_permutation reaches every order only when it starts from the sorted one. Two equal
    // children give 2 orders, three give 6, and each is combined with the orders of the runs
    // behind it.
    std::sort(children.begin() + from, children.begin() + end);
    do {
      Permute(s, atom, children, end);
    } while (std::next_permutation(children.begin() + from, children.begin() + end));
  }

  // Pops until it meets a new atom, which Expand takes over, or until the stack is empty and the
  // path is complete. A ring atom can be pending twice: in a ring A, B, C walked from A to B, C is
  // matched from B at position 2, A then gives closure 0, and the C that A pushed gives closure 2.
  void Pop(State s) {
    while (!s.stack.empty()) {
      const Pending top = s.stack.back();
      s.stack.pop_back();
      if (top.atom == kOwnN) {
        s.steps.push_back({KxTemplateOwnAtom, int32_t(kOwnBackbonePDBIndex)});
        continue;
      }
      auto seen = std::find(s.matched.begin(), s.matched.end(), top.atom);
      if (seen != s.matched.end()) {
        s.steps.push_back({KxTemplateClosure, int32_t(seen - s.matched.begin())});
        continue;
      }
      s.steps.push_back({KxTemplateElement, int32_t(Z(top.atom))});
      s.matched.push_back(top.atom);
      s.matchedPusher.push_back(top.pusher);
      Expand(std::move(s));
      return;
    }
    Path p;
    p.steps = std::move(s.steps);
    for (int a : s.matched) p.names.push_back(char(t_.atoms[a].pdbIndex));
    p.steps.push_back({KxTemplateAccept, int32_t(t_.packed)});
    out_.push_back(std::move(p));
  }

  const Template& t_;
  std::vector<Path>& out_;
};

// The paths merged into a tree: templates that share a beginning share its nodes.
struct Node {
  Step step;
  std::string names;  // accept nodes only
  std::vector<int> next;
};

class ProgramBuilder {
 public:
  // Each path starts with this same expand step, so the root stands for it and Add begins at step
  // 1.
  ProgramBuilder() { nodes_.push_back({{KxTemplateExpand, 0}, {}, {}}); }

  void Add(const Path& path) {
    int at = 0;
    for (size_t i = 1; i < path.steps.size(); ++i) {
      const Step& step = path.steps[i];
      int found = -1;
      // An accept is matched by kind alone, so a second one at the same point is noticed even when
      // it carries another residue.
      for (int n : nodes_[at].next)
        if (nodes_[n].step.kind == step.kind && (step.kind == KxTemplateAccept || nodes_[n].step == step)) found = n;
      if (found >= 0 && step.kind == KxTemplateAccept) {
        // The same tests in another order of equivalent atoms: the first order names them.
        if (!(nodes_[found].step == step))
          KxSystem::KxError("Residue templates: two templates walk alike");
        return;
      }
      if (found < 0) {
        found = int(nodes_.size());
        nodes_.push_back({step, step.kind == KxTemplateAccept ? path.names : std::string(), {}});
        nodes_[at].next.push_back(found);
      }
      at = found;
    }
  }

  KxTemplateProgram Emit() {
    // The program is moved out at the end, so a builder can emit only once.
    program_.code.push_back({KxTemplateExpand, 0, -1, -1});
    program_.code[0].b = EmitAlternatives(nodes_[0].next);
    return std::move(program_);
  }

 private:
  // The alternatives at one point of the walk: closures before element tests, so that a
  // matched atom met again is never taken for a new one.
  int32_t EmitAlternatives(std::vector<int> alts) {
    if (alts.empty()) return -1;
    std::stable_sort(alts.begin(), alts.end(), [&](int x, int y) {
      return (nodes_[x].step.kind == KxTemplateElement) < (nodes_[y].step.kind == KxTemplateElement);
    });
    // Siblings are laid side by side ahead of their subtrees. For a test, b leads to what follows
    // it and c to the next alternative: three tests starting at 5 get the c values 6, 7 and -1.
    const int32_t first = int32_t(program_.code.size());
    for (int n : alts) program_.code.push_back({nodes_[n].step.kind, nodes_[n].step.a, -1, -1});
    for (size_t i = 0; i < alts.size(); ++i) {
      // This reference survives the recursion below, which grows program_.code but not nodes_.
      const Node& node = nodes_[alts[i]];
      if (node.step.kind == KxTemplateAccept) {
        // An accept stands alone: its b and c say what to name.
        program_.code[first + i].b = int32_t(node.names.size());
        program_.code[first + i].c = NamePosition(node.names);
        continue;
      }
      const int32_t b = EmitAlternatives(node.next);  // may grow the code
      program_.code[first + i].b = b;
      program_.code[first + i].c = i + 1 < alts.size() ? first + int32_t(i) + 1 : -1;
    }
    return first;
  }

  int32_t NamePosition(const std::string& names) {
    // A match anywhere will do, even across two earlier entries, because the accept keeps the
    // length as well: with 1 2 3 4 stored, 2 3 is found at position 1.
    size_t pos = program_.names.find(names);
    if (pos == std::string::npos) {
      pos = program_.names.size();
      program_.names += names;
    }
    return int32_t(pos);
  }

  std::vector<Node> nodes_;
  KxTemplateProgram program_;
};

}  // namespace

uint32_t KxPackResidueName(const char* name) {
  // The casts to uint8_t keep a negative char from spilling into the higher bits. ALA gives
  // 0x414C41.
  return (uint32_t(uint8_t(name[0])) << 16) | (uint32_t(uint8_t(name[1])) << 8) | uint32_t(uint8_t(name[2]));
}

KxTemplateProgram KxCompileTemplates(const KxResidueTemplateDef* defs, unsigned count) {
  ProgramBuilder builder;
  for (unsigned i = 0; i < count; ++i) {
    const Template t = Parse(defs[i]);
    std::vector<Path> paths;
    PathEnumerator(t, paths).Run();
    for (const Path& p : paths) builder.Add(p);
  }
  return builder.Emit();
}

const KxTemplateProgram& KxSideChainProgram() {
  static const KxTemplateProgram program = KxCompileTemplates(kKxSideChainTemplates, kKxSideChainTemplateCount);
  return program;
}

const KxTemplateProgram& KxBaseProgram() {
  static const KxTemplateProgram program = KxCompileTemplates(kKxBaseTemplates, kKxBaseTemplateCount);
  return program;
}

}  // namespace KxChem
