// Tag ids of the rotor offset data of multi-conformer molecules: the reference conformers
// ("KxMCMolRotorCart", on the molecule), the rotor marks ("__rotorTag__", on bonds) and the
// per-conformer offsets ("KxConfTorsion"). Each id is looked up once per process.
#pragma once

namespace KxSystem {

unsigned KxGetConfTorsionTag();
unsigned KxGetRotorCartTag();
unsigned KxGetRotorTag();
// "__rotorTag__" itself, for the rotor records.
const char* KxGetRotorTagName();

}  // namespace KxSystem
