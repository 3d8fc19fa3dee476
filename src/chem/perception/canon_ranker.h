// Canonical atom ranking: atoms sorted into classes of equal invariants, the classes refined by
// their neighbours' classes until stable, and optionally every tie broken into a total order.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "chem/perception/ring_shell_forms.h"

namespace KxChem {

class KxAtomBase;
class KxBondBase;
class KxMolBase;

// Marks of KxCanonAtom.
constexpr uint8_t KxCanonRankedAtom = 0;
constexpr uint8_t KxCanonVisitedAtom = 1;
constexpr uint8_t KxCanonFoldedHydrogen = 2;
constexpr uint8_t KxCanonWrittenAtom = 3;
constexpr uint8_t KxCanonRGroupAtom = 4;

// States of KxCanonBond before a traversal writes the atom it crossed the bond from.
constexpr int32_t KxCanonCandidateBond = -1;
constexpr int32_t KxCanonFoldedHydrogenBond = -2;
constexpr int32_t KxCanonRGroupBond = -3;

// Stereo mark of a tetrahedral centre whose neighbours tie.
constexpr int32_t KxCanonStereoTie = 8;

// The work record of one atom index; all fields start at zero.
struct KxCanonAtom {
  uint32_t ringShellLength = 0;   // 0: not computed yet
  uint32_t ringShellForm = 0;     // set while ringShellLength > 2: atoms of one form have one list
  uint32_t classSize = 0;         // on the first atom of a class; 0 on the others
  int32_t stereoMark = 0;         // KxCanonStereoTie while ranking; later the writer's chirality
  int32_t rank = 0;               // position of the first atom of the atom's class
  int32_t visit = 0;              // order in which a traversal reaches the atom
  uint8_t hydrogens = 0;          // implicit plus folded hydrogens
  uint8_t mark = KxCanonRankedAtom;
  uint8_t refine = 0;             // on the first atom of a class to sort again
  int8_t rankedDegree = 0;        // RankedDegree as a signed byte
};

// The work record of one bond index; all fields start at -1.
struct KxCanonBond {
  int32_t visit = -1;      // order in which a traversal crosses the bond
  int32_t state = KxCanonCandidateBond;
  int32_t direction = -1;  // cis/trans direction mark of a writer; -1 none
};

// One neighbour of an atom: its atom index and the index of the bond to it.
struct KxCanonNbr {
  uint32_t atom;
  uint32_t bond;
};

// Ranking state for one call of its owner. The molecule is not owned and must not change while
// the ranker exists; ranks are valid only for it and only as long as the ranker lives. The
// ranker reads the molecule and writes only its own records: nothing on atoms, bonds or the
// molecule. One thread.
//
// Use: build it, fill the ranked atoms, call one hydrogen operation, then one ranking
// sequence, then BreakTies(&KxCanonRanker::CompareNeighbours) for a total order. Afterwards the
// ranked atoms stand in rank order and classes are contiguous runs of them: the first atom of a
// run carries the run length as class size, every atom the run's first position as rank.
class KxCanonRanker {
 public:
  // Comparators order two atoms of one class: negative puts the first first, 0 ties them.
  using Comparator = int (KxCanonRanker::*)(const KxAtomBase&, const KxAtomBase&);

  // flavour: the SMILES output flavour when a writer ranks, else 0; the comparators read it.
  KxCanonRanker(const KxMolBase& mol, unsigned flavour);
  virtual ~KxCanonRanker();
  KxCanonRanker(const KxCanonRanker&) = delete;
  KxCanonRanker& operator=(const KxCanonRanker&) = delete;

  const KxMolBase& GetMol() const { return m_mol; }
  unsigned GetFlavor() const { return m_flavour; }

  // Records by atom or bond index; the atom counts run to GetMaxAtomIdx, the bond counts to
  // GetMaxBondIdx.
  unsigned NumAtomRecords() const { return static_cast<unsigned>(m_atoms.size()); }
  unsigned NumBondRecords() const { return static_cast<unsigned>(m_bonds.size()); }
  KxCanonAtom& AtomRecord(unsigned idx) { return m_atoms[idx]; }
  const KxCanonAtom& AtomRecord(unsigned idx) const { return m_atoms[idx]; }
  KxCanonAtom& AtomRecord(const KxAtomBase& atom);
  const KxCanonAtom& AtomRecord(const KxAtomBase& atom) const;
  KxCanonBond& BondRecord(unsigned idx) { return m_bonds[idx]; }
  KxCanonBond& BondRecord(const KxBondBase& bond);
  const KxCanonBond& BondRecord(const KxBondBase& bond) const;
  int32_t GetRank(const KxAtomBase& atom) const;
  // Also right inside a refinement, for the comparators.
  int32_t RankOf(unsigned idx) const { return m_orderStale ? LiveRank(idx) : m_atoms[idx].rank; }

  // The atoms to rank, each once; folded hydrogens never belong. Replaces the ranked atoms.
  void SetRankedAtoms(const std::vector<KxAtomBase*>& atoms);
  unsigned NumRanked() const { return static_cast<unsigned>(m_order.size()); }
  // The atom at a position of the ranked array: in rank order once ranked.
  KxAtomBase* GetRankedAtom(unsigned pos) const { return m_atomByIdx[m_order[pos]]; }
  std::vector<KxAtomBase*> GetRankedAtoms() const;
  bool IsRanked(unsigned idx) const { return m_inRanked[idx] != 0; }

  // The molecule's atoms and bonds by index, and an atom's neighbours in its bond order.
  KxAtomBase* AtomAt(unsigned idx) const { return m_atomByIdx[idx]; }
  KxBondBase* BondAt(unsigned idx) const { return m_bondByIdx[idx]; }
  const KxCanonNbr* NbrsBegin(unsigned idx) const { return m_nbrs.data() + m_nbrStart[idx]; }
  const KxCanonNbr* NbrsEnd(unsigned idx) const { return m_nbrs.data() + m_nbrStart[idx + 1]; }
  bool AreBonded(unsigned a, unsigned b) const;

  // Traversal counters of a writer, both 0 until it sets them.
  int32_t nextAtomVisit = 0;
  int32_t nextBondVisit = 0;

  // Hydrogen count := implicit count for every atom; no hydrogen is folded.
  void InitHCounts();
  // Adds the implicit counts and folds explicit hydrogens that a SMILES text leaves implicit
  // into their neighbour: mark 2, bond state -2, the neighbour's count raised. Hydrogens with a
  // charge, an isotope (when isotopes count), a map index (flavour bit 0x20) or that carry
  // tetrahedral (atomStereo) or cis/trans (bondStereo) information stay atoms.
  void MarkImplicitHydrogens(bool isotopes, bool atomStereo, bool bondStereo);

  // One class of all ranked atoms, flagged when it has more than one.
  void ResetClasses();
  // Stable merge sort of one class range into runs of equal atoms, setting their class sizes;
  // the ranks stay until the class is split, as the sequences and Refine do.
  void SortClass(unsigned first, unsigned length, Comparator compare);
  // Refinement walks over the flagged classes until no split flags another class.
  void Refine(Comparator compare);
  // Splits the last atom off the first tied class and refines, until every class is one atom.
  void BreakTies(Comparator compare);
  // Sets the refine flag of every class of two or more atoms.
  void FlagAllClasses();
  // Stores RankedDegree of every atom of the molecule in its record.
  void StoreRankedDegrees();

  // Symmetry classes from the full invariants with isotopes; the same without; from the graph
  // invariants only. None breaks ties.
  void InitRanks();
  void InitRanksAndRefine();
  void RefineRanks();

  // Frees the cached ring-shell lists; the destructor does too.
  void FreeRingShells();
  // Ring systems of at least this many atoms (default 128), other than one simple cycle, take
  // their ring-shell lists from KxRingShellForms instead of a walk of the system from each atom,
  // which grows with the square of the system; ranks are the same either way. 0 shares them for
  // every system that can, the check of the forms; UINT32_MAX for none. Set before ranking.
  void SetSharedRingShellsFrom(unsigned atoms) { m_shareRingShellsFrom = atoms; }

  // Bonds of state -1 or -3 (not to folded hydrogens).
  unsigned RankedDegree(const KxAtomBase& atom) const;

  int CompareAtoms(const KxAtomBase& a, const KxAtomBase& b);
  int CompareAtomsIsotope(const KxAtomBase& a, const KxAtomBase& b);
  int CompareTopology(const KxAtomBase& a, const KxAtomBase& b);
  int CompareNeighbours(const KxAtomBase& a, const KxAtomBase& b);
  int CompareNeighboursAromatic(const KxAtomBase& a, const KxAtomBase& b);
  int CompareRingShells(const KxAtomBase& a, const KxAtomBase& b);
  int CompareRingShellsAromatic(const KxAtomBase& a, const KxAtomBase& b);

  // Incremental refinement (the default) sorts a class by the neighbour comparators from the
  // atoms whose neighbours changed class since it was last sorted, and flags the classes around
  // atoms that changed class; the ranks are those of plain refinement, which sorts every class
  // whole with the comparator and flags around every atom that moved. Off gives plain
  // refinement, the reference the incremental one is checked against.
  void SetIncrementalRefinement(bool on) { m_incremental = on; }

 protected:
  // Makes the given atom indices the ranked array, each atom a class of its own ranked by its
  // position; refine flags and waiting walks are dropped.
  void AssignTotalOrder(const std::vector<uint32_t>& order);
  // Sorts the class at first, of the given size, and splits it into its runs; inWalk when a
  // refinement walk does it, so that the classes around the atoms that changed class are flagged.
  void SortAndSplit(unsigned first, unsigned size, Comparator compare, bool inWalk = false);

 private:
  // A class by id: its atoms in a list in ranked-array order, through m_next and m_prev. Its
  // atoms not marked dirty share their key under the comparator kinds in bits.
  struct ClassInfo {
    uint32_t start = 0;
    uint32_t size = 0;
    int32_t rank = 0;
    uint32_t head = UINT32_MAX;
    uint32_t tail = UINT32_MAX;
    uint8_t bits = 0;
    uint32_t dirtyCount = 0;  // atoms whose neighbours changed class since the class was sorted
    uint32_t dirtyHead = UINT32_MAX;  // those atoms, through m_dirtyNext and m_dirtyPrev
  };
  enum KeyBits : uint8_t { kNbrKey = 1, kAromaticNbrKey = 2, kShellKey = 4 };
  // The ring-shell part of a key of a class sort: shells[2 .. length) and then shells[0] of the
  // atom's ring-shell list, or nothing when length is 0. Held as the atom and its form, not
  // copied: a large ring system's lists are as long as the system, and lists of one form are
  // equal, so most comparisons never need the numbers.
  struct ShellTail {
    uint32_t atom = 0;
    uint32_t length = 0;
    uint32_t form = UINT32_MAX;

    size_t Size() const { return length ? length - 1 : 0; }
  };
  // A run of m_runs that is what stays of the class after the sorted atoms left it.
  static constexpr uint32_t kKeptRun = UINT32_MAX;

  void RunSequence(Comparator first, Comparator neighbours, Comparator shells, bool storeDegrees);
  bool SortRuns(uint32_t* a, uint32_t* b, unsigned n, Comparator compare);
  void BuildClassTable(bool oneClass);
  void LinkMembers(uint32_t id, const uint32_t* atoms, unsigned count);
  void UnlinkMember(uint32_t id, uint32_t idx);
  void GatherMembers(uint32_t id, std::vector<uint32_t>& out) const;
  void ClearDirty(uint32_t id);
  // Writes the ranked array, ranks and class sizes from the class table.
  void Materialise();
  int32_t LiveRank(unsigned idx) const;
  void SortAndSplitClass(uint32_t id, Comparator compare, bool inWalk);
  void RefineWalks(Comparator compare);
  void SortByKey(uint32_t id, uint8_t bits);
  // The lexicographic order of keys a and b of the class sort: each its numbers in m_keys from
  // m_offsets[k], then its tail in m_tails.
  int CompareKeys(uint32_t a, uint32_t b);
  void Split(uint32_t id, uint8_t keyBits, bool inWalk);
  // Appends the atom's key under the comparator kinds in bits to key; a ring-shell list that
  // follows it is named in tail instead of copied.
  void ComputeKey(unsigned idx, uint8_t bits, std::vector<int32_t>& key, ShellTail& tail);
  void BuildPairs(unsigned idx, bool aromatic, std::vector<int32_t>& pairs) const;
  void FlagClassAt(unsigned pos);
  void PushPending(unsigned pos);
  void MarkDirty(unsigned idx);
  void EnsureClassTable();
  uint8_t KeyBitsOf(Comparator compare) const;
  int CompareNbrLists(const KxAtomBase& a, const KxAtomBase& b, bool aromatic);
  int CompareShellLists(const KxAtomBase& a, const KxAtomBase& b);
  // Sets the record's ring-shell length and form.
  void EnsureRingShells(unsigned idx);
  // The atom's ring-shell list, walked when its form has none yet.
  const int32_t* RingShellList(unsigned idx);
  // Gives every atom of the ring system just walked (m_walkQueue) its form from
  // KxRingShellForms; false when the system is not a graph the forms cover.
  bool ShareRingShells();
  // A copy of the list just walked (m_shells), held until FreeRingShells.
  const int32_t* KeepWalkedShells();
  // The walk into m_shells and m_walkQueue; also tells whether the walked ring atoms form one
  // simple cycle.
  unsigned RingShellsFromNbrs(unsigned idx, bool& cycle);

  const KxMolBase& m_mol;
  unsigned m_flavour;
  bool m_isRxn;
  std::vector<KxCanonAtom> m_atoms;
  std::vector<KxCanonBond> m_bonds;
  std::vector<uint32_t> m_order;  // the ranked array, as atom indices
  std::vector<uint8_t> m_inRanked;

  // The molecule as read once: atoms and bonds by index, neighbours in bond order, bond codes.
  std::vector<KxAtomBase*> m_atomByIdx;
  std::vector<KxBondBase*> m_bondByIdx;
  std::vector<uint32_t> m_nbrStart;
  std::vector<KxCanonNbr> m_nbrs;
  std::vector<uint8_t> m_bondCode;  // 3 aromatic, else twice the order

  // Classes by id, for the incremental refinement: the largest run of a split keeps its id, so
  // an atom changes class id O(log n) times and only its neighbours need their keys again.
  std::vector<ClassInfo> m_classes;
  std::vector<uint32_t> m_classOf;  // by atom index
  std::vector<uint32_t> m_dirtyIn;  // class id + 1 of the class whose dirty list holds the atom
  std::vector<uint32_t> m_next, m_prev, m_dirtyNext, m_dirtyPrev;  // by atom index
  std::vector<uint32_t> m_initPos;  // by atom index: the position when the table was built
  std::vector<uint32_t> m_classAt;  // by position: the class starting there, else UINT32_MAX
  bool m_classTableValid = false;
  // Ranked array, ranks and class sizes lag behind the class table: inside an operation only.
  bool m_orderStale = false;
  bool m_incremental = true;

  // Flagged class starts waiting for a walk: those ahead of the walk's cursor are taken in the
  // same walk, the rest in the next one.
  std::vector<uint32_t> m_walkHeap;
  std::vector<uint32_t> m_nextWalk;
  bool m_inWalk = false;
  uint32_t m_cursor = 0;
  bool m_anotherWalk = false;

  // Scratch reused across calls, so that a ranking allocates per molecule, not per class.
  std::vector<uint32_t> m_scratch, m_sorted, m_atomOf, m_keyAt, m_before, m_after, m_offsets, m_changed;
  std::vector<std::pair<uint32_t, uint32_t>> m_runs;  // (offset in m_sorted or kKeptRun, size)
  std::vector<int32_t> m_pairsA, m_pairsB, m_keys;
  std::vector<ShellTail> m_tails;  // by key, beside m_keys and m_offsets
  std::vector<int32_t> m_shells, m_depth;
  std::vector<std::unique_ptr<int32_t[]>> m_shellStore;  // the ring-shell lists of the forms
  std::vector<const int32_t*> m_formLists;  // by form: its ring-shell list, null until walked
  unsigned m_shareRingShellsFrom = 128;
  KxRingShellForms m_sharedForms;
  std::vector<uint32_t> m_formOfShared;  // by KxRingShellForms id: its form + 1, 0 for none yet
  std::vector<uint8_t> m_walkEach;       // by atom index: of a system the forms do not cover
  std::vector<uint8_t> m_outsideHits;    // by atom index, zero between uses
  std::vector<uint32_t> m_localOf;       // by atom index, UINT32_MAX between uses
  std::vector<uint32_t> m_queue, m_walkQueue;
};

// The ring-shell list of one atom: position 0 the smallest ring size through it (noRingSize
// when none), then the number of ring atoms at each distance 1, 2, ... up to the last one met,
// found by a breadth-first search that labels every neighbour but walks on through ring atoms
// only. Replaces output; returns its length.
unsigned KxRingShellCounts(const KxAtomBase& atom, std::vector<int32_t>& output, int32_t noRingSize);

// Reaction roles in ranking order (none, reactants, agents, catalysts, products, any role above
// 4 a product): the difference of the two atoms' places.
int KxCompareReactionRoles(const KxAtomBase& a, const KxAtomBase& b);

// Neighbour pairs (rank, bond code) for KxMergeSort: rank ascending, then code descending.
int KxComparePairs(const void* a, const void* b);

}  // namespace KxChem
