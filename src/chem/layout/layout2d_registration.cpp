// The layout sits above perception: it enters itself as the hook that the stereo layout and the
// write preparation call.
#include "chem/layout/generate_2d_coordinates.h"
#include "chem/perception/stereo_depiction.h"

namespace KxChem {
namespace {

const bool kLayout2DRegistered = (KxRegisterGenerate2DCoordinates(&KxGenerate2DCoordinates), true);

}  // namespace
}  // namespace KxChem
