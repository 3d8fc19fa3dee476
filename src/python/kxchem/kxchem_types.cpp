/*
 * Defines the module's type records and the table that offers them to the shared type ring. Each
 * accessor goes through InUse, which prefers the record in g_inUse and falls back to the local one
 * while that slot is null. Callers should therefore ask the accessor each time, since the answer
 * can change once the table is joined.
 */
#include "python/kxchem/kxchem_types.h"

#include "chem/model/mol_handles.h"

namespace KxPython {

namespace {

KxPyTypeRecord g_atom = {"_p_KxChem__KxAtomBase", "KxChem::KxAtomBase *", nullptr, nullptr,
                         nullptr, 0};
KxPyTypeRecord g_set = {"_p_KxChem__KxAtomBondSet", "KxChem::KxAtomBondSet *", nullptr, nullptr,
                        nullptr, 0};
KxPyTypeRecord g_bond = {"_p_KxChem__KxBondBase", "KxChem::KxBondBase *", nullptr, nullptr,
                         nullptr, 0};
KxPyTypeRecord g_graphMol = {"_p_KxChem__KxGraphMol", "KxChem::KxGraphMol *", nullptr, nullptr,
                             nullptr, 0};
KxPyTypeRecord g_mol = {"_p_KxChem__KxMolBase", "KxChem::KxMolBase *", nullptr, nullptr, nullptr,
                        0};
KxPyTypeRecord g_residue = {"_p_KxChem__KxResidue", "KxChem::KxResidue *", nullptr, nullptr,
                            nullptr, 0};
// Lowercase k sorts after uppercase K, so the two stream records come last in the name order of
// g_initial.
KxPyTypeRecord g_molIStream = {"_p_KxChem__kxmolistream", "KxChem::kxmolistream *", nullptr,
                               nullptr, nullptr, 0};
KxPyTypeRecord g_molOStream = {"_p_KxChem__kxmolostream", "KxChem::kxmolostream *", nullptr,
                               nullptr, nullptr, 0};

// A molecule handle is accepted wherever a molecule is, in every module of the ring, as the
// molecule it owns.
void* GraphMolToMol(void* ptr, int*) { return static_cast<KxChem::KxGraphMol*>(ptr)->Get(); }

// The list belongs to the target type, KxMolBase, and each row names a source type with its
// conversion. The null row ends it.
KxPyCast g_molCasts[] = {{&g_graphMol, GraphMolToMol, nullptr, nullptr},
                         {nullptr, nullptr, nullptr, nullptr}};

// By name order, as the table lookups bisect.
KxPyTypeRecord* g_initial[] = {&g_atom, &g_set,     &g_bond,       &g_graphMol,
                               &g_mol,  &g_residue, &g_molIStream, &g_molOStream};
// Runs parallel to g_initial: slot 4 is g_mol, the one type here with a cast list. A record
// inserted before it must shift this entry too.
KxPyCast* g_castInitial[] = {nullptr, nullptr, nullptr, nullptr, g_molCasts, nullptr, nullptr, nullptr};
constexpr size_t kCount = sizeof(g_initial) / sizeof(g_initial[0]);
// Starts as all null and is written only through g_table.
KxPyTypeRecord* g_inUse[kCount] = {};

KxPyTypeTable g_table = {g_inUse, kCount, nullptr, g_initial, g_castInitial, nullptr};

KxPyTypeRecord* InUse(size_t i) { return g_inUse[i] ? g_inUse[i] : g_initial[i]; }

}  // namespace

// The numbers in these accessors are positions in g_initial, so a change of order there must be
// repeated here.
KxPyTypeRecord* KxChemAtomType() { return InUse(0); }
KxPyTypeRecord* KxChemAtomBondSetType() { return InUse(1); }
KxPyTypeRecord* KxChemBondType() { return InUse(2); }
KxPyTypeRecord* KxChemGraphMolType() { return InUse(3); }
KxPyTypeRecord* KxChemMolType() { return InUse(4); }
KxPyTypeRecord* KxChemResidueType() { return InUse(5); }
KxPyTypeRecord* KxChemMolIStreamType() { return InUse(6); }
KxPyTypeRecord* KxChemMolOStreamType() { return InUse(7); }

KxPyTypeTable* KxChemTypeTable() { return &g_table; }

}  // namespace KxPython
