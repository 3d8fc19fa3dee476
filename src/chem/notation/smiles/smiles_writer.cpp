/*
 * Turns a molecule into SMILES text in two stages. CreateSmiString first has one ranker object
 * settle hydrogens, attachment atoms, atom order and stereo marks, in that order, then scans the
 * ranked atoms and starts a component at each one that is marked visited but not yet written.
 * WriteComponent walks that component with an explicit stack, telling chain bonds from ring bonds
 * by the marks and bond states kept in the ranker. The text grows inside the ranker and reaches
 * the caller only on success, so a failed run hands over nothing half written.
 */
#include "chem/notation/smiles/smiles_writer.h"

#include <algorithm>
#include <vector>

#include "chem/model/group_base.h"
#include "chem/model/group_list.h"
#include "chem/model/group_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/notation/canon/smi_canon_ranker.h"
#include "chem/perception/neighbourhood.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;
using namespace KxOFlavor::SMILES;

namespace {

// The largest number WriteRingLabel can express, two digits after "%"; it bounds both ring
// closures and attachment map indices.
constexpr unsigned kMaxLabel = 99;

// Degree 1 matters: such an atom can be folded into its neighbour's text without cutting anything
// else off.
bool IsAttachmentKind(const KxAtomBase& atom) {
  return atom.GetAtomicNum() == 0 && atom.GetMapIdx() != 0 && atom.GetDegree() == 1;
}

struct StereoGroupRecord {
  int32_t lowest;
  int32_t type;
  std::vector<uint32_t> numbers;
};

// The CXSMILES block of the molecule's stereo groups, numbered by position in the text; empty
// when no group holds a written stereo atom.
std::string StereoGroupBlock(const KxMolBase& mol, const std::vector<KxAtomBase*>& written) {
  // Indexed by atom index; -1 means the atom is not in the text, so group members left out of it
  // are skipped below.
  std::vector<int32_t> number(mol.GetMaxAtomIdx(), -1);
  int32_t next = 0;
  for (KxAtomBase* atom : written)
    if (number[atom->GetIdx()] < 0) number[atom->GetIdx()] = next++;
  std::vector<StereoGroupRecord> records;
  for (KxIter<KxGroupBase> g(mol.GetGroups(KxIsMDLStereoGroup())); g; ++g) {
    StereoGroupRecord rec{0, g->GetGroupType(), {}};
    for (KxIter<KxAtomBase> a(g->GetAtoms()); a; ++a) {
      if (!a->HasStereoSpecified(KxStereoTetra) || a->GetIdx() >= number.size()) continue;
      if (number[a->GetIdx()] >= 0) rec.numbers.push_back(static_cast<uint32_t>(number[a->GetIdx()]));
    }
    if (rec.numbers.empty()) continue;
    std::sort(rec.numbers.begin(), rec.numbers.end());
    rec.numbers.erase(std::unique(rec.numbers.begin(), rec.numbers.end()), rec.numbers.end());
    rec.lowest = static_cast<int32_t>(rec.numbers.front());
    records.push_back(std::move(rec));
  }
  // The order decides the labels, because KxStereoGroupLabel advances the two counters as it is
  // called: groups go by type first, then by their earliest atom in the text.
  std::stable_sort(records.begin(), records.end(), [](const StereoGroupRecord& x, const StereoGroupRecord& y) {
    return x.type != y.type ? x.type < y.type : x.lowest < y.lowest;
  });
  std::string block;
  uint32_t andCount = 0, orCount = 0;
  for (const StereoGroupRecord& rec : records) {
    if (!block.empty()) block += ',';
    block += KxStereoGroupLabel(rec.type, andCount, orCount);
    block += ':';
    for (size_t i = 0; i < rec.numbers.size(); ++i) {
      if (i) block += ',';
      block += std::to_string(rec.numbers[i]);
    }
  }
  return block;
}

// Reaction role sections: 0 none, 1 reactants, 2 agents and catalysts, 3 products.
int SectionOf(unsigned role) {
  if (role == 0) return 0;
  if (role == 1) return 1;
  // Roles 2 and 4 share the middle section; any other nonzero role beyond 1 counts as a product.
  if (role == 2 || role == 4) return 2;
  return 3;
}

// The separators crossed moving forward from one section to a later one.
const char* Separators(int from, int to) {
  if (from == 1 && to == 2) return ">";
  if (from == 1 && to == 3) return ">>";
  if (from == 2 && to == 3) return ">";
  return "";
}

bool CreateSmiString(std::string& smiles, const KxMolBase& mol, unsigned flavor) {
  KxSmiCanonRanker state(mol, flavor);
  if ((flavor & EnhancedStereo) && (flavor & AtomStereo) && KxCountGroups(mol, KxIsMDLStereoGroup()) > 0)
    state.KeepWrittenAtoms();
  if (flavor & Hydrogens)
    state.InitHCounts();
  else
    state.MarkImplicitHydrogens(flavor & Isotopes, flavor & AtomStereo, flavor & BondStereo);
  if (flavor & Attachments) state.MarkAttachmentAtoms();
  if (flavor & Canonical)
    state.RankAndTraverse(flavor);
  else
    state.OrderInputAtoms();
  if ((flavor & AtomStereo) && state.HasAtomStereo()) state.AssignAtomStereoMarks();
  if ((flavor & BondStereo) && state.HasBondStereo()) state.AssignBondDirections();

  std::string& text = state.Text();
  const bool rxn = mol.IsRxn();
  // A reaction starts in the reactant section even when it has no reactants, so a first product
  // crosses from 1 to 3 and gives ">>CO".
  int section = rxn ? 1 : 0;
  bool any = false;
  for (unsigned pos = 0; pos < state.NumRanked(); ++pos) {
    KxAtomBase* atom = state.GetRankedAtom(pos);
    // Atoms written by an earlier component carry the written mark and attachment atoms their own,
    // so neither starts a component here.
    if (state.AtomRecord(*atom).mark != KxCanonVisitedAtom) continue;
    bool crossed = false;
    if (rxn) {
      const int to = SectionOf(atom->GetRxnRole());
      if (to != 0 && to > section) {
        const char* sep = Separators(section, to);
        text += sep;
        crossed = *sep != 0;
        section = to;
      }
    }
    // A role separator already parts two components, so the dot is added only when none was
    // written.
    if (any && !crossed) text += '.';
    any = true;
    if (!state.WriteComponent(*atom)) return false;
  }
  // Supplies the separators not yet crossed, so that a reaction ending in its reactants still
  // reads "CC>>".
  if (rxn) text += section == 1 ? ">>" : section == 2 ? ">" : "";

  std::string block;
  if (!state.WrittenAtoms().empty()) block = StereoGroupBlock(mol, state.WrittenAtoms());
  smiles.swap(text);
  if (!block.empty()) smiles += " |" + block + "|";
  return true;
}

}  // namespace

// Marks the atom and its bond so that WriteAtomText writes a label on the neighbour instead of a
// separate atom. Wild cards passed over here keep their marks and are written as ordinary atoms.
void KxSmiCanonRanker::MarkAttachmentAtoms() {
  // (neighbour, map index) pairs already holding a label: a second one would read as the same.
  std::vector<std::pair<unsigned, unsigned>> taken;
  for (KxIter<KxAtomBase> it(GetMol().GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    if (!IsAttachmentKind(atom) || atom.GetMapIdx() > kMaxLabel) continue;
    KxBondBase* bond = KxGetFirstBond(atom);
    if (!bond) continue;
    const KxAtomBase* nbr = bond->GetNbr(&atom);
    // Of two attachment atoms bonded to each other neither can carry the other's label, so both
    // stay atoms.
    if (!nbr || IsAttachmentKind(*nbr)) continue;
    const std::pair<unsigned, unsigned> key(nbr->GetIdx(), atom.GetMapIdx());
    if (std::find(taken.begin(), taken.end(), key) != taken.end()) continue;
    taken.push_back(key);
    AtomRecord(atom).mark = KxCanonRGroupAtom;
    BondRecord(*bond).state = KxCanonRGroupBond;
  }
}

void KxSmiCanonRanker::WriteRingLabel(unsigned label) {
  if (label < 10) {
    m_text += static_cast<char>('0' + label);
    return;
  }
  m_text += '%';
  m_text += static_cast<char>('0' + label / 10);
  m_text += static_cast<char>('0' + label % 10);
}

// Hands out 1 to 9 in turn before reusing any, so "C1CC1" is followed by "C2CC2" although 1 is
// free again. After that the lowest free label is taken, and 0 means that all 99 are open. The
// caller must record the bond in m_labels, or the label would be given out again.
unsigned KxSmiCanonRanker::NewRingLabel() {
  if (m_highestLabel < 9) return static_cast<unsigned>(++m_highestLabel);
  for (unsigned label = 1; label <= kMaxLabel; ++label)
    if (m_labels[label] == -1) return label;
  return 0;
}

void KxSmiCanonRanker::WriteAtomText(unsigned a) {
  const KxCanonAtom& rec = AtomRecord(a);
  KxSmiWriteAtom(m_text, *AtomAt(a), rec.hydrogens, rec.stereoMark, GetFlavor());
  const unsigned flavor = GetFlavor();

  // Attachment labels by map index; MarkAttachmentAtoms left at most one per index.
  unsigned lastMap = 0;
  // Each pass picks the smallest map index above the last one written, which sorts without a
  // buffer: with indices 5 and 2 it writes "&2", then "&5", and the third pass finds none and
  // stops.
  for (;;) {
    int best = -1;
    unsigned bestMap = 0;
    for (const KxCanonNbr* nb = NbrsBegin(a); nb != NbrsEnd(a); ++nb) {
      if (BondRecord(nb->bond).state != KxCanonRGroupBond) continue;
      const unsigned map = AtomAt(nb->atom)->GetMapIdx();
      if (map > lastMap && (best < 0 || map < bestMap)) {
        best = static_cast<int>(nb->bond);
        bestMap = map;
      }
    }
    if (best < 0) break;
    m_text += '&';
    KxSmiWriteBond(m_text, *BondAt(static_cast<unsigned>(best)), BondDirection(a, static_cast<unsigned>(best)), flavor);
    WriteRingLabel(bestMap);
    lastMap = bestMap;
  }
}

// Writes every atom reachable from start through the traversal's bonds, and returns false only
// when ring labels run out. The loop keeps its own stack instead of recursing, so deeply nested
// branches do not use up the thread's stack.
bool KxSmiCanonRanker::WriteComponent(KxAtomBase& start) {
  const unsigned flavor = GetFlavor();
  struct Child {
    int32_t visit;
    unsigned bond, atom;
  };
  // Frames of atoms whose children are still to be written, the children of each in `children`
  // one frame after another; a frame entered as a branch closes it when it is done.
  struct Frame {
    unsigned atom;
    size_t begin, next;
    bool branch;
  };
  std::vector<Frame> frames;
  std::vector<Child> children;
  std::vector<std::pair<int32_t, unsigned>> rings;
  // Labels start again at 1 for each component, since no ring closure spans two of them.
  m_highestLabel = 0;
  std::fill(std::begin(m_labels), std::end(m_labels), -1);
  AtomRecord(start).mark = KxCanonWrittenAtom;

  unsigned at = start.GetIdx();
  bool branch = false;
  for (;;) {
    if (m_keepWritten) m_written.push_back(AtomAt(at));
    WriteAtomText(at);

    // Ring closures closing here, then those opening here, each in traversal order.
    rings.clear();
    // A bond whose state equals this atom's index leads from here: to a written atom it closes a
    // ring, to an unwritten one it leads to a child. In "C1CC1" the ring bond has the third atom
    // as its state, so it opens at the first atom and closes at the third.
    for (const KxCanonNbr* nb = NbrsBegin(at); nb != NbrsEnd(at); ++nb) {
      const KxCanonBond& bond = BondRecord(nb->bond);
      if (bond.state == static_cast<int32_t>(at) && AtomRecord(nb->atom).mark == KxCanonWrittenAtom)
        rings.emplace_back(bond.visit, nb->bond);
    }
    std::sort(rings.begin(), rings.end());
    for (const auto& ring : rings) {
      for (unsigned label = 1; label <= kMaxLabel; ++label) {
        if (m_labels[label] != static_cast<int32_t>(ring.second)) continue;
        // Freed before the openings below, so a ring opening at this same atom may take the label
        // over.
        m_labels[label] = -1;
        WriteRingLabel(label);
        break;
      }
    }
    rings.clear();
    for (const KxCanonNbr* nb = NbrsBegin(at); nb != NbrsEnd(at); ++nb) {
      const KxCanonBond& bond = BondRecord(nb->bond);
      if (bond.state == static_cast<int32_t>(at) || bond.state == KxCanonRGroupBond) continue;
      if (AtomRecord(nb->atom).mark == KxCanonVisitedAtom) rings.emplace_back(bond.visit, nb->bond);
    }
    std::sort(rings.begin(), rings.end());
    for (const auto& ring : rings) {
      // The bond symbol goes with the opening label only, as in "C=1C=CC=CC1"; the closing end
      // writes just the number.
      KxSmiWriteBond(m_text, *BondAt(ring.second), BondDirection(at, ring.second), flavor);
      const unsigned label = NewRingLabel();
      if (label == 0) {
        KxWarning("Structure has more than 99 ring closures open at once.");
        return false;
      }
      m_labels[label] = static_cast<int32_t>(ring.second);
      WriteRingLabel(label);
    }

    const size_t begin = children.size();
    for (const KxCanonNbr* nb = NbrsBegin(at); nb != NbrsEnd(at); ++nb) {
      const KxCanonBond& bond = BondRecord(nb->bond);
      if (bond.state == static_cast<int32_t>(at) && AtomRecord(nb->atom).mark == KxCanonVisitedAtom)
        children.push_back({bond.visit, nb->bond, nb->atom});
    }
    std::sort(children.begin() + static_cast<std::ptrdiff_t>(begin), children.end(),
              [](const Child& x, const Child& y) { return x.visit < y.visit; });
    frames.push_back({at, begin, begin, branch});

    // The next atom to write: a branch of the top frame, or its last child continuing the chain.
    bool found = false;
    while (!frames.empty()) {
      Frame& f = frames.back();
      // The top frame's children are the tail of the shared vector, so reaching its end means the
      // frame is finished. This holds only because every frame cuts the vector back to its own
      // begin when it is popped.
      if (f.next == children.size()) {
        if (f.branch) m_text += ')';
        children.resize(f.begin);
        frames.pop_back();
        continue;
      }
      // Copied, like the parent's index, because the resize and pop below would leave references
      // into both vectors dangling.
      const Child child = children[f.next++];
      const unsigned from = f.atom;
      // Children before the last are put in parentheses and the last one is not: "CC(=O)O" has
      // "=O" as a branch and the final "O" as the chain.
      if (f.next < children.size()) {
        m_text += '(';
        branch = true;
      } else {
        // The last child continues the chain of this frame, so it closes the frame's branch.
        branch = f.branch;
        children.resize(f.begin);
        // Popping before the last child is written keeps the stack flat along an unbranched chain,
        // however long it is.
        frames.pop_back();
      }
      AtomRecord(child.atom).mark = KxCanonWrittenAtom;
      KxSmiWriteBond(m_text, *BondAt(child.bond), BondDirection(from, child.bond), flavor);
      at = child.atom;
      found = true;
      break;
    }
    if (!found) return true;
  }
}

void KxCreateSmiString(std::string& smiles, const KxMolBase& mol, unsigned flavor) {
  flavor &= 0x1FFF;
  if (mol.NumAtoms() == 0) {
    smiles.clear();
    return;
  }
  // On failure the swap was not reached and smiles still holds the caller's old text, hence the
  // clearing.
  if (!CreateSmiString(smiles, mol, flavor)) {
    KxWarning("Problem has been detected during SMILES generation for molecule `%s`.", mol.GetTitle());
    smiles.clear();
  }
}

void KxCreateSmiString(std::string& smiles, const KxMolBase& mol) { KxCreateSmiString(smiles, mol, Default); }

}  // namespace KxChem
