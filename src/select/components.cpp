#include "select/components.h"

#include <cstdint>

#include "chem/model/compact_columns.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "select/residue_name_sets.h"
#include "system/base_data.h"
#include "system/entry_prefetch.h"
#include "system/iter_handle.h"
#include "system/tag_registry.h"

namespace KxSel {
namespace {

unsigned ComponentTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Component");
  return tag;
}

unsigned TaggedTag() {
  static const unsigned tag = KxSystem::KxGetTag("KxSel_Tagged");
  return tag;
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The mark holds the stamp of the state it labelled; a mark of another type (or copied from
// another molecule along with its data) is stale like an old stamp.
bool TaggedAt(const KxChem::KxMolBase& mol, uint64_t stamp) {
  const KxSystem::KxBaseData* mark = mol.FindEntry(TaggedTag());
  return mark && mark->GetType() == KxSystem::KxTypeId<uint64_t>() &&
         static_cast<const KxSystem::KxBaseDataT<uint64_t>*>(mark)->GetValue() == stamp;
}

}  // namespace

unsigned GetResidueComponent(const std::string& name) {
  size_t end = name.size();
  while (end > 0 && IsSpace(name[end - 1])) --end;
  size_t begin = 0;
  while (begin < end && IsSpace(name[begin])) ++begin;
  const std::string stripped = name.substr(begin, end - begin);
  if (WaterResidueNames.count(stripped)) return ComponentWater;
  if (ProteinResidueNames.count(stripped)) return ComponentProtein;
  if (NucleicResidueNames.count(stripped)) return ComponentNucleic;
  if (CofactorResidueNames.count(stripped)) return ComponentCofactor;
  if (SolventResidueNames.count(stripped)) return ComponentSolvent;
  return ComponentLigand;
}

std::vector<KxChem::KxAtomBase*> AtomList(const KxChem::KxMolBase& mol) {
  std::vector<KxChem::KxAtomBase*> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxSystem::KxIter<KxChem::KxAtomBase> it(mol.GetAtoms()); it; ++it) atoms.push_back(*it);
  return atoms;
}

bool IsLabelled(const KxChem::KxMolBase& mol) { return TaggedAt(mol, mol.GetChangeStamp()); }

// Atoms of one residue follow one another: a name equal to the previous atom's keeps its code.
void TagComponents(KxChem::KxMolBase& mol) {
  const uint64_t stamp = mol.GetChangeStamp();
  if (TaggedAt(mol, stamp)) return;
  std::string previous;
  bool first = true;
  unsigned code = 0;
  KxSystem::KxForEachPrefetched(AtomList(mol), [&](KxChem::KxAtomBase* atom) {
    const std::string& name = KxChem::KxAtomGetResidue(*atom).GetName();
    if (first || previous != name) {
      code = GetResidueComponent(name);
      previous = name;
      first = false;
    }
    atom->SetData<unsigned>(ComponentTag(), code);
  });
  MarkLabelled(mol);
}

namespace {

void StoreLabels(KxChem::KxMolBase& mol, const std::vector<uint8_t>& codes) {
  const unsigned tag = ComponentTag();
  KxSystem::KxForEachPrefetched(AtomList(mol), [&](KxChem::KxAtomBase* atom) {
    const unsigned i = atom->GetIdx();
    atom->SetData<unsigned>(tag, i < codes.size() ? codes[i] : 0u);
  });
}

// Appending touches only the atom, the head of its entry list and the place of the new entry,
// so only those are fetched ahead; fetching the atom's other entries, as lookups need, would
// more than double the memory traffic. Atoms read alike hold entries alike, so the place is
// fetched where the previous atom's went, together with the head, instead of waiting for the
// head to tell it.
void AppendLabels(KxChem::KxMolBase& mol, const std::vector<uint8_t>& codes,
                  const KxChem::KxAtomOrder& order) {
  using Label = KxSystem::KxBaseDataT<unsigned>;
  const unsigned tag = ComponentTag();
  const std::vector<KxChem::KxAtomBase*> atoms = AtomList(mol);
  const size_t n = atoms.size();
  if (order.size() != n) return StoreLabels(mol, codes);  // not the order of these atoms
  constexpr size_t kAtomAhead = 32, kListAhead = 16;
  ptrdiff_t placeOffset = 0;  // of the previous atom's new entry from the start of its list
  for (size_t k = 0; k < n; ++k) {
    if (k + kAtomAhead < n) __builtin_prefetch(static_cast<const KxSystem::KxBase*>(atoms[k + kAtomAhead]));
    if (k + kListAhead < n)
      if (const KxSystem::KxBaseImpl* ahead = static_cast<const KxSystem::KxBase*>(atoms[k + kListAhead])->HeldList()) {
        __builtin_prefetch(ahead, 1);
        __builtin_prefetch(reinterpret_cast<const char*>(ahead) + placeOffset, 1);
      }
    KxChem::KxAtomBase* atom = atoms[k];
    const uint32_t i = order[k];
    const KxSystem::KxBaseImpl* list = static_cast<const KxSystem::KxBase*>(atom)->HeldList();
    if (list)
      if (const void* place = list->NextPlace(sizeof(Label), alignof(Label)))
        placeOffset = static_cast<const char*>(place) - reinterpret_cast<const char*>(list);
    atom->AddData<unsigned>(tag, i < codes.size() ? codes[i] : 0u);
  }
}

}  // namespace

void StoreComponents(KxChem::KxMolBase& mol, const std::vector<uint8_t>& codes) {
  StoreLabels(mol, codes);
  MarkLabelled(mol);
}

void DeferComponents(KxChem::KxMolBase& mol, std::vector<uint8_t> codes,
                     std::shared_ptr<const KxChem::KxAtomOrder> order) {
  KxChem::KxMolBase* target = &mol;
  auto write = [target, codes = std::move(codes), order = std::move(order)] { AppendLabels(*target, codes, *order); };
  if (!mol.DeferAtomDataWrite(write)) write();
  MarkLabelled(mol);
}

void MarkLabelled(KxChem::KxMolBase& mol) {
  mol.DeleteData(TaggedTag());
  mol.SetData<uint64_t>(TaggedTag(), mol.GetChangeStamp());
}

unsigned GetComponent(const KxChem::KxAtomBase& atom) {
  return atom.GetData<unsigned>(ComponentTag());
}

bool HasComponent(const KxChem::KxAtomBase& atom, unsigned bits) {
  return (GetComponent(atom) & bits) != 0;
}

}  // namespace KxSel
