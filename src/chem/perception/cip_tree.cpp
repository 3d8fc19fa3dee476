#include "chem/perception/cip_tree.h"

#include <new>
#include <utility>

#include "chem/model/elements.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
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
  return node;
}

bool OnPath(const KxCIPNode* node, const KxAtomBase* atom) {
  for (; node; node = node->parent)
    if (node->atom == atom) return true;
  return false;
}

// A node with the branch of the root it lies in (null for the root): a node is frozen exactly
// when its branch is distinguished, which spares walking up the tree for every node.
struct Placed {
  KxCIPNode* node;
  KxCIPNode* branch;
};

bool Frozen(const Placed& p) { return p.branch && p.branch->distinguished; }

// Adds the children of one node; false when a node cannot be allocated.
bool ExpandNode(const Placed& p, int excluded, std::vector<Placed>& frontier, unsigned& made) {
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
      continue;
    }
    unsigned copies = order;
    bool expand = true;
    if (nbr == node->parent->atom) {
      if (!node->parent->parent) continue;
      copies = order > 0 ? order - 1 : 0;
      expand = false;
    } else if (OnPath(node, nbr)) {
      expand = false;  // a ring closure
    }
    for (unsigned i = 0; i < copies; ++i) {
      KxCIPNode* child = NewNode(nbr, node);
      if (!child) return false;
      ++made;
      if (i == 0 && expand) frontier.push_back({child, p.branch});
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
  KxCIPNode* kids = root ? root->children : nullptr;
  if (!kids) {
    KxWarning("Internal CIP error: Root tree has no kids.");
    return false;
  }
  if (!kids->next) {
    kids->distinguished = true;
    return false;
  }
  bool tie = false;
  int previous = 1;
  KxCIPNode* x = kids;
  for (; x->next; x = x->next) {
    KxCIPNode* y = x->next;
    int c = 1;
    if (!x->distinguished) {
      c = KxCompareCIPNodes(x, y, rule);
      if (c == 0) c = KxCompareCIPSubtrees(x->children, y->children, rule, 2, 0);
    }
    if (c < 0) KxWarning("Internal CIP error: Sorted tree is out of order.");
    if (c == 0) tie = true;
    if (previous > 0 && c > 0) x->distinguished = true;
    previous = c;
  }
  if (previous > 0) x->distinguished = true;
  return tie;
}

int KxExpandCIPTree(KxCIPNode* root, int excluded) {
  std::vector<Placed> frontier{{root, nullptr}};
  std::vector<Placed> level;
  unsigned count = 1;
  for (;;) {
    if (count > KxCIPNodeLimit) {
      KxWarning("Internal CIP error: node limit reached for atom IDX: %d, NODES: %d", root->index,
                static_cast<int>(count));
      return 1;
    }
    level.swap(frontier);
    frontier.clear();
    unsigned made = 0;
    for (const Placed& p : level) {
      if (p.node->distinguished || Frozen(p)) continue;
      if (!ExpandNode(p, excluded, frontier, made)) {
        KxWarning("Internal CIP error: node cannot be allocated for atom IDX: %d, NODES: %d", root->index,
                  static_cast<int>(count));
        return 1;
      }
    }
    if (made == 0) {
      KxSortCIPTree(root, KxCIPRule2);
      return KxRankCIPBranches(root, KxCIPRule2) ? 1 : 0;
    }
    count += made;
    KxSortCIPTree(root, KxCIPRule1);
    if (!KxRankCIPBranches(root, KxCIPRule1)) return 0;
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
