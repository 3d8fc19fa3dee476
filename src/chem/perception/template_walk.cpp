/*
 * Runs a compiled template program over the bond graph around an anchor atom. Expanding the last
 * matched atom pushes its neighbours on a stack; element tests move the top entry to the matched
 * list, while closure and own-atom tests only discard it. An accept instruction then writes names
 * to the matched atoms in the order they were matched. Work records are written at no other point,
 * so a failed walk leaves them as they were. A Walk object holds the state of one run and is used
 * once.
 */
#include "chem/perception/template_walk.h"

#include <algorithm>
#include <cstring>

#include "chem/perception/pdb_atom_names.h"

namespace KxChem {

namespace {

// Atoms by index; the anchor has no pusher.
constexpr uint32_t kNoPusher = UINT32_MAX;

// The pusher is kept so that expanding the atom can skip the bond it was reached by.
struct Pending {
  uint32_t atom;
  uint32_t pusher;
};

// This order must agree with the order the templates list children in. The index as last key makes
// it total, so the same graph always gives the same walk.
struct Child {
  unsigned atomicNum, degree, idx;
  bool operator<(const Child& o) const {
    if (atomicNum != o.atomicNum) return atomicNum < o.atomicNum;
    if (degree != o.degree) return degree < o.degree;
    return idx < o.idx;
  }
};

class Walk {
 public:
  Walk(const KxResidueGraph& graph, uint32_t anchor, KxResidueWork* work, const KxTemplateProgram& program,
       std::vector<unsigned>* named)
      : graph_(graph), work_(work), program_(program), named_(named), anchor_(work[anchor]) {
    matched_[0] = {anchor, kNoPusher};
  }

  uint32_t Run() {
    // Where to resume after a failure, or -1 for none. It is cleared when used, so a second
    // failure ends the walk unless a new one was recorded.
    int32_t fallback = -1;
    int32_t pc = 0;
    while (true) {
      if (pc < 0) {
        if (fallback < 0) return 0;
        pc = fallback;
        fallback = -1;
      }
      const KxTemplateInstruction& ins = program_.code[size_t(pc)];
      switch (ins.kind) {
        case KxTemplateExpand:
          if (!Expand()) return 0;
          pc = ins.b;
          break;
        case KxTemplateChildCount:
          if (pushed_ == unsigned(ins.a)) {
            pc = ins.b;
          } else {
            // The program wanted no further child but exactly one atom is pending. The longer
            // templates are tried first; if they fail, the walk resumes here and accepts the
            // shorter one, ignoring the extra atom. Atoms matched meanwhile stay in the list,
            // which is why an accept names only its first b atoms.
            if (ins.a == 0 && pushed_ == 1 && depth_ == 1) fallback = ins.b;
            pc = ins.c;
          }
          break;
        case KxTemplateElement:
          if (depth_ && work_[Top()].atomicNum == unsigned(ins.a)) {
            if (matchedCount_ == KxTemplateWalkMaxMatched) return 0;
            matched_[matchedCount_++] = stack_[--depth_];
            pc = ins.b;
          } else {
            pc = ins.c;
          }
          break;
        case KxTemplateClosure:
          // Expansion skips only the pusher, so a ring brings an already matched atom back to the
          // top. The index is checked first because entries past matchedCount_ are unset.
          if (depth_ && unsigned(ins.a) < matchedCount_ && Top() == matched_[ins.a].atom) {
            --depth_;
            pc = ins.b;
          } else {
            pc = ins.c;
          }
          break;
        case KxTemplateOwnAtom:
          // Needed for atoms outside the walk, such as the backbone nitrogen that proline's CD
          // bonds to: it is never matched, so a closure test can't find it.
          if (depth_ && IsOwnAtom(work_[Top()], unsigned(ins.a))) {
            --depth_;
            pc = ins.b;
          } else {
            pc = ins.c;
          }
          break;
        case KxTemplateAccept:
          Accept(unsigned(ins.b), unsigned(ins.c));
          return uint32_t(ins.a);
        default:
          return 0;
      }
    }
  }

 private:
  uint32_t Top() const { return stack_[depth_ - 1].atom; }

  bool IsOwnAtom(const KxResidueWork& w, unsigned pdbIndex) const {
    return w.pdbIndex == pdbIndex && w.resnum == anchor_.resnum && w.chain == anchor_.chain;
  }

  // Pushes the heavy neighbours of the last matched atom, the lowest (atomic number, heavy
  // degree, index) on top; from the anchor only those not yet placed.
  bool Expand() {
    const Pending& last = matched_[matchedCount_ - 1];
    const bool fromAnchor = matchedCount_ == 1;
    Child children[KxTemplateWalkMaxPending];
    unsigned n = 0;
    for (const uint32_t* nbr = graph_.NbrsBegin(last.atom); nbr != graph_.NbrsEnd(last.atom); ++nbr) {
      // bondOrders runs parallel to nbrs, so the neighbour's offset in nbrs also finds its bond
      // order.
      if (graph_.bondOrders[size_t(nbr - graph_.nbrs.data())] == 0 || *nbr == last.pusher) continue;
      const KxResidueWork& w = work_[*nbr];
      // A non-zero PDB index at the anchor marks an atom already placed, such as the backbone,
      // which is not part of the side chain or base.
      if (w.atomicNum == 1 || (fromAnchor && w.pdbIndex != 0)) continue;
      if (depth_ + n == KxTemplateWalkMaxPending) return false;
      children[n++] = {w.atomicNum, graph_.heavyDegree[*nbr], *nbr};
    }
    std::sort(children, children + n);
    // Pushed from last to first, so the smallest child ends on top: of a nitrogen and an oxygen,
    // the nitrogen is tested first.
    for (unsigned i = n; i-- > 0;) stack_[depth_++] = {children[i].idx, last.atom};
    pushed_ = n;
    return true;
  }

  // Entry 0 is the anchor, so it is named too. Each byte of names is an atom-name index, read as
  // unsigned so that values above 127 stay positive.
  void Accept(unsigned count, unsigned namesAt) {
    for (unsigned i = 0; i < count && i < matchedCount_ && namesAt + i < program_.names.size(); ++i) {
      KxResidueWork& w = work_[matched_[i].atom];
      w.pdbIndex = uint8_t(program_.names[namesAt + i]);
      const char* name = KxGetPDBAtomName(w.pdbIndex);
      std::strncpy(w.atomname, name ? name : "", sizeof(w.atomname) - 1);
      w.atomname[sizeof(w.atomname) - 1] = '\0';
      w.resnum = anchor_.resnum;
      w.chain = anchor_.chain;
      if (named_) named_->push_back(matched_[i].atom);
    }
  }

  const KxResidueGraph& graph_;
  KxResidueWork* work_;
  const KxTemplateProgram& program_;
  std::vector<unsigned>* named_;
  const KxResidueWork anchor_;  // the anchor's record as the walk found it
  Pending stack_[KxTemplateWalkMaxPending];
  unsigned depth_ = 0;
  Pending matched_[KxTemplateWalkMaxMatched];
  unsigned matchedCount_ = 1;
  unsigned pushed_ = 0;
};

}  // namespace

uint32_t KxMatchResidueTemplate(const KxResidueGraph& graph, uint32_t anchor, KxResidueWork* work,
                                const KxTemplateProgram& program, std::vector<unsigned>* named) {
  // Run reads instruction 0 without a check, so an empty program must be turned away here.
  if (anchor >= graph.Size() || !graph.atoms[anchor] || program.code.empty()) return 0;
  return Walk(graph, anchor, work, program, named).Run();
}

}  // namespace KxChem
