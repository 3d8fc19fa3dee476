/*
 * Gathers the atoms of one residue, either by a breadth-first walk over bonds or by a scan of the
 * molecule's atoms, and lists a molecule's distinct residues. One FloodFill template does the
 * walking and takes its visited marks and its source of neighbours as arguments: a single fill
 * uses a hash set and the atom's own bonds, while KxResidueFlood uses a stamp array and a
 * neighbour table built once. The iterator functions first see to perception or warn, and then
 * move the atoms found into a new iterator.
 */
#include "chem/perception/residue_iteration.h"

#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/atom_bond_walk.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_perception.h"
#include "system/allocation_shortfall.h"
#include "system/cache_iters.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <unordered_set>

namespace KxChem {

namespace {

// The visited atoms of one flood fill, as a set of the atoms met: a residue is a small part of
// the molecule, and clearing a flag per atom of the molecule for every residue of a structure
// grows with the square of its size.
class FloodSetMarks {
 public:
  bool Visit(unsigned idx) { return m_visited.insert(idx).second; }
  bool Visited(unsigned idx) const { return m_visited.count(idx) != 0; }

 private:
  std::unordered_set<unsigned> m_visited;
};

template <class A>
bool NoTemporaryArray(std::vector<A*>& out) {
  // A fill that runs out of memory hands back no partial result: the atoms gathered so far are
  // dropped and the caller gets false.
  out.clear();
  KxSystem::KxNoteAllocationShortfall();
  KxSystem::KxWarning("KxFloodFillResidue: could not create temporary array");
  return false;
}

// Breadth-first over atoms of the start atom's residue.
// The neighbours of an atom in its own bond order.
struct AtomNbrs {
  template <class A, class F>
  void operator()(A& atom, F f) const {
    KxForEachAtomBond(atom, [&](KxBondBase& bond) { f(bond.GetNbr(&atom)); });
  }
};

// The level buffers come from the caller so that KxResidueFlood can reuse their capacity from fill
// to fill. The marks must not yet hold the start atom, or the fill would come back empty.
template <class A, class Marks, class Nbrs>
bool FloodFill(A& start, std::vector<A*>& out, Marks& marks, const Nbrs& nbrs, std::vector<A*>& level,
               std::vector<A*>& next) {
  out.clear();
  const KxResidue& reference = KxAtomGetResidue(start);
  const KxMolBase* mol = start.GetParent();
  size_t count = mol ? mol->GetMaxAtomIdx() : 0;
  // Keeps the range test below from turning away the start atom itself: an atom of index 7 without
  // a molecule gives a count of 8.
  if (start.GetIdx() >= count) count = size_t(start.GetIdx()) + 1;
  try {
    level.assign(1, &start);
    while (!level.empty()) {
      next.clear();
      for (A* atom : level) {
        const unsigned idx = atom->GetIdx();
        // Atoms are marked when taken up, not when queued, so one level can hold an atom twice, as
        // when both neighbours of a ring's far atom queue it. Visit is false the second time,
        // which keeps the result free of duplicates.
        if (idx >= count || !marks.Visit(idx)) continue;
        // The mark is already set here, so an atom of another residue is compared only once. Its
        // neighbours are not queued, so the walk cannot cross a foreign residue and come back in
        // on the other side.
        if (!KxSameResidue(KxAtomGetResidue(*atom), reference)) continue;
        out.push_back(atom);
        nbrs(*atom, [&](KxAtomBase* nbr) {
          if (!marks.Visited(nbr->GetIdx())) next.push_back(nbr);
        });
      }
      level.swap(next);
    }
  } catch (const std::bad_alloc&) {
    return NoTemporaryArray(out);
  }
  return !out.empty();
}

template <class A>
bool FloodFill(A& start, std::vector<A*>& out) {
  FloodSetMarks marks;
  std::vector<A*> level, next;
  return FloodFill(start, out, marks, AtomNbrs(), level, next);
}

template <class A, class M>
KxSystem::KxIterBase<A>* ResidueAtoms(M& mol, const KxResidue& residue, unsigned flags) {
  std::vector<A*> atoms;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!KxSameResidue(KxAtomGetResidue(**it), residue)) continue;
    if (flags & KxResidueAtomsConnected) {
      // The first matching atom is the seed and the scan ends there, so of a residue in two
      // unbonded pieces only the piece with that atom is returned.
      FloodFill<A>(**it, atoms);
      break;
    }
    atoms.push_back(*it);
  }
  // Without a match the caller still gets an iterator, one with no items, and not null.
  return new KxSystem::KxVectorPtrCacheIter<A>(std::move(atoms));
}

template <class A>
KxSystem::KxIterBase<A>* AtomResidueAtoms(A& atom, unsigned flags) {
  if (flags & KxResidueAtomsConnected) {
    std::vector<A*> atoms;
    FloodFill<A>(atom, atoms);
    return new KxSystem::KxVectorPtrCacheIter<A>(std::move(atoms));
  }
  const KxMolBase* mol = atom.GetParent();
  // Without a molecule there is nothing to scan, so the atom is returned alone.
  if (!mol) return new KxSystem::KxVectorPtrCacheIter<A>(std::vector<A*>{&atom});
  // The connected bit is known to be clear here, so this takes the full scan.
  return ResidueAtoms<A>(*mol, KxAtomGetResidue(atom), flags);
}

// Callers that do not declare the residues perceived get them perceived on first use.
void PerceiveUnlessDeclared(KxMolBase* mol, unsigned flags) {
  if (mol && !(flags & KxResidueAtomsPerceived) && !KxHasResidues(*mol)) KxPerceiveResidues(*mol, KxKeepAll);
}

// A const molecule cannot be perceived from here. The test looks at the flag alone, so the warning
// also comes when the residues are already there.
void WarnUnperceived(unsigned flags) {
  if (!(flags & KxResidueAtomsPerceived))
    KxSystem::KxWarning("Const molecule passed to KxGetResidueAtomsImpl must have perceived residues.");
}

}  // namespace

// Marks stamped with the number of the fill that met the atom, in one array over the atom
// indexes of the molecule, so that a fill never clears what earlier fills marked.
class KxResidueFlood::StampMarks {
 public:
  StampMarks(std::vector<unsigned>& stamps, unsigned stamp) : m_stamps(stamps), m_stamp(stamp) {}
  // Within the fill's try: a start atom beyond the molecule's indexes grows the array.
  bool Visit(unsigned idx) {
    // New entries are 0, a stamp no fill uses, so they read as not visited.
    if (idx >= m_stamps.size()) m_stamps.resize(size_t(idx) + 1, 0);
    if (m_stamps[idx] == m_stamp) return false;
    m_stamps[idx] = m_stamp;
    return true;
  }
  bool Visited(unsigned idx) const { return idx < m_stamps.size() && m_stamps[idx] == m_stamp; }

 private:
  std::vector<unsigned>& m_stamps;
  unsigned m_stamp;
};

// The neighbours of an atom as the molecule's bonds list them.
class KxResidueFlood::GraphNbrs {
 public:
  explicit GraphNbrs(const KxResidueFlood& flood) : m_flood(flood) {}
  template <class F>
  void operator()(KxAtomBase& atom, F f) const {
    const unsigned idx = atom.GetIdx();
    // The entry after the atom's own ends its run of neighbours, so an index without one is given
    // no neighbours.
    if (size_t(idx) + 1 >= m_flood.m_first.size()) return;
    for (uint32_t k = m_flood.m_first[idx]; k < m_flood.m_first[size_t(idx) + 1]; ++k) f(m_flood.m_nbrs[k]);
  }

 private:
  const KxResidueFlood& m_flood;
};

// Builds the table by counting: neighbours per atom, then running sums as start positions, then
// the neighbours themselves. The ends are buffered so that the molecule's bonds are walked only
// once.
KxResidueFlood::KxResidueFlood(const KxMolBase& mol) {
  try {
    const size_t count = mol.GetMaxAtomIdx();
    struct Ends {
      KxAtomBase *a, *b;
      unsigned ia, ib;
    };
    std::vector<Ends> ends;
    ends.reserve(mol.NumBonds());
    m_first.assign(count + 1, 0);
    for (KxSystem::KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
      KxAtomBase* a = (*it)->GetBgn();
      KxAtomBase* b = (*it)->GetEnd();
      if (!a || !b) continue;
      const unsigned ia = a->GetIdx(), ib = b->GetIdx();
      if (ia >= count || ib >= count) continue;
      ends.push_back({a, b, ia, ib});
      // Counts go one place to the right so that the sums become starts. Bonds 0-1 and 1-2 over
      // three atoms count 0, 1, 2, 1 and sum to 0, 1, 3, 4, so atom 1 owns places 1 and 2.
      ++m_first[size_t(ia) + 1];
      ++m_first[size_t(ib) + 1];
    }
    for (size_t i = 1; i <= count; ++i) m_first[i] += m_first[i - 1];
    m_nbrs.resize(2 * ends.size());
    // The next free place of each atom, kept apart because m_first must go on holding the starts.
    // The last entry is the total and belongs to no atom.
    std::vector<uint32_t> fill(m_first.begin(), m_first.end() - 1);
    for (const Ends& e : ends) {
      m_nbrs[fill[e.ia]++] = e.b;
      m_nbrs[fill[e.ib]++] = e.a;
    }
    m_stamps.assign(count, 0);
  } catch (const std::bad_alloc&) {
    m_failed = true;
  }
}

bool KxResidueFlood::Fill(KxAtomBase& atom, std::vector<KxAtomBase*>& out) {
  if (m_failed) return NoTemporaryArray(out);
  // A new number makes all earlier marks stale without touching the array. When the counter wraps
  // to 0, old stamps could match numbers used again, so the array is cleared and counting restarts
  // at 1.
  if (++m_stamp == 0) {
    std::fill(m_stamps.begin(), m_stamps.end(), 0u);
    m_stamp = 1;
  }
  StampMarks marks(m_stamps, m_stamp);
  // Fills share the stamps and both level buffers, so two fills must not run on one object at the
  // same time.
  return FloodFill<KxAtomBase>(atom, out, marks, GraphNbrs(*this), m_level, m_next);
}

bool KxFloodFillResidue(KxAtomBase& atom, std::vector<KxAtomBase*>& out) {
  return FloodFill<KxAtomBase>(atom, out);
}

bool KxFloodFillResidue(const KxAtomBase& atom, std::vector<const KxAtomBase*>& out) {
  return FloodFill<const KxAtomBase>(atom, out);
}

KxSystem::KxIterBase<const KxAtomBase>* KxGetResidueAtomsImpl(const KxMolBase& mol,
                                                              const KxResidue& residue,
                                                              unsigned flags) {
  WarnUnperceived(flags);
  return ResidueAtoms<const KxAtomBase>(mol, residue, flags);
}

KxSystem::KxIterBase<KxAtomBase>* KxGetResidueAtomsImpl(KxMolBase& mol, const KxResidue& residue,
                                                        unsigned flags) {
  PerceiveUnlessDeclared(&mol, flags);
  return ResidueAtoms<KxAtomBase>(mol, residue, flags);
}

KxSystem::KxIterBase<const KxAtomBase>* KxGetResidueAtomsImpl(const KxAtomBase& atom,
                                                              unsigned flags) {
  WarnUnperceived(flags);
  return AtomResidueAtoms<const KxAtomBase>(atom, flags);
}

KxSystem::KxIterBase<KxAtomBase>* KxGetResidueAtomsImpl(KxAtomBase& atom, unsigned flags) {
  // Must come before the call below, which reads the atom's record to learn which residue to
  // match.
  PerceiveUnlessDeclared(atom.GetParent(), flags);
  return AtomResidueAtoms<KxAtomBase>(atom, flags);
}

KxSystem::KxIterBase<KxResidue>* KxGetResidues(const KxMolBase& mol) {
  std::vector<KxResidue> residues;
  const KxResidue* previous = nullptr;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if (!KxHasResidue(**it)) continue;
    const KxResidue& r = KxAtomGetResidue(**it);
    // A run of atoms of one residue adds a single record. A residue that returns after another
    // adds one more, which the sort below removes.
    if (!previous || !KxSameResidue(*previous, r)) residues.push_back(r);
    previous = &r;
  }
  KxSortUniqueResidues(residues);
  return new KxSystem::KxVectorCacheIter<KxResidue>(std::move(residues));
}

}  // namespace KxChem
