/*
 * Builds the index-addressed records and flat neighbour arrays that ranking works on, folds
 * explicit hydrogens into their neighbours, and drives the passes that sort atoms into classes and
 * refine them. The constructor reads the graph once, and the later steps write only to the
 * ranker's own records. Folding changes hydrogen counts and bond states, so it has to come before
 * a ranking sequence, which may store degrees that depend on those states. Each sequence starts
 * again from one class of all the ranked atoms, so a changed atom set needs a new sequence.
 */
#include "chem/perception/canon_ranker.h"

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/hydrogen_suppression.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

KxCanonRanker::KxCanonRanker(const KxMolBase& mol, unsigned flavour)
    : m_mol(mol),
      m_flavour(flavour),
      m_isRxn(mol.IsRxn()),
      m_atoms(mol.GetMaxAtomIdx()),
      m_bonds(mol.GetMaxBondIdx()),
      m_inRanked(mol.GetMaxAtomIdx(), 0),
      m_atomByIdx(mol.GetMaxAtomIdx(), nullptr),
      m_bondByIdx(mol.GetMaxBondIdx(), nullptr),
      m_nbrStart(static_cast<size_t>(mol.GetMaxAtomIdx()) + 1, 0),
      m_bondCode(mol.GetMaxBondIdx(), 0) {
  // Arrays are sized by GetMaxAtomIdx, not by the number of atoms, so an index without an atom
  // keeps a null entry.
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetIdx() < m_atomByIdx.size()) m_atomByIdx[it->GetIdx()] = *it;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    unsigned idx = it->GetIdx();
    if (idx >= m_bondByIdx.size()) continue;
    m_bondByIdx[idx] = *it;
    // Doubling the order leaves room for aromatic bonds between single and double: single 2,
    // aromatic 3, double 4, triple 6.
    m_bondCode[idx] = static_cast<uint8_t>(it->IsAromatic() ? 3 : 2 * it->GetOrder());
  }
  // Neighbour lists in each atom's bond order, read once: the comparators walk them constantly.
  m_nbrs.reserve(2 * static_cast<size_t>(mol.NumBonds()));
  for (unsigned idx = 0; idx < m_atomByIdx.size(); ++idx) {
    m_nbrStart[idx] = static_cast<uint32_t>(m_nbrs.size());
    const KxAtomBase* atom = m_atomByIdx[idx];
    // The start is already stored, so an index without an atom gets an empty range instead of a
    // wrong one.
    if (!atom) continue;
    for (KxIter<KxBondBase> b(atom->GetBonds()); b; ++b) {
      const KxAtomBase* nbr = b->GetNbr(atom);
      if (!nbr || nbr->GetIdx() >= m_atomByIdx.size() || b->GetIdx() >= m_bondByIdx.size()) continue;
      m_nbrs.push_back({nbr->GetIdx(), b->GetIdx()});
    }
  }
  // The extra last entry closes the range of the highest index, because NbrsEnd reads
  // m_nbrStart[idx + 1].
  m_nbrStart[m_atomByIdx.size()] = static_cast<uint32_t>(m_nbrs.size());
}

KxCanonRanker::~KxCanonRanker() { FreeRingShells(); }

KxCanonAtom& KxCanonRanker::AtomRecord(const KxAtomBase& atom) { return m_atoms[atom.GetIdx()]; }

const KxCanonAtom& KxCanonRanker::AtomRecord(const KxAtomBase& atom) const { return m_atoms[atom.GetIdx()]; }

int32_t KxCanonRanker::GetRank(const KxAtomBase& atom) const { return RankOf(atom.GetIdx()); }

KxCanonBond& KxCanonRanker::BondRecord(const KxBondBase& bond) { return m_bonds[bond.GetIdx()]; }

const KxCanonBond& KxCanonRanker::BondRecord(const KxBondBase& bond) const { return m_bonds[bond.GetIdx()]; }

void KxCanonRanker::SetRankedAtoms(const std::vector<KxAtomBase*>& atoms) {
  // Clears only the flags of the previous set, so this must run before m_order is emptied.
  for (uint32_t idx : m_order) m_inRanked[idx] = 0;
  m_order.clear();
  m_order.reserve(atoms.size());
  for (KxAtomBase* atom : atoms) {
    // Comparing the pointer as well as the index rejects an atom of another molecule that happens
    // to share an index.
    if (!atom || atom->GetIdx() >= m_atomByIdx.size() || m_atomByIdx[atom->GetIdx()] != atom) continue;
    // A repeated atom keeps its first position; a second entry would break the one-slot-per-atom
    // layout of the ranked array.
    if (m_inRanked[atom->GetIdx()]) continue;
    m_inRanked[atom->GetIdx()] = 1;
    m_order.push_back(atom->GetIdx());
  }
  m_classTableValid = false;
}

std::vector<KxAtomBase*> KxCanonRanker::GetRankedAtoms() const {
  std::vector<KxAtomBase*> out;
  out.reserve(m_order.size());
  for (uint32_t idx : m_order) out.push_back(m_atomByIdx[idx]);
  return out;
}

bool KxCanonRanker::AreBonded(unsigned a, unsigned b) const {
  for (const KxCanonNbr* n = NbrsBegin(a); n != NbrsEnd(a); ++n)
    if (n->atom == b) return true;
  return false;
}

// Assigns the counts, so repeating it is harmless, unlike MarkImplicitHydrogens, which adds to
// what is there.
void KxCanonRanker::InitHCounts() {
  for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it)
    AtomRecord(**it).hydrogens = static_cast<uint8_t>(it->GetImplicitHCount());
}

namespace {

// The hydrogens of a tetrahedral centre are told apart by their isotopes, one of each kind.
bool HasIsotopicallyDistinctHydrogens(const KxAtomBase& atom) {
  unsigned plain = 0, protium = 0, deuterium = 0, tritium = 0;
  if (!KxCountHydrogensByIsotope(atom, plain, protium, deuterium, tritium)) return false;
  // One plain hydrogen and one deuterium pass; two plain and one deuterium fail, and so does a
  // single plain one, as no isotope sets it apart.
  return plain <= 1 && protium <= 1 && deuterium <= 1 && tritium <= 1 && (protium || deuterium || tritium);
}

// A stereo double bond whose only single-bond partners are hydrogens: one of them must stay
// to carry the direction mark.
bool NeedsCisTransHydrogen(const KxAtomBase& atom) {
  bool stereoDouble = false;
  for (KxIter<KxBondBase> b(atom.GetBonds()); b; ++b) {
    if (b->GetOrder() == 2 && b->HasStereoSpecified(KxStereoCisTrans)) stereoDouble = true;
    if (b->GetOrder() == 1) {
      const KxAtomBase* nbr = b->GetNbr(&atom);
      // One single bond to a non-hydrogen atom settles it, since that bond can carry the direction
      // mark.
      if (nbr && !nbr->IsHydrogen()) return false;
    }
  }
  return stereoDouble;
}

}  // namespace

// Expects records whose hydrogen counts are still zero: a second call would add the implicit
// counts again.
void KxCanonRanker::MarkImplicitHydrogens(bool isotopes, bool atomStereo, bool bondStereo) {
  // Counts are added, never assigned, so the result does not depend on whether a hydrogen comes
  // before or after the atom it folds into.
  for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
    const KxAtomBase& atom = **it;
    KxCanonAtom& rec = AtomRecord(atom);
    rec.hydrogens = static_cast<uint8_t>(rec.hydrogens + atom.GetImplicitHCount());
    // An atom that already holds hydrogens cannot fold. In H2 the first atom folds into the
    // second, whose count becomes 1, so the second stays and the molecule keeps an atom.
    if (rec.hydrogens != 0 || atom.GetAtomicNum() != 1) continue;
    if ((m_flavour & 0x20) && atom.GetMapIdx() != 0) continue;
    if (atom.GetFormalCharge() != 0 || (isotopes && atom.GetIsotope() != 0)) continue;
    if (atom.GetDegree() != 1) continue;
    KxIter<KxBondBase> bond(atom.GetBonds());
    if (!bond || bond->GetOrder() != 1) continue;
    KxAtomBase* nbr = bond->GetNbr(&atom);
    if (!nbr) continue;
    // Hydrogens that differ by isotope are what defines such a centre, so folding one into a plain
    // count would lose the configuration. With three or more heavy neighbours this exception does
    // not apply.
    if (atomStereo && !nbr->IsHydrogen() && nbr->GetHvyDegree() < 3 && nbr->HasStereoSpecified(KxStereoTetra) &&
        HasIsotopicallyDistinctHydrogens(*nbr))
      continue;
    if (bondStereo && !nbr->IsHydrogen() && NeedsCisTransHydrogen(*nbr)) continue;
    rec.mark = KxCanonFoldedHydrogen;
    KxCanonAtom& heavy = AtomRecord(*nbr);
    heavy.hydrogens = static_cast<uint8_t>(heavy.hydrogens + 1);
    BondRecord(**bond).state = KxCanonFoldedHydrogenBond;
  }
}

// Run after the hydrogen operation, because RankedDegree leaves out bonds marked as leading to
// folded hydrogens.
void KxCanonRanker::StoreRankedDegrees() {
  for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it)
    AtomRecord(**it).rankedDegree = static_cast<int8_t>(RankedDegree(**it));
}

// Runs from cheap to costly: atom invariants first, then neighbour classes, then ring shells on
// the classes still tied.
void KxCanonRanker::RunSequence(Comparator first, Comparator neighbours, Comparator shells, bool storeDegrees) {
  if (m_order.empty()) return;
  if (storeDegrees) StoreRankedDegrees();
  ResetClasses();
  SortAndSplit(0, NumRanked(), first, false);
  FlagAllClasses();
  Refine(neighbours);
  // The neighbour refinement ends with no class flagged, so the tied ones are flagged again to be
  // tried with the new comparator.
  FlagAllClasses();
  Refine(shells);
}

void KxCanonRanker::InitRanks() {
  RunSequence(&KxCanonRanker::CompareAtomsIsotope, &KxCanonRanker::CompareNeighbours,
              &KxCanonRanker::CompareRingShells, true);
}

void KxCanonRanker::InitRanksAndRefine() {
  RunSequence(&KxCanonRanker::CompareAtoms, &KxCanonRanker::CompareNeighbours, &KxCanonRanker::CompareRingShells,
              true);
}

// Passes false for storeDegrees, so the rankedDegree fields keep whatever they held before.
void KxCanonRanker::RefineRanks() {
  RunSequence(&KxCanonRanker::CompareTopology, &KxCanonRanker::CompareNeighboursAromatic,
              &KxCanonRanker::CompareRingShellsAromatic, false);
}

void KxCanonRanker::FreeRingShells() {
  // Length 0 means not computed, so the lists are found afresh on next use. The forms must go too,
  // as they index m_formLists, which is emptied here.
  for (KxCanonAtom& rec : m_atoms) rec.ringShellLength = rec.ringShellForm = 0;
  m_shellStore.clear();
  m_formLists.clear();
  m_sharedForms = KxRingShellForms();
  m_formOfShared.clear();
  m_walkEach.clear();
}

}  // namespace KxChem
