// What writing the conformers of a multi-conformer molecule one by one changes on the molecule,
// saved before the first and put back after the last.
#pragma once

#include <string>

namespace KxChem {

class KxConfBase;
class KxMCMolBase;

// Saves on construction: the molecule's comment, its own title, its active conformer and the
// active conformer's MDL chiral flag (a tri-state: -1 when that conformer carries no MDL parity
// data). The dispatch restores at a point of its own choosing (after the last conformer, before
// restoring SD data or flavours); the destructor restores only a write that a failed allocation
// ended after a Prepare and before that point.
class KxMCMolWriteState {
 public:
  explicit KxMCMolWriteState(KxMCMolBase& mol);
  ~KxMCMolWriteState();
  KxMCMolWriteState(const KxMCMolWriteState&) = delete;
  KxMCMolWriteState& operator=(const KxMCMolWriteState&) = delete;

  // Presents the conformer as the molecule to write: the molecule's own title back, the
  // conformer active, its comment and (when it has one) its title on the molecule, and its MDL
  // chiral flag, or no MDL parity data when the conformer carries none.
  void Prepare(KxConfBase& conf);
  // Comment, own title and active conformer back, and the chiral flag when one was saved.
  void Restore();

 private:
  KxMCMolBase& m_mol;
  std::string m_comment;
  std::string m_title;
  KxConfBase* m_active;
  int m_chiralFlag;
  bool m_prepared = false;  // since the last Restore
};

}  // namespace KxChem
