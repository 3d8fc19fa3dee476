// Hints printed before a substructure question when the target lacks a preparation that the
// pattern relies on (hybridisation, stereo, the hydrogen form). They never stop the search.
#pragma once

namespace KxChem {

class KxBondBase;
class KxMolBase;

// Hint 4 when the target has no perceived or stored atom stereo but an sp3 chain atom.
void KxWarnTargetAtomStereo(const KxMolBase& target, const char* caller);
// Hint 5 when a target without coordinates has no perceived or stored bond stereo but a double
// bond outside small rings whose stereo is open.
void KxWarnTargetBondStereo(const KxMolBase& target, const char* caller);
// Whether bond's cis/trans arrangement is open: reference neighbours at both ends, and no
// coordinates or a torsion between 30 and 150 degrees.
bool KxBondStereoUndefined(const KxMolBase& mol, const KxBondBase& bond);

}  // namespace KxChem
