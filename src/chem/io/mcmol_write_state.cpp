/*
 * Lends each conformer's comment, title and chiral flag to the molecule for writing, then puts the
 * saved ones back. Prepare may run once per conformer, with one Restore after the last.
 */
#include "chem/io/mcmol_write_state.h"

#include <new>

#include "chem/model/comments.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/mdl_parity.h"

namespace KxChem {

KxMCMolWriteState::KxMCMolWriteState(KxMCMolBase& mol)
    : m_mol(mol),
      m_comment(KxGetMolComment(mol)),
      m_title(mol.GetMCMolTitle()),
      m_active(mol.GetActive()),
      m_chiralFlag(-1) {
  if (m_active && KxHasMDLParity(*m_active)) m_chiralFlag = KxGetMCMolMDLChiralFlag(mol) ? 1 : 0;
}

KxMCMolWriteState::~KxMCMolWriteState() {
  if (!m_prepared) return;
  try {
    Restore();
  } catch (const std::bad_alloc&) {
    // The molecule keeps the conformer's comment and title: a destructor must not throw.
  }
}

void KxMCMolWriteState::Prepare(KxConfBase& conf) {
  // Set before the first change, so a Prepare that throws halfway is still undone by the
  // destructor.
  m_prepared = true;
  // Otherwise a conformer without a title would be written under the previous one's.
  m_mol.SetTitle(m_title);
  m_mol.SetActive(&conf);
  KxSetMolComment(m_mol, KxGetMolComment(conf));
  if (conf.HasTitle()) m_mol.SetTitle(conf.GetTitle());
  if (KxHasMDLParity(conf))
    KxSetMDLParity(m_mol, KxGetMDLChiralFlag(conf));
  else
    KxClearMDLParity(m_mol);
}

void KxMCMolWriteState::Restore() {
  KxSetMolComment(m_mol, m_comment);
  m_mol.SetTitle(m_title);
  if (m_active) m_mol.SetActive(m_active);
  if (m_chiralFlag != -1) KxSetMCMolMDLParity(m_mol, m_chiralFlag == 1);
  m_prepared = false;
}

}  // namespace KxChem
