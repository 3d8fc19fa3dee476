// The "KxGridBase" record: a grid's geometry (dimensions, mid point, spacing, title, and which
// of them are set) inside the grid records of KXB.
#pragma once

namespace KxPlatform {
class kxostream;
}

namespace KxSystem {

class KxGridBase;

// Appends one whole record: the tag, the payload's length (32-bit form), then the marks 01 3F,
// the flags (bits 0 to 2 the x, y, z mids set, 3 the spacing set, 4 a title), the three
// dimensions, the three mids and the spacing, all of them whatever the flags say, and the
// title's length (64-bit form) and bytes. A title too long for the 32-bit length writes nothing
// and gives false; otherwise true, also when out has failed (which its state shows).
bool KxWriteGridBaseKXB(KxPlatform::kxostream& out, const KxGridBase& grid);

}  // namespace KxSystem
