#include "chem/perception/cip_tree.h"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

#include "chem/model/elements.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/stable_sort.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

unsigned MassNumber(const KxCIPNode& node) {
  if (!node.atom) return 1;
  const unsigned isotope = node.atom->GetIsotope();
  return isotope != 0 ? isotope : KxGetDefaultIsotope(node.atomicNum);
}

KxCIPNode* NewNode(KxAtomBase* atom, KxCIPNode* parent) {
  auto* node = new (std::nothrow) KxCIPNode;
  if (!node) return nullptr;
  if (atom) {
    node->atom = atom;
    node->index = static_cast<int>(atom->GetIdx());
    node->atomicNum = atom->GetAtomicNum();
  }
  node->parent = parent;
  node->next = parent->children;
  parent->children = node;
  node->depth = parent->depth + 1;
  node->branch = parent->parent ? parent->branch : node;
  // Skew-binary jumps: any ancestor is reached in a logarithmic number of steps.
  const KxCIPNode* j = parent->jump;
  node->jump = j && j->jump && parent->depth - j->depth == j->depth - j->jump->depth ? j->jump : parent;
  return node;
}

const KxCIPNode* AncestorAt(const KxCIPNode* node, unsigned depth) {
  while (node->depth > depth) node = node->jump && node->jump->depth >= depth ? node->jump : node->parent;
  return node;
}

bool WalkFindsAtom(const KxCIPNode* node, const KxAtomBase* atom) {
  for (; node; node = node->parent)
    if (node->atom == atom) return true;
  return false;
}

// Which atoms lie on the path from the root to a node, without walking the path where it is
// long: once a tree grows deep, its nodes are listed under their atoms, and a listed node on
// the path is found as the path's ancestor at its depth by jumps.
class PathAtoms {
 public:
  explicit PathAtoms(KxCIPNode* root) : m_root(root) {}

  void Add(KxCIPNode* node) {
    if (!m_listed) return;
    KxCIPNode*& head = m_nodes[node->index];
    node->sameAtom = head;
    head = node;
  }

  bool OnPath(const KxCIPNode* node, const KxAtomBase* atom) {
    // Near the root, and for an atom with many nodes (ring systems), the walk is cheaper.
    if (node->depth <= kWalkDepth) return WalkFindsAtom(node, atom);
    if (!m_listed) ListAll();
    const auto found = m_nodes.find(static_cast<int>(atom->GetIdx()));
    if (found == m_nodes.end()) return false;
    unsigned looked = 0;
    for (const KxCIPNode* n = found->second; n; n = n->sameAtom) {
      if (++looked > kListedLooks) return WalkFindsAtom(node, atom);
      if (n->depth <= node->depth && AncestorAt(node, n->depth) == n) return true;
    }
    return false;
  }

 private:
  static constexpr unsigned kWalkDepth = 32;
  static constexpr unsigned kListedLooks = 8;

  // Lists every node made so far; leaves listed with them are never anyone's ancestor.
  void ListAll() {
    m_listed = true;
    Add(m_root);
    std::vector<KxCIPNode*> stack;
    if (m_root->children) stack.push_back(m_root->children);
    while (!stack.empty()) {
      KxCIPNode* n = stack.back();
      stack.pop_back();
      if (n->next) stack.push_back(n->next);
      if (n->children) stack.push_back(n->children);
      if (n->atom) Add(n);
    }
  }

  KxCIPNode* m_root;
  bool m_listed = false;
  std::unordered_map<int, KxCIPNode*> m_nodes;
};

// A node with the branch of the root it lies in (null for the root): a node is frozen exactly
// when its branch is distinguished, which spares walking up the tree for every node.
struct Placed {
  KxCIPNode* node;
  KxCIPNode* branch;
};

bool Frozen(const Placed& p) { return p.branch && p.branch->distinguished; }

// Adds the children of one node; false when a node cannot be allocated.
bool ExpandNode(const Placed& p, int excluded, std::vector<Placed>& frontier, unsigned& made, PathAtoms& path) {
  KxCIPNode* node = p.node;
  const KxAtomBase* atom = node->atom;
  for (unsigned h = atom->GetImplicitHCount(); h > 0; --h) {
    if (!NewNode(nullptr, node)) return false;
    ++made;
  }
  for (KxIter<KxBondBase> b(atom->GetBonds()); b; ++b) {
    KxAtomBase* nbr = b->GetNbr(atom);
    if (!nbr) continue;
    const unsigned order = b->GetOrder();
    if (!node->parent) {
      if (order == 2 && static_cast<int>(nbr->GetIdx()) == excluded) continue;
      KxCIPNode* child = NewNode(nbr, node);
      if (!child) return false;
      ++made;
      frontier.push_back({child, child});
      path.Add(child);
      continue;
    }
    unsigned copies = order;
    bool expand = true;
    if (nbr == node->parent->atom) {
      if (!node->parent->parent) continue;
      copies = order > 0 ? order - 1 : 0;
      expand = false;
    } else if (path.OnPath(node, nbr)) {
      expand = false;  // a ring closure
    }
    for (unsigned i = 0; i < copies; ++i) {
      KxCIPNode* child = NewNode(nbr, node);
      if (!child) return false;
      ++made;
      if (i == 0 && expand) {
        frontier.push_back({child, p.branch});
        path.Add(child);
      }
    }
  }
  return true;
}

// Sorts one sibling list; frozen says its members lie below a distinguished branch.
KxCIPNode* SortList(KxCIPNode* head, int rule, bool frozen) {
  if (frozen || !head) return head;
  std::vector<KxCIPNode*> in;
  for (KxCIPNode* n = head; n; n = n->next) in.push_back(n);
  std::vector<KxCIPNode*> sorted;
  sorted.reserve(in.size());
  for (size_t i = in.size(); i-- > 0;) {
    KxCIPNode* node = in[i];
    size_t pos = 0;
    if (!node->distinguished) {
      while (pos < sorted.size() && KxCompareCIPBranches(node, sorted[pos], rule) < 0) ++pos;
    }
    sorted.insert(sorted.begin() + static_cast<std::ptrdiff_t>(pos), node);
  }
  for (size_t i = 0; i + 1 < sorted.size(); ++i) sorted[i]->next = sorted[i + 1];
  sorted.back()->next = nullptr;
  return sorted.front();
}

// Marks the root's branches that differ from both neighbours in the sorted list as
// distinguished; compare gives the sign of a branch not yet distinguished against the next one.
// True when a tie between adjacent branches remains.
template <class Compare>
bool MarkDistinguished(KxCIPNode* root, Compare compare) {
  KxCIPNode* x = root ? root->children : nullptr;
  if (!x) {
    KxWarning("Internal CIP error: Root tree has no kids.");
    return false;
  }
  if (!x->next) {
    x->distinguished = true;
    return false;
  }
  bool tie = false;
  int previous = 1;
  for (; x->next; x = x->next) {
    const int c = x->distinguished ? 1 : compare(x, x->next);
    if (c < 0) KxWarning("Internal CIP error: Sorted tree is out of order.");
    if (c == 0) tie = true;
    if (previous > 0 && c > 0) x->distinguished = true;
    previous = c;
  }
  if (previous > 0) x->distinguished = true;
  return tie;
}

// The growing tree's nodes in classes, one set per depth, of nodes tied so far under the rule-1
// comparison of their subtrees. A new level can only split classes: one level above it a class
// splits where its members' new children differ, and further up only where the classes of its
// members' children split. So each growth step refines classes from the new level up for as far
// as splits reach, and re-sorts only the sibling lists whose tied members came apart. The lists
// then stand as sorting the whole tree would leave them, and tied branches of the root share a
// class, without whole subtrees being compared.
class TieClasses {
 public:
  // After the children of the expanded nodes (all at one depth) were made.
  void AddLevel(const std::vector<KxCIPNode*>& expanded, const KxCIPNode* root) {
    ++m_step;
    // The new level, sorted within each list and classed by atomic number: the nodes of one
    // class lie side by side in m_nodes.
    m_level.clear();
    for (KxCIPNode* p : expanded) {
      p->children = SortLeaves(p->children);
      for (KxCIPNode* c = p->children; c; c = c->next) m_level.push_back(c);
    }
    KxStableSort(m_level.begin(), m_level.end(),
                 [](const KxCIPNode* x, const KxCIPNode* y) { return x->atomicNum < y->atomicNum; });
    const size_t firstNew = m_classes.size();
    for (size_t i = 0; i < m_level.size(); ++i) {
      if (i == 0 || m_level[i]->atomicNum != m_level[i - 1]->atomicNum) NewClass(m_nodes.size());
      m_level[i]->tie = static_cast<int>(m_classes.size() - 1);
      m_nodes.push_back(m_level[i]);
      m_classes.back().end = m_nodes.size();
    }
    m_split.clear();
    for (size_t id = m_newest; id < firstNew; ++id) Refine(id, true);
    m_newest = firstNew;
    while (!m_split.empty()) {
      m_parents.clear();
      for (KxCIPNode* n : m_split) {
        KxCIPNode* p = n->parent;
        if (p->seen == m_step) continue;
        p->seen = m_step;
        p->children = ReorderTies(p->children);
        if (p != root) m_parents.push_back(p);
      }
      m_split.clear();
      for (const KxCIPNode* p : m_parents) {
        const size_t id = static_cast<size_t>(p->tie);
        if (m_classes[id].refined == m_step) continue;
        m_classes[id].refined = m_step;
        Refine(id, false);
      }
    }
  }

 private:
  struct Class {
    size_t begin, end;  // its members in m_nodes
    unsigned refined;   // the step that refined it last
  };

  void NewClass(size_t begin) { m_classes.push_back({begin, begin, 0}); }

  // A list of new leaves in decreasing atomic number, equal ones in the order they came.
  static KxCIPNode* SortLeaves(KxCIPNode* head) {
    KxCIPNode* sorted = nullptr;
    KxCIPNode* last = nullptr;
    while (head) {
      KxCIPNode* n = head;
      head = head->next;
      if (!sorted || n->atomicNum <= last->atomicNum) {
        n->next = nullptr;
        (sorted ? last->next : sorted) = n;
        last = n;
        continue;
      }
      KxCIPNode** at = &sorted;
      while ((*at)->atomicNum >= n->atomicNum) at = &(*at)->next;
      n->next = *at;
      *at = n;
    }
    return sorted;
  }

  // Splits a class by what its members' children say: their atomic numbers one level above the
  // new level, else the ranks their own classes' splits gave them. Members below a
  // distinguished branch leave the class first. The members of a class that splits go to
  // m_split.
  void Refine(size_t id, bool byKeys) {
    const size_t begin = m_classes[id].begin;
    size_t end = begin;
    for (size_t i = begin; i < m_classes[id].end; ++i)
      if (!m_nodes[i]->branch->distinguished) m_nodes[end++] = m_nodes[i];
    m_classes[id].end = end;
    if (end - begin < 2) return;
    m_values.clear();
    m_offsets.clear();
    for (size_t i = begin; i < end; ++i) {
      m_offsets.push_back(m_values.size());
      for (const KxCIPNode* c = m_nodes[i]->children; c; c = c->next)
        m_values.push_back(byKeys ? static_cast<int>(c->atomicNum)
                                  : (c->tieStep == m_step ? -static_cast<int>(c->tieRank) : 0));
    }
    m_offsets.push_back(m_values.size());
    m_order.resize(end - begin);
    for (size_t i = 0; i < m_order.size(); ++i) m_order[i] = i;
    KxStableSort(m_order.begin(), m_order.end(), [this](size_t a, size_t b) { return Compare(a, b) > 0; });
    if (Compare(m_order.front(), m_order.back()) == 0) return;
    m_level.assign(m_nodes.begin() + static_cast<std::ptrdiff_t>(begin),
                   m_nodes.begin() + static_cast<std::ptrdiff_t>(end));
    unsigned rank = 0;
    size_t part = id;
    for (size_t k = 0; k < m_order.size(); ++k) {
      if (k > 0 && Compare(m_order[k - 1], m_order[k]) != 0) {
        ++rank;
        part = m_classes.size();
        NewClass(begin + k);
      }
      KxCIPNode* n = m_level[m_order[k]];
      n->tieFrom = static_cast<int>(id);
      n->tieStep = m_step;
      n->tieRank = rank;
      n->tie = static_cast<int>(part);
      m_nodes[begin + k] = n;
      m_classes[part].end = begin + k + 1;
      m_split.push_back(n);
    }
  }

  // Positive when member a's children rank it higher than member b's; a longer list ranks
  // higher than its own prefix.
  int Compare(size_t a, size_t b) const {
    size_t i = m_offsets[a], j = m_offsets[b];
    const size_t ie = m_offsets[a + 1], je = m_offsets[b + 1];
    for (; i < ie && j < je; ++i, ++j)
      if (m_values[i] != m_values[j]) return m_values[i] > m_values[j] ? 1 : -1;
    return i < ie ? 1 : (j < je ? -1 : 0);
  }

  // A sorted sibling list after classes of its members split: each run of members that were
  // tied is put in the order of their ranks, stably; everything else stays.
  KxCIPNode* ReorderTies(KxCIPNode* head) {
    m_list.clear();
    for (KxCIPNode* n = head; n; n = n->next) m_list.push_back(n);
    const auto was = [this](const KxCIPNode* n) { return n->tieStep == m_step ? n->tieFrom : n->tie; };
    const auto rank = [this](const KxCIPNode* n) { return n->tieStep == m_step ? n->tieRank : 0u; };
    for (size_t a = 0; a < m_list.size();) {
      size_t b = a + 1;
      while (b < m_list.size() && was(m_list[b]) == was(m_list[a])) ++b;
      if (b - a > 1)
        KxStableSort(m_list.begin() + static_cast<std::ptrdiff_t>(a), m_list.begin() + static_cast<std::ptrdiff_t>(b),
                     [&rank](const KxCIPNode* x, const KxCIPNode* y) { return rank(x) < rank(y); });
      a = b;
    }
    for (size_t i = 0; i + 1 < m_list.size(); ++i) m_list[i]->next = m_list[i + 1];
    m_list.back()->next = nullptr;
    return m_list.front();
  }

  unsigned m_step = 0;
  std::vector<KxCIPNode*> m_nodes;  // every classed node, each class's members side by side
  std::vector<Class> m_classes;
  size_t m_newest = 0;  // the first class of the level made last
  std::vector<KxCIPNode*> m_level, m_split, m_parents, m_list;
  std::vector<int> m_values;
  std::vector<size_t> m_offsets, m_order;
};

}  // namespace

int KxCompareCIPNodes(const KxCIPNode* a, const KxCIPNode* b, int rule) {
  if (!a || !b) return a ? 1 : (b ? -1 : 0);
  if (a->atomicNum != b->atomicNum) return a->atomicNum > b->atomicNum ? 1 : -1;
  if (rule != KxCIPRule2) return 0;
  const unsigned ma = MassNumber(*a), mb = MassNumber(*b);
  return ma == mb ? 0 : (ma > mb ? 1 : -1);
}

int KxCompareCIPSubtrees(const KxCIPNode* a, const KxCIPNode* b, int rule, int depth, int prior) {
  // The recursion over child lists, with the result threaded through every call, on a stack of
  // pair cursors: one frame per level of lists found equal so far.
  struct Frame {
    const KxCIPNode* a;
    const KxCIPNode* b;
    int depth;
  };
  std::vector<Frame> stack;
  int p = prior;
  auto enter = [&](const KxCIPNode* x, const KxCIPNode* y, int d) {
    if (p == d || p == -d) return;
    const KxCIPNode* u = x;
    const KxCIPNode* v = y;
    for (; u; u = u->next, v = v->next) {
      if (!v) {
        p = d;
        return;
      }
      const int c = KxCompareCIPNodes(u, v, rule);
      if (c != 0) {
        p = c > 0 ? d : -d;
        return;
      }
    }
    if (v) {
      p = -d;
      return;
    }
    stack.push_back({x, y, d});
  };
  enter(a, b, depth);
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (!f.a) {
      stack.pop_back();
      continue;
    }
    const KxCIPNode* x = f.a;
    const KxCIPNode* y = f.b;
    const int d = f.depth + 1;
    f.a = x->next;
    f.b = y->next;
    enter(x->children, y->children, d);  // may grow the stack: f is not used after this
  }
  return p;
}

int KxCompareCIPBranches(const KxCIPNode* a, const KxCIPNode* b, int rule) {
  const int c = KxCompareCIPNodes(a, b, rule);
  if (c != 0 || !a || !b) return c;
  return KxCompareCIPSubtrees(a->children, b->children, rule, 2, 0);
}

KxCIPNode* KxSortCIPTree(KxCIPNode* head, int rule) {
  if (!head) return head;
  bool frozenAbove = false;
  for (const KxCIPNode* n = head->parent; n; n = n->parent)
    if (n->distinguished) frozenAbove = true;
  if (frozenAbove) return head;
  // Child lists are sorted before the list holding their parent: the branch comparison reads
  // them in order. Parents in pre-order, sorted in reverse, give exactly that.
  std::vector<KxCIPNode*> parents;
  std::vector<KxCIPNode*> todo;
  for (KxCIPNode* n = head; n; n = n->next)
    if (!n->distinguished) todo.push_back(n);
  while (!todo.empty()) {
    KxCIPNode* n = todo.back();
    todo.pop_back();
    parents.push_back(n);
    for (KxCIPNode* c = n->children; c; c = c->next)
      if (!c->distinguished) todo.push_back(c);
  }
  for (size_t i = parents.size(); i-- > 0;) parents[i]->children = SortList(parents[i]->children, rule, false);
  return SortList(head, rule, false);
}

bool KxRankCIPBranches(KxCIPNode* root, int rule) {
  return MarkDistinguished(root, [rule](const KxCIPNode* x, const KxCIPNode* y) {
    const int c = KxCompareCIPNodes(x, y, rule);
    return c != 0 ? c : KxCompareCIPSubtrees(x->children, y->children, rule, 2, 0);
  });
}

int KxExpandCIPTree(KxCIPNode* root, int excluded) {
  std::vector<Placed> frontier{{root, nullptr}};
  std::vector<Placed> level;
  std::vector<KxCIPNode*> expanded;
  PathAtoms path(root);
  TieClasses ties;
  unsigned count = 1;
  for (;;) {
    if (count > KxCIPNodeLimit) {
      KxWarning("Internal CIP error: node limit reached for atom IDX: %d, NODES: %d", root->index,
                static_cast<int>(count));
      return 1;
    }
    level.swap(frontier);
    frontier.clear();
    expanded.clear();
    unsigned made = 0;
    for (const Placed& p : level) {
      if (p.node->distinguished || Frozen(p)) continue;
      if (!ExpandNode(p, excluded, frontier, made, path)) {
        KxWarning("Internal CIP error: node cannot be allocated for atom IDX: %d, NODES: %d", root->index,
                  static_cast<int>(count));
        return 1;
      }
      expanded.push_back(p.node);
    }
    if (made == 0) {
      KxSortCIPTree(root, KxCIPRule2);
      return KxRankCIPBranches(root, KxCIPRule2) ? 1 : 0;
    }
    count += made;
    ties.AddLevel(expanded, root);
    // Tied branches share a class.
    const auto tied = [](const KxCIPNode* x, const KxCIPNode* y) { return x->tie == y->tie ? 0 : 1; };
    if (!MarkDistinguished(root, tied)) return 0;
  }
}

void KxFreeCIPTree(KxCIPNode* node) {
  std::vector<KxCIPNode*> stack;
  if (node) stack.push_back(node);
  while (!stack.empty()) {
    KxCIPNode* n = stack.back();
    stack.pop_back();
    if (n->next) stack.push_back(n->next);
    if (n->children) stack.push_back(n->children);
    delete n;
  }
}

bool KxBuildCIPTree(const KxMolBase& mol, const KxAtomBase& atom, std::vector<KxAtomBase*>& nbrs, bool& parity) {
  const unsigned num = atom.GetAtomicNum();
  unsigned connections = atom.GetDegree();
  if (num == 7 || num == 15) connections += atom.GetImplicitHCount();
  if (connections != 3 && connections != 4) return false;
  auto* root = new (std::nothrow) KxCIPNode;
  if (!root) {
    KxWarning("Internal CIP error: Root tree cannot be allocated.");
    return false;
  }
  root->atom = const_cast<KxAtomBase*>(&atom);
  root->index = static_cast<int>(atom.GetIdx());
  root->atomicNum = num;
  if (KxExpandCIPTree(root, -1) != 0) {
    KxFreeCIPTree(root);
    return false;
  }
  nbrs.clear();
  unsigned pos = 0;
  for (const KxCIPNode* c = root->children; c; c = c->next, ++pos) {
    if (c->atom)
      nbrs.push_back(c->atom);
    else if (pos == 0 || pos == 2)
      parity = !parity;
  }
  KxFreeCIPTree(root);
  return true;
}

bool KxSetCIPStereo(KxMolBase& mol, KxAtomBase& atom, unsigned descriptor) {
  if (descriptor != 1 && descriptor != 2) return false;
  unsigned value = descriptor == 2 ? KxStereoRight : KxStereoLeft;
  std::vector<KxAtomBase*> nbrs;
  bool parity = false;
  if (!KxBuildCIPTree(mol, atom, nbrs, parity)) return false;
  if (parity) value = value == KxStereoRight ? KxStereoLeft : KxStereoRight;
  return atom.SetStereo(nbrs, KxStereoTetra, value);
}

unsigned KxGetCIPStereo(const KxMolBase& mol, const KxAtomBase& atom) {
  std::vector<KxAtomBase*> nbrs;
  bool parity = false;
  if (!KxBuildCIPTree(mol, atom, nbrs, parity)) return 0;
  unsigned value = atom.GetStereo(nbrs, KxStereoTetra);
  if (value == 0) return 0;
  if (parity) value = value == KxStereoRight ? KxStereoLeft : KxStereoRight;
  return value == KxStereoRight ? 2 : 1;
}

}  // namespace KxChem
