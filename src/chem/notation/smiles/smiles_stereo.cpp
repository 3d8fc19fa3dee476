/*
 * Turns the marks recorded while scanning SMILES into stereo on the molecule's atoms and bonds.
 * Tetrahedral centres are set straight from their records. Cis/trans takes two passes over double
 * bonds: those touching a bond made by attachment labels go first, with the labels' marks read in,
 * then those near ordinary marks that the first pass did not complete. CisTransMarks holds the
 * mark of each bond and the completed flags that link the passes.
 */
#include "chem/notation/smiles/smiles_stereo.h"

#include <utility>

#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// A further bond of a double bond's end atom with its mark as seen from that end.
struct NbrMark {
  KxBondBase* bond;
  KxAtomBase* atom;
  int value;
};

// Keeps a reference to the attachment map, which must outlive it. m_bgn and m_end are scratch
// lists that Process refills for each bond.
class CisTransMarks {
 public:
  CisTransMarks(KxMolBase& mol, const std::vector<KxSmilesBondDirection>& directions,
                const KxSmilesAttachmentBonds& attachments)
      : m_attachments(attachments), m_direction(mol.GetMaxBondIdx(), 0),
        m_completed(mol.GetMaxBondIdx(), 0) {
    // Bonds entered with KxSmilesAttachmentMark are left out, because their mark depends on which
    // end is looked at; Collect reads it from the map.
    for (const KxSmilesBondDirection& d : directions)
      if (d.direction != KxSmilesAttachmentMark && d.bond->GetIdx() < m_direction.size())
        m_direction[d.bond->GetIdx()] = d.direction;
  }

  int Direction(const KxBondBase* bond) const {
    return bond->GetIdx() < m_direction.size() ? m_direction[bond->GetIdx()] : 0;
  }
  bool Completed(const KxBondBase* bond) const { return m_completed[bond->GetIdx()] != 0; }

  // False when an end's two marks point the same way.
  bool Process(KxBondBase* dbl, bool attachmentBatch) {
    Collect(dbl->GetBgn(), dbl, attachmentBatch, m_bgn);
    Collect(dbl->GetEnd(), dbl, attachmentBatch, m_end);
    // An end with no further neighbour, as in F/C=C, or with more than two cannot carry cis/trans;
    // that is not reported as an inconsistency.
    if (m_bgn.empty() || m_bgn.size() > 2 || m_end.empty() || m_end.size() > 2) return true;
    // Set before the marks are judged, so a bond left without stereo in the attachment pass, such
    // as the one in F/C=C&1.F&/1, is not tried again.
    m_completed[dbl->GetIdx()] = 1;
    const bool consistent = Consistent(m_bgn) && Consistent(m_end);
    PreferMarked(m_bgn);
    PreferMarked(m_end);
    const int u = m_bgn[0].value, w = m_end[0].value;
    if (u == 0 || w == 0 || u == KxSmilesNoDirection || w == KxSmilesNoDirection) return consistent;
    // Equal values put both references on the same side. In F/C=C/F both marks are stored as -1;
    // the first F precedes its carbon and reads +1, the last reads -1, so the bond is trans.
    dbl->SetStereo({m_bgn[0].atom, m_end[0].atom}, KxStereoCisTrans, u == w ? KxStereoCis : KxStereoTrans);
    return consistent;
  }

 private:
  // A mark is written from a bond's begin atom towards its end; from the end atom's side a
  // neighbour written before it sees the mark reversed.
  void Collect(KxAtomBase* end, const KxBondBase* dbl, bool attachmentBatch, std::vector<NbrMark>& out) const {
    out.clear();
    for (KxIter<KxBondBase> it(end->GetBonds()); it; ++it) {
      KxBondBase* bond = *it;
      if (bond == dbl) continue;
      KxAtomBase* nbr = bond->GetNbr(end);
      int value = Direction(bond);
      // Atom indices stand for the written order here, so renumbering atoms beforehand could flip
      // marks.
      if (value != 0 && nbr->GetIdx() < end->GetIdx()) value = -value;
      if (attachmentBatch) {
        auto found = m_attachments.find(bond->GetIdx());
        if (found != m_attachments.end()) {
          const KxSmilesAttachmentBond& a = found->second;
          // Each end has its own mark, already seen from that atom, so it is not negated.
          value = a.first == end ? a.firstDirection : a.second == end ? a.secondDirection : KxSmilesNoDirection;
        }
      }
      out.push_back({bond, nbr, value});
    }
  }

  static bool Consistent(const std::vector<NbrMark>& marks) {
    if (marks.size() != 2) return true;
    const int sum = marks[0].value + marks[1].value;
    // Only two equal real marks add up to 2 or -2: in F/C(\Cl)=C/F both read +1, while 10 beside 1
    // gives 11.
    return sum != 2 && sum != -2;
  }

  static bool Unmarked(int value) { return value == 0 || value == KxSmilesNoDirection; }

  static void PreferMarked(std::vector<NbrMark>& marks) {
    // With two marks the first in bond order stays the reference; in FC(/Cl)=C/F the unmarked F
    // gives way to Cl.
    if (marks.size() == 2 && Unmarked(marks[0].value) && !Unmarked(marks[1].value))
      std::swap(marks[0], marks[1]);
  }

  const KxSmilesAttachmentBonds& m_attachments;
  std::vector<int> m_direction;
  std::vector<unsigned char> m_completed;
  std::vector<NbrMark> m_bgn, m_end;
};

}  // namespace

void KxAssignSmilesAtomStereo(const std::vector<KxSmilesChirality>& chirality) {
  std::vector<KxAtomBase*> nbrs;
  for (const KxSmilesChirality& c : chirality) {
    nbrs.clear();
    for (KxIter<KxAtomBase> it(c.atom->GetAtoms()); it; ++it) nbrs.push_back(*it);
    // The value only has meaning with this neighbour order, since swapping two neighbours inverts
    // a centre.
    if (nbrs.size() == 3 || nbrs.size() == 4) c.atom->SetStereo(nbrs, KxStereoTetra, c.value);
  }
}

bool KxAssignSmilesBondStereo(KxMolBase& mol, const std::vector<KxSmilesBondDirection>& directions,
                              const KxSmilesAttachmentBonds& attachments) {
  if (directions.empty() && attachments.empty()) return true;
  CisTransMarks marks(mol, directions, attachments);

  std::vector<unsigned char> marked(mol.GetMaxAtomIdx(), 0), attached(mol.GetMaxAtomIdx(), 0);
  bool anyMarked = false;
  for (const KxSmilesBondDirection& d : directions) {
    if (d.direction == KxSmilesAttachmentMark || marks.Direction(d.bond) == 0) continue;
    marked[d.bond->GetBgnIdx()] = marked[d.bond->GetEndIdx()] = 1;
    anyMarked = true;
  }
  for (const auto& entry : attachments) attached[entry.second.first->GetIdx()] = attached[entry.second.second->GetIdx()] = 1;

  std::vector<KxBondBase*> doubles;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it)
    if ((*it)->GetIntType() == 2) doubles.push_back(*it);
  auto touches = [](const KxBondBase* bond, const std::vector<unsigned char>& atoms) {
    return atoms[bond->GetBgnIdx()] || atoms[bond->GetEndIdx()];
  };

  std::vector<KxBondBase*> first, second;
  for (KxBondBase* bond : doubles) {
    if (!attachments.empty() && touches(bond, attached)) first.push_back(bond);
    if (anyMarked && touches(bond, marked)) second.push_back(bond);
  }
  bool consistent = true;
  // The non-short-circuit &= keeps later bonds being processed after an inconsistent one.
  for (KxBondBase* bond : first) consistent &= marks.Process(bond, true);
  for (KxBondBase* bond : second)
    if (!marks.Completed(bond)) consistent &= marks.Process(bond, false);
  return consistent;
}

}  // namespace KxChem
