#include "python/kxchem/kxchem_types.h"

#include "chem/model/default_mol.h"

namespace KxPython {

namespace {

KxPyTypeRecord g_atom = {"_p_KxChem__KxAtomBase", "KxChem::KxAtomBase *", nullptr, nullptr,
                         nullptr, 0};
KxPyTypeRecord g_bond = {"_p_KxChem__KxBondBase", "KxChem::KxBondBase *", nullptr, nullptr,
                         nullptr, 0};
KxPyTypeRecord g_defaultMol = {"_p_KxChem__KxDefaultMol", "KxChem::KxDefaultMol *", nullptr,
                               nullptr, nullptr, 0};
KxPyTypeRecord g_mol = {"_p_KxChem__KxMolBase", "KxChem::KxMolBase *", nullptr, nullptr, nullptr,
                        0};

void* DefaultMolToMol(void* ptr, int*) {
  return static_cast<KxChem::KxMolBase*>(static_cast<KxChem::KxDefaultMol*>(ptr));
}

// A default molecule is accepted wherever a molecule is, in every module of the ring.
KxPyCast g_molCasts[] = {{&g_defaultMol, DefaultMolToMol, nullptr, nullptr},
                         {nullptr, nullptr, nullptr, nullptr}};

// By name order, as the table lookups bisect.
KxPyTypeRecord* g_initial[] = {&g_atom, &g_bond, &g_defaultMol, &g_mol};
KxPyCast* g_castInitial[] = {nullptr, nullptr, nullptr, g_molCasts};
constexpr size_t kCount = sizeof(g_initial) / sizeof(g_initial[0]);
KxPyTypeRecord* g_inUse[kCount] = {};

KxPyTypeTable g_table = {g_inUse, kCount, nullptr, g_initial, g_castInitial, nullptr};

KxPyTypeRecord* InUse(size_t i) { return g_inUse[i] ? g_inUse[i] : g_initial[i]; }

}  // namespace

KxPyTypeRecord* KxChemAtomType() { return InUse(0); }
KxPyTypeRecord* KxChemBondType() { return InUse(1); }
KxPyTypeRecord* KxChemDefaultMolType() { return InUse(2); }
KxPyTypeRecord* KxChemMolType() { return InUse(3); }

KxPyTypeTable* KxChemTypeTable() { return &g_table; }

}  // namespace KxPython
