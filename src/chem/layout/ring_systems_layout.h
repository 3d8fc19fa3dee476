// The ring-system step of a 2D part layout: every ring system that a macrocycle outline, the
// ring dictionary or a template can draw gets its ring angle slots, ring bond lengths and
// substituent directions from those coordinates; the others are left for the polygon step.
#pragma once

#include <cstdint>
#include <string>

#include "chem/layout/layout2d_tables.h"
#include "chem/layout/ring_template_table.h"

namespace KxChem {

class KxMolBase;

// Lays out each ring system of mol on a copy: the macrocycle layout first when
// allowMacrocycles is set and the system holds a ring of 9 or more atoms, then the ring
// dictionary when it is loaded, then the template table. Atoms of a drawn system are marked
// placed. The preferred drawn system (a heteroatom, then nitrogen, more rings, more atoms; the
// earlier on a tie) gives the root and the unit direction to its first ring neighbour; without
// one they stay as given. A system whose every atom has a non-zero mask byte (mask by atom
// index, may be null) is skipped. macrocycleFailed is set to 1 when a macrocycle layout was
// tried and failed. Map indices are changed during the call and restored.
void KxLayout2DRingSystems(KxMolBase& mol, KxLayout2DTables& t, unsigned& rootAtom, double& rootDx, double& rootDy,
                           const std::uint8_t* mask, bool allowMacrocycles, std::uint8_t& macrocycleFailed,
                           const KxRingTemplateTable& table = KxBuiltinRingTemplates());

// The two steroid skeletons whose fusion atoms get extra substituent directions.
constexpr const char* KxSteroidKey = "C1CCC2C(C1)CCC3C2CCC4C3CCC4";
constexpr const char* KxSteroidBridgedKey = "C1CC2CC3CCCC45C3CCCC4CC(C52)C1";

}  // namespace KxChem
