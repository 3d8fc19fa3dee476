/*
 * Builds one amino-acid residue in a molecule from constant tables of atoms, bonds and stereo
 * centres. Table rows name atoms by position within the template, so the atoms are created first
 * and kept in a local array that the bond and stereo steps index. Position 0 is the backbone
 * nitrogen and position 2 the carbonyl carbon: the first is linked to the previous residue, the
 * second is returned so that calls can be chained. The caller's serial counter runs on from call
 * to call.
 */
#include "chem/perception/template_residue.h"

#include "chem/model/atom_base.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_template_table.h"
#include "system/error_handler.h"

#include <vector>

namespace KxChem {

namespace {

// The record is taken by value, so numbering it leaves the caller's residue unchanged; serial ends
// one past the last number used.
void StoreRecord(KxAtomBase& atom, KxResidue record, unsigned& serial) {
  record.SetSerialNumber(static_cast<int>(serial++));
  KxAtomSetResidue(atom, record);
}

}  // namespace

KxAtomBase* KxBuildTemplateResidue(KxMolBase& mol, KxAtomBase* previousCarbon,
                                   unsigned templateIndex, const KxResidue& residue,
                                   unsigned& serial, bool chargeN, bool addOXT) {
  if (templateIndex >= kKxTemplateResidueCount) {
    KxSystem::KxWarning("KxBuildTemplateResidue: no template residue %u", templateIndex);
    return nullptr;
  }
  const KxTemplateResidue& t = kKxTemplateResidues[templateIndex];
  std::vector<KxAtomBase*> atoms(t.atomCount);
  for (unsigned i = 0; i < t.atomCount; ++i) {
    const KxTemplateAtomRow& row = kKxTemplateAtoms[t.firstAtom + i];
    KxAtomBase* atom = mol.NewAtom(row.atomicNum);
    unsigned hcount = row.implicitH;
    // Row counts suit a nitrogen inside a chain, so the first residue needs one more: glycine goes
    // from 1 to 2.
    if (i == 0 && !previousCarbon) ++hcount;
    if (hcount) atom->SetImplicitHCount(hcount);
    if (row.formalCharge) atom->SetFormalCharge(row.formalCharge);
    atom->SetName(row.name);
    StoreRecord(*atom, residue, serial);
    atoms[i] = atom;
  }
  for (unsigned i = 0; i < t.bondCount; ++i) {
    const KxTemplateBondRow& row = kKxTemplateBonds[t.firstBond + i];
    mol.NewBond(atoms[row.begin], atoms[row.end], row.order);
  }
  // Each centre is left-handed for the neighbour order of its row, so swapping two neighbours in a
  // row inverts it.
  for (unsigned i = 0; i < t.chiralCount; ++i) {
    const KxTemplateChiralRow& row = kKxTemplateChirals[t.firstChiral + i];
    KxAtomBase* centre = atoms[row.centre];
    centre->SetChiral(true);
    centre->SetStereo({atoms[row.nbr1], atoms[row.nbr2], atoms[row.nbr3]}, KxStereoTetra,
                      KxStereoLeft);
  }
  KxAtomBase* n = atoms[0];
  // A previous carbon takes precedence and chargeN is then ignored. At a chain start the counts
  // add up: 1 + 1 + 1 = 3 for most residues, 0 + 1 + 1 = 2 for proline.
  if (previousCarbon) {
    mol.NewBond(previousCarbon, n, 1);
  } else if (chargeN) {
    n->SetFormalCharge(1);
    n->SetImplicitHCount(n->GetImplicitHCount() + 1);
  }
  // Made last, so OXT takes the serial number after the template atoms and leaves their positions
  // unchanged.
  if (addOXT) {
    KxAtomBase* oxt = mol.NewAtom(8);
    oxt->SetFormalCharge(-1);
    oxt->SetName(" OXT");
    StoreRecord(*oxt, residue, serial);
    mol.NewBond(atoms[2], oxt, 1);
  }
  return atoms[2];
}

}  // namespace KxChem
