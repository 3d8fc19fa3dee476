// Tetrahedral atom stereo from the wedge and hash marks of a drawing, with the checks that find
// and, on request, redraw contradictory or suspicious marks.
#pragma once

#include <vector>

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Every begin atom of a wedge or hash (unless it has stereo already and correct is off) gets
// the stereo its marks and 2D coordinates give: three or four bonds by the mark tables, other
// degrees lose their stereo. With correct, rings are perceived first and centres whose drawing
// is suspicious or was corrected get their marks redrawn. Marks atom stereo perceived; true.
bool KxMDLAtomStereoFromBondStereo(KxMolBase& mol, bool correct);

// Whether the one marked neighbour of three (exactly one mark non-zero) lies inside the angle
// of the two others, judged in the x, y plane with four-decimal rounding. False, with a warning,
// for a coordinate that is not finite.
bool KxMDLAcuteBisectorTest(const KxMolBase& mol, const KxAtomBase& centre, const std::vector<KxAtomBase*>& nbrs,
                            const std::vector<unsigned>& marks);

// A centre of four with one mark: when the angles from the marked neighbour to the neighbours
// before and after it (cyclically) sum to less than limit (radians), code 3 becomes 1 and
// code 4 becomes 2; otherwise, and for other codes, the code is answered unchanged.
unsigned KxMDLWideAngleTest(const KxAtomBase& centre, unsigned code, const unsigned* marks, KxAtomBase* const* nbrs,
                            double limit);

// The warning of a table code for the atom: 1 or 2 "Investigating stereomark changes", 3 or 4
// "Stereochemistry corrected", 5 "Invalid stereochemistry specified"; nothing for others.
void KxMDLReportStereoCheck(const KxAtomBase& atom, unsigned code);

// 181 degrees: a wider span around a single mark of a four-bond centre is reported as corrected.
constexpr double KxMDLWideAngleLimit = 3.159045946109736;

}  // namespace KxChem
