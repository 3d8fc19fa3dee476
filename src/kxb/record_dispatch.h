// Reading one KXB record into an object and writing one object, through a handler's functors.
#pragma once

#include "kxb/kxb_return.h"

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxSystem {

class KxBinaryIOHandler;

// Reads one record: its tag (failure, or the empty name with code 0: 6), its length (0: 8 at
// the end of input, else 9), then hands the payload to the handler's first reader with the
// record's name and T's type id and returns its status unchanged. A record no reader takes is
// kept on the object when T is a KxBase (molecules, containers, headers, grids) and dropped
// otherwise (bit vectors, screens); either way 0, or 9 when its payload is cut short.
//
// Records nest by readers calling this again; the nesting is counted per thread, and a record
// deeper than 64 levels gives 4 with "KxBinary records nested deeper than 64 levels", so that
// no input drives the reading deeper than that.
template <class T>
KXBReturn KxBinaryReadRecord(KxPlatform::kxistream& in, T& object, const KxBinaryIOHandler& handler);

// Writes the object with the handler's first writer for T and gives its result; with none,
// the default writer runs (nothing written, true).
template <class T>
bool KxWriteKXBObject(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler);

}  // namespace KxSystem
