// Outcome codes of the wedge and hash marks around a stereocentre, by its number of bonds.
#pragma once

namespace KxChem {

// Marks as seen from the centre, neighbours in clockwise order: 0 none, 1 hash, 2 wedge.
// Codes: 0 no stereo, 1 and 2 stereo, 3 and 4 stereo with a correction report, 5 invalid.
unsigned KxMDLDegree3MarkCode(unsigned m0, unsigned m1, unsigned m2);
unsigned KxMDLDegree4MarkCode(unsigned m0, unsigned m1, unsigned m2, unsigned m3);

}  // namespace KxChem
