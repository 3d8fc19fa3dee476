/*
 * Classifies atoms and bonds from residue records, name indices and elements. Each bond predicate
 * first rejects a bond with a missing end, because the later tests dereference both atoms. The
 * peptide and disulfide tests also demand a stored record on both ends, whereas the intra-residue
 * test accepts the default one.
 */
#include "chem/perception/residue_bond_predicates.h"

#include "chem/model/atom_base.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"

namespace KxChem {
namespace {

constexpr unsigned kAtomN = 1;   // " N  "
constexpr unsigned kAtomC = 3;   // " C  "
constexpr unsigned kAtomSG = 8;  // " SG "
constexpr unsigned kResCys = 5;
constexpr unsigned kResAce = 71;
constexpr unsigned kResNme = 125;

// Name and element must agree: an atom named " N  " that is not nitrogen is turned down before its
// name index is looked up.
bool IsBackbone(const KxAtomBase& atom, unsigned nameIndex) {
  if (nameIndex == kAtomN && !atom.IsNitrogen()) return false;
  if (nameIndex == kAtomC && !atom.IsCarbon()) return false;
  return KxGetPDBAtomIndex(atom) == nameIndex;
}

// The caps are not amino acids by index, so without letting them through here the
// includeCaps switch could never accept an ACE-X or X-NME bond.
bool IsPeptideResidue(unsigned residueIndex, bool includeCaps) {
  if (residueIndex == kResAce || residueIndex == kResNme) return includeCaps;
  return KxIsAminoAcidIndex(residueIndex);
}

}  // namespace

bool KxAtomIsInResidue::operator()(const KxAtomBase& atom) const {
  // Without the first test a bare atom would be compared through the default record and could
  // match a held default residue.
  return KxHasResidue(atom) && KxSameResidue(KxAtomGetResidue(atom), m_residue);
}

bool KxIsIntraResidueBond::operator()(const KxBondBase& bond) const {
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  return bgn && end && KxAtomsInSameResidue(*bgn, *end);
}

bool KxIsAmideBond::operator()(const KxBondBase& bond) const {
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end || !KxHasResidue(*bgn) || !KxHasResidue(*end)) return false;
  const unsigned rb = KxGetResidueIndex(*bgn);
  const unsigned re = KxGetResidueIndex(*end);
  if (!IsPeptideResidue(rb, m_includeCaps) || !IsPeptideResidue(re, m_includeCaps)) return false;
  // Either end of the bond may be the nitrogen, so both assignments are tried.
  return (IsBackbone(*bgn, kAtomN) && IsBackbone(*end, kAtomC)) ||
         (IsBackbone(*bgn, kAtomC) && IsBackbone(*end, kAtomN));
}

bool KxIsDisulfideBridgeBond::operator()(const KxBondBase& bond) const {
  const KxAtomBase* bgn = bond.GetBgn();
  const KxAtomBase* end = bond.GetEnd();
  if (!bgn || !end || !bgn->IsSulfur() || !end->IsSulfur()) return false;
  if (KxGetPDBAtomIndex(*bgn) != kAtomSG || KxGetPDBAtomIndex(*end) != kAtomSG) return false;
  if (!KxHasResidue(*bgn) || !KxHasResidue(*end)) return false;
  // Comparing with the one CYS index is what keeps variants such as CYX out.
  return KxGetResidueIndex(*bgn) == kResCys && KxGetResidueIndex(*end) == kResCys;
}

}  // namespace KxChem
