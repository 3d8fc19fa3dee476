// Which per-atom attributes a molecule holds, for the records that are written only
// when some element holds one: surveyed in one walk per molecule for all of them.
#pragma once

namespace KxChem {
class KxMolBase;
}

namespace KxSystem {

// Attributes some atom holds.
enum KxAtomAttribute : unsigned {
  kKxAtomNames = 1,
  kKxAtomTypes = 2,
  kKxAtomIntTypes = 4,
  kKxAtomPartialCharges = 8,
  kKxAtomRadii = 16,
  kKxAtomResidues = 32,
};

// True when some atom of mol holds the attribute: a non-empty name or type text, a non-zero
// integer type, charge or radius (a NaN counts as zero), a residue. While a
// KxMolWriteSurveyScope for mol is alive on this thread, the first question walks the atoms once
// for every attribute and later ones are answered from that; otherwise each question walks anew.
bool KxMolAtomsHold(const KxChem::KxMolBase& mol, KxAtomAttribute attribute);

// The span of one molecule's record write, in which the molecule does not change. Scopes nest
// (a molecule held in another's generic data is written inside it) and live on the stack of the
// thread that writes.
class KxMolWriteSurveyScope {
 public:
  explicit KxMolWriteSurveyScope(const KxChem::KxMolBase& mol);
  ~KxMolWriteSurveyScope();
  KxMolWriteSurveyScope(const KxMolWriteSurveyScope&) = delete;
  KxMolWriteSurveyScope& operator=(const KxMolWriteSurveyScope&) = delete;

 private:
  friend struct KxMolWriteSurveyAccess;
  const KxChem::KxMolBase* m_mol;
  KxMolWriteSurveyScope* m_outer;
  bool m_surveyed = false;
  unsigned m_atoms = 0;
};

}  // namespace KxSystem
