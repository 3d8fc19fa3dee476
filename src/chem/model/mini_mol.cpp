/*
 * Stores a small molecule either as arrays of pointers to separate atoms and bonds, which can be
 * edited, or as compact value arrays, which refuse additions and deletions; one flag bit selects
 * the mode. Deletion only marks a record, so indices hold until Sweep or Compress renumbers them.
 * Compress and UnCompress build new records, move groups over while the old records still exist,
 * then release the old storage. Coordinates, energy and dimension live in tagged bags of generic
 * data, with three floats per atom slot. CopyFrom rebuilds a molecule of another class through
 * maps from source index to new record.
 */
#include "chem/model/mini_mol.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

#include "chem/model/chem_predicates.h"
#include "chem/model/group_list.h"
#include "chem/model/group_predicates.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_factory.h"
#include "chem/model/perception_flags.h"
#include "system/empty_iter.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/pred_iters.h"
#include "system/predicates.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxBaseDataTPtr;
using KxSystem::KxIter;

namespace {

// The smallest step, in records, by which Grown enlarges a pointer array.
constexpr unsigned kStorageStep = 64;
// Perception results dropped whenever coordinates are set or cleared, because stereo found from
// the old geometry may no longer hold.
constexpr unsigned kCoordBits = KxPerceivedAtomStereo | KxPerceivedBondStereo;

// The name is looked up on the first call and the number kept, because coordinate access asks for
// these tags once per atom. A static inside the function also avoids depending on initialisation
// order between source files.
unsigned ContainerTag() {
  static const unsigned tag = KxSystem::KxGetTag("MiniMolTagDataTag");
  return tag;
}

unsigned CoordsTag() {
  static const unsigned tag = KxSystem::KxGetTag("MiniMolAtomCoordsTag");
  return tag;
}

unsigned EnergyTag() {
  static const unsigned tag = KxSystem::KxGetTag("MiniMolEnergyTag");
  return tag;
}

unsigned DimensionTag() {
  static const unsigned tag = KxSystem::KxGetTag("MiniMolDimensionTag");
  return tag;
}

// The bags under the container tag in entry order, without allocating: coordinate reads go
// through here once per atom. Visit returns false to stop.
template <class Visit>
void VisitBags(const KxBase& obj, unsigned containerTag, Visit visit) {
  const KxSystem::KxBaseImpl* impl = obj.GetImpl();
  if (!impl) return;
  for (KxBaseData* entry : impl->GetEntries())
    if (entry->GetTag() == containerTag)
      if (KxTagData* bag = KxSystem::KxDataValue<KxTagData>(entry, false))
        if (!visit(*bag)) return;
}

// Visits every bag without stopping, so the last match wins; null when the object has none.
KxTagData* LastBag(const KxBase& obj) {
  KxTagData* last = nullptr;
  VisitBags(obj, ContainerTag(), [&last](KxTagData& bag) {
    last = &bag;
    return true;
  });
  return last;
}

// The visitor returns false as soon as a bag holds the name, which ends the walk there.
KxTagData* FirstBagHolding(const KxBase& obj, unsigned nameTag) {
  KxTagData* found = nullptr;
  VisitBags(obj, ContainerTag(), [&found, nameTag](KxTagData& bag) {
    if (bag.HasData(nameTag)) found = &bag;
    return found == nullptr;
  });
  return found;
}

// Null means either no entry of that name or an entry of another type; StoreFloatArray tells the
// two apart with HasData.
KxBaseDataTPtr<float*>* FloatArray(const KxTagData& bag, unsigned nameTag) {
  KxBaseData* entry = bag.FindEntry(nameTag);
  return entry ? dynamic_cast<KxBaseDataTPtr<float*>*>(entry) : nullptr;
}

// Stores an owned copy of the floats as the bag's only entry of the name; an entry of another
// type there is a type mismatch.
bool StoreFloatArray(KxTagData& bag, unsigned nameTag, const float* values, unsigned count) {
  if (bag.HasData(nameTag) && !FloatArray(bag, nameTag)) return KxSystem::KxWarnDataTypeMismatch();
  // The old entry goes before the new copy is made, so values must not point into it.
  // CompactCoords therefore packs into a vector of its own.
  bag.DeleteData(nameTag);
  bag.AddData<float>(nameTag, values, count);
  return true;
}

// The value-storing rule of the tag data: the first bag holding the name, else the last bag,
// else a new bag; bags passed over are merged into one afterwards.
template <class Store>
bool StoreInBags(KxBase& obj, unsigned nameTag, unsigned containerTag, Store store) {
  // The bags are collected before anything is stored, so the entry list is not changed while it is
  // being walked.
  std::vector<KxTagData*> bags;
  VisitBags(obj, containerTag, [&bags](KxTagData& bag) {
    bags.push_back(&bag);
    return true;
  });
  // Counts the bags in front of the one holding the name; it equals the number of bags when none
  // holds it.
  size_t passed = 0;
  while (passed < bags.size() && !bags[passed]->HasData(nameTag)) ++passed;
  bool ok;
  if (passed < bags.size()) {
    ok = store(*bags[passed]);
  } else if (!bags.empty()) {
    ok = store(*bags.back());
  } else {
    KxTagData bag;
    ok = store(bag);
    obj.AddData<KxTagData>(containerTag, bag);
  }
  // With the name only in the third bag, passed is 2: the value goes there and the bags are
  // merged. With the name in the second, passed is 1 and they stay separate.
  if (passed >= 2) KxMergeTagData(obj, containerTag);
  return ok;
}

template <class T>
void ToFloats(const T* xyz, size_t n, std::vector<float>& out) {
  // Here n counts numbers, not atoms, so callers pass three per atom. Double and long double
  // values are narrowed.
  out.resize(n);
  for (size_t i = 0; i < n; ++i) out[i] = static_cast<float>(xyz[i]);
}

// Every live record of a store in slot order, with its position among the live ones.
template <class E, class Visit>
void VisitLive(const std::vector<E*>& records, Visit visit) {
  // With slot 1 of three deleted, visit gets (slot 0, pos 0) and (slot 2, pos 1). Compress uses
  // these pairs as old and new indices.
  unsigned pos = 0;
  for (size_t i = 0; i < records.size(); ++i)
    if (!records[i]->IsDeleted()) visit(records[i], unsigned(i), pos++);
}

// The four forms below serve atoms (E = KxMiniAtom) and bonds (E = KxMiniBond) alike; exactly
// one of the two stores is used, by the molecule's mode.
template <class E>
unsigned SlotCount(const KxMiniStorage<E>* values, const KxMiniStorage<E*>* pointers) {
  // Deleted records still occupy a slot and are counted, so this is the bound for indices and for
  // the coordinate array.
  return values ? unsigned(values->records.size()) : pointers ? unsigned(pointers->records.size()) : 0u;
}

template <class E>
unsigned LiveCount(const KxMiniStorage<E>* values, const KxMiniStorage<E*>* pointers) {
  // Value arrays have no deleted records, because Compress skips them and deletion is refused in
  // that mode. For pointers, 10 slots with 3 deleted give 7.
  return values ? unsigned(values->records.size()) : pointers ? unsigned(pointers->records.size()) - pointers->deleted : 0u;
}

// The record at the item's index when that record is the item.
template <class E, class Item>
E* HeldRecord(KxMiniStorage<E>* values, KxMiniStorage<E*>* pointers, const Item* item) {
  // An index alone proves nothing, as an atom of another molecule may carry the same one; the
  // address at that index must match too. A record marked deleted still passes until Sweep, so
  // callers test IsDeleted separately.
  if (!item) return nullptr;
  const size_t idx = item->GetIdx();
  if (values) return idx < values->records.size() && &values->records[idx] == item ? &values->records[idx] : nullptr;
  if (pointers) return idx < pointers->records.size() && pointers->records[idx] == item ? pointers->records[idx] : nullptr;
  return nullptr;
}

template <class T, class E>
KxIterBase<T>* RecordIter(KxMiniStorage<E>* values, KxMiniStorage<E*>* pointers) {
  // The caller takes over the new iterator. A molecule without a store gets an empty one, so loops
  // need no null test.
  if (values) return new KxCompressedIter<T, E>(values);
  if (pointers) return new KxUnCompressedIter<T, E>(pointers);
  return new KxSystem::KxEmptyIter<T>();
}

// The variable exists only for its initialiser, which registers two factories during static
// initialisation: one makes an empty molecule, the other copies a given one.
[[maybe_unused]] const bool kRegistered = KxRegisterMolType(
    3, []() -> KxMolBase* { return new KxMiniMol(); },
    [](const KxMolBase& src) -> KxMolBase* { return new KxMiniMol(src); });

}  // namespace

bool KxAllZeroCoords(const float* xyz, unsigned atomCount) {
  // NaN counts as zero, and zero atoms give true. The product is formed in size_t so that a large
  // count cannot wrap.
  for (size_t i = 0, n = 3 * size_t(atomCount); i < n; ++i)
    if (xyz[i] != 0.0f && !std::isnan(xyz[i])) return false;
  return true;
}

KxMiniMol::KxMiniMol(const KxMolBase& src) { CopyFrom(src); }

// Copying m_flags first puts this object in the source's mode before any store exists.
// CopyCompressed stores no coordinates itself and relies on the base copy for them.
KxMiniMol::KxMiniMol(const KxMiniMol& src) : KxMolBase(src), m_flags(src.m_flags), m_title(src.m_title) {
  if (src.IsCompressed())
    CopyCompressed(src);
  else
    CopyFrom(src);
}

KxMiniMol::~KxMiniMol() { ReleaseStorage(); }

void KxMiniMol::Clear() {
  NoteChange();
  // Must run before m_flags is reset: the mode bit tells which type the stores have, and deleting
  // them as the other type would be undefined behaviour.
  ReleaseStorage();
  m_flags = 0;
  m_title.clear();
  KxBase::Clear();
}

bool KxMiniMol::ReleaseStorage() {
  // The mode bit must still describe the current stores here. It is left unchanged, so a caller
  // that switches mode changes it after this call.
  if (IsCompressed()) {
    delete ValAtoms();
    delete ValBonds();
  } else {
    // Either store may be absent, for example in a molecule with atoms but no bonds. The pointer
    // array does not own its records, so they are deleted one by one.
    if (PtrAtoms())
      for (KxMiniAtom* a : PtrAtoms()->records) delete a;
    if (PtrBonds())
      for (KxMiniBond* b : PtrBonds()->records) delete b;
    delete PtrAtoms();
    delete PtrBonds();
  }
  m_atomStore = nullptr;
  m_bondStore = nullptr;
  return true;
}

KxMiniAtom* KxMiniMol::Held(const KxAtomBase* atom) const { return HeldRecord(AtomValues(), AtomPointers(), atom); }

KxMiniBond* KxMiniMol::Held(const KxBondBase* bond) const { return HeldRecord(BondValues(), BondPointers(), bond); }


bool KxMiniMol::Copy(const KxMolBase& src) {
  // Copying onto itself must stop here, because CopyFrom releases this molecule's records before
  // it reads the source's.
  if (&src == this) return true;
  return CopyFrom(src);
}

bool KxMiniMol::CopyFrom(const KxMolBase& src) {
  NoteChange();
  // The records' 16-bit indices and links and 8-bit degrees bound what a copy can hold.
  unsigned n = 0, m = 0;
  // The counting passes run before anything is released. Since n is the number of atoms already
  // accepted, n == kMaxAtoms inside the loop means that one more has turned up.
  bool tooLarge = false;
  for (KxIter<KxAtomBase> a(src.GetAtoms()); a && !tooLarge; ++a, ++n)
    tooLarge = n == kMaxAtoms || a->GetDegree() > KxMiniAtom::kMaxDegree;
  for (KxIter<KxBondBase> b(src.GetBonds()); b && !tooLarge; ++b, ++m) tooLarge = m == kMaxBonds;
  if (tooLarge) {
    KxSystem::KxWarning("KxMiniMol::Copy() : the molecule is too large for a mini molecule");
    // A refused copy leaves the target empty instead of keeping its former content. The
    // constructors cannot return the false, so there an empty molecule is the only sign besides
    // the warning.
    Clear();
    return false;
  }

  ReleaseStorage();
  KxBase::operator=(src);
  m_title = src.GetTitle();
  if (n == 0) return true;
  // From here on the stores are pointer arrays, and PtrAtoms and PtrBonds must see the matching
  // mode.
  m_flags &= ~kCompressedBit;

  const unsigned srcMaxAtom = src.GetMaxAtomIdx(), srcMaxBond = src.GetMaxBondIdx();
  // Source indices may have gaps while ours are dense: atoms 0, 2 and 5 become 0, 1 and 2. The
  // maps are sized by the source's highest index and lead from its numbering to our records.
  std::vector<KxAtomBase*> atomMap(srcMaxAtom, nullptr);
  std::vector<KxBondBase*> bondMap(srcMaxBond, nullptr);
  std::vector<float> xyz;
  xyz.reserve(3 * size_t(n));
  m_atomStore = new KxMiniStorage<KxMiniAtom*>;
  PtrAtoms()->records.reserve(n);
  for (KxIter<KxAtomBase> it(src.GetAtoms()); it; ++it) {
    auto* atom = new KxMiniAtom;
    atom->Copy(**it);
    atom->m_parent = this;
    AppendAtom(atom);
    if (it->GetIdx() < srcMaxAtom) atomMap[it->GetIdx()] = atom;
    // Preset to the origin for a source that has no position for the atom. The positions are
    // gathered in the new atom order, so they fit our indices.
    float p[3] = {0, 0, 0};
    src.GetAtomCoords(*it, p);
    xyz.insert(xyz.end(), p, p + 3);
  }
  // No array is written when every position is zero or NaN. GetMaxAtomIdx equals n here, as the
  // new store has no deleted slots.
  if (!KxAllZeroCoords(xyz.data(), GetMaxAtomIdx())) SetCoords(xyz.data());

  // Gives null for a null atom, an index outside the map or an atom that was not copied. The cast
  // holds because only mini atoms were entered.
  auto mapped = [&atomMap](const KxAtomBase* a) -> KxMiniAtom* {
    return a && a->GetIdx() < atomMap.size() ? static_cast<KxMiniAtom*>(atomMap[a->GetIdx()]) : nullptr;
  };
  if (m != 0) {
    m_bondStore = new KxMiniStorage<KxMiniBond*>;
    PtrBonds()->records.reserve(m);
    for (KxIter<KxBondBase> it(src.GetBonds()); it; ++it) {
      KxMiniAtom* bgn = mapped(it->GetBgn());
      KxMiniAtom* end = mapped(it->GetEnd());
      // Such a bond is skipped and its place in bondMap stays null, so the stereo pass below
      // passes over it as well.
      if (bgn && bgn == end) {
        KxSystem::KxWarning("KxMiniMol::NewBond() : a bond needs two different atoms");
        continue;
      }
      auto* bond = new KxMiniBond;
      bond->Copy(**it);
      // Taken from the array size, not from the source, because skipped bonds leave no slot. It
      // must be set before Attach, which writes it into the atoms.
      bond->m_index = static_cast<uint16_t>(PtrBonds()->records.size());
      PtrBonds()->records.push_back(bond);
      // The unchecked Attach is enough, since the degrees were tested above. An end the source
      // lacks stays null.
      if (bgn) bond->Attach(bgn, bond->m_bgn, bond->m_bgnLink);
      if (end) bond->Attach(end, bond->m_end, bond->m_endLink);
      if (it->GetIdx() < srcMaxBond) bondMap[it->GetIdx()] = bond;
    }
  }

  // Set only now, because SetCoords above clears the stereo bits. Asking bit by bit through
  // IsPerceived works for a source of any class.
  m_flags = 0;
  for (unsigned bit = 0; bit < 32; ++bit)
    if (src.IsPerceived(1u << bit)) m_flags |= 1u << bit;
  // The mode bit describes storage, not perception; taking it over would make the pointer arrays
  // be read as value arrays.
  m_flags &= ~kCompressedBit;

  // Stored stereo values refer to the neighbour order, and a mini atom lists its bonds newest
  // first: the values are read through the source's neighbours and set through ours.
  for (KxIter<KxAtomBase> it(src.GetAtoms()); it; ++it) {
    if (!it->HasStereoSpecified(KxStereoAny)) continue;
    KxMiniAtom* atom = mapped(*it);
    if (!atom) continue;
    // The value that came with the atom's generic data refers to the source's neighbour order, so
    // it is removed before the translated one is set.
    atom->DeleteData(KxTagAtomStereo);
    std::vector<KxAtomBase*> nbrs, ours;
    for (KxIter<KxAtomBase> n(it->GetAtoms()); n; ++n) nbrs.push_back(*n);
    for (KxAtomBase* nbr : nbrs) ours.push_back(mapped(nbr));
    // If a neighbour has no counterpart here, the atom is left without a stereo value.
    if (std::find(ours.begin(), ours.end(), nullptr) != ours.end()) continue;
    if (unsigned value = it->GetStereo(nbrs, KxStereoTetra)) atom->SetStereo(ours, KxStereoTetra, value);
  }
  // A cis/trans value needs one reference neighbour on each side of the bond; this finds the first
  // one that is not the other end.
  auto firstOtherNbr = [](const KxAtomBase* atom, const KxAtomBase* other) -> KxAtomBase* {
    for (KxIter<KxAtomBase> n(atom->GetAtoms()); n; ++n)
      if (*n != other) return *n;
    return nullptr;
  };
  for (KxIter<KxBondBase> it(src.GetBonds()); it; ++it) {
    if (!it->HasStereoSpecified(KxStereoAny)) continue;
    KxBondBase* bond = it->GetIdx() < srcMaxBond ? bondMap[it->GetIdx()] : nullptr;
    if (!bond) continue;
    bond->DeleteData(KxTagBondStereo);
    KxAtomBase* bgn = it->GetBgn();
    KxAtomBase* end = it->GetEnd();
    KxAtomBase* bgnNbr = bgn && end ? firstOtherNbr(bgn, end) : nullptr;
    KxAtomBase* endNbr = bgn && end ? firstOtherNbr(end, bgn) : nullptr;
    // Without a reference neighbour on both sides the value cannot be expressed, so the bond keeps
    // none.
    if (!bgnNbr || !endNbr) {
      KxSystem::KxWarning("failed to set bond stereochem in KxMiniMol");
      continue;
    }
    KxMiniAtom* ourBgnNbr = mapped(bgnNbr);
    KxMiniAtom* ourEndNbr = mapped(endNbr);
    if (!ourBgnNbr || !ourEndNbr) continue;
    // Source neighbours are used for reading and their counterparts for setting, in the same
    // order, so the value keeps its meaning.
    if (unsigned value = it->GetStereo({bgnNbr, endNbr}, KxStereoCisTrans))
      bond->SetStereo({ourBgnNbr, ourEndNbr}, KxStereoCisTrans, value);
  }

  // Has to wait until both maps are complete, because the members of the groups are translated
  // through them.
  KxCopyGroups(*this, src, atomMap.data(), bondMap.data());
  // Zero needs no storing, since GetDimension gives 0 for a missing entry too.
  if (unsigned dim = src.GetDimension()) SetDimension(dim);
  // A source keeping its energy outside its generic data would otherwise lose it.
  if (double energy = src.GetEnergy(); energy != 0.0) SetEnergy(energy);
  return true;
}

void KxMiniMol::CopyCompressed(const KxMiniMol& src) {
  KxMiniStorage<KxMiniAtom>* atoms = src.AtomValues();
  if (!atoms) return;
  m_atomStore = new KxMiniStorage<KxMiniAtom>;
  std::vector<KxMiniAtom>& ours = ValAtoms()->records;
  // Reserving the full size is required, not just faster: atomMap and the bonds keep addresses of
  // these records, and a reallocation would leave them dangling.
  ours.reserve(atoms->records.size());
  std::vector<KxAtomBase*> atomMap;
  atomMap.reserve(atoms->records.size());
  for (const KxMiniAtom& a : atoms->records) {
    ours.emplace_back(a);
    ours.back().m_parent = this;
    atomMap.push_back(&ours.back());
  }
  if (unsigned dim = src.GetDimension()) SetDimension(dim);
  if (KxMiniStorage<KxMiniBond>* bonds = src.BondValues()) {
    m_bondStore = new KxMiniStorage<KxMiniBond>;
    std::vector<KxMiniBond>& oursB = ValBonds()->records;
    oursB.reserve(bonds->records.size());
    // Attaching in ascending order puts later bonds in front: an atom with bonds 0, 3 and 5 gets
    // the list 5, 3, 0, the same order NewBond produces.
    for (const KxMiniBond& b : bonds->records) {
      oursB.emplace_back(b);
      KxMiniBond& bond = oursB.back();
      // The atoms were copied one for one, so the source atom's index also finds its copy. The
      // bond's own index came with its copy constructor.
      if (b.m_bgn) bond.Attach(&ours[b.m_bgn->m_index], bond.m_bgn, bond.m_bgnLink);
      if (b.m_end) bond.Attach(&ours[b.m_end->m_index], bond.m_end, bond.m_endLink);
    }
  }
  KxCopyGroups(*this, src, atomMap.data(), nullptr);
}


bool KxMiniMol::PruneGroups() {
  const unsigned before = NumGroups();
  if (before == 0) return false;
  // Collected first and deleted afterwards, so that the group iterator does not run over a list
  // that is changing.
  std::vector<KxGroupBase*> doomed;
  for (KxIter<KxGroupBase> g(GetGroups(KxSystem::KxNot<KxGroupBase>(KxIsMDLStereoGroup()))); g; ++g)
    doomed.push_back(*g);
  for (KxGroupBase* g : doomed) DeleteGroup(g);
  // Drops the deleted groups while the records their members point to still exist.
  KxSweepGroups(*this);
  const unsigned after = NumGroups();
  if (after != before) KxSystem::KxWarning("KxGroup information will be lost: %s", m_title.c_str());
  // True means groups remain, and Compress and UnCompress must then call RemapGroups before the
  // old atoms go.
  return after != 0;
}

bool KxMiniMol::RemapGroups(const std::vector<KxMiniAtom*>& map) {
  bool warned = false;
  for (KxIter<KxGroupBase> g(GetGroups()); g; ++g) {
    KxAtomBondSet set;
    // A group that cannot give its members is left as it is.
    if (!g->GetAtomBondSet(set)) continue;
    if (set.NumBonds() != 0 && !warned) {
      KxSystem::KxWarning("KxGroup bond information will be lost: %s", m_title.c_str());
      warned = true;
    }
    // The new members are looked up through the old atoms' indices before the group is cleared. An
    // atom with a null entry in map was deleted and drops out.
    std::vector<KxMiniAtom*> atoms;
    for (const KxAtomBase* a : set.GetAtomVector()) {
      const unsigned idx = a->GetIdx();
      if (idx < map.size() && map[idx]) atoms.push_back(map[idx]);
    }
    const int type = g->GetGroupType();
    // Clearing takes the group type along with the members, which is why the type was read before
    // and is set again. Bonds are not put back; the warning above covers them, once per call.
    g->Clear();
    g->SetGroupType(type);
    for (KxMiniAtom* a : atoms) g->AddAtom(a);
  }
  return true;
}

bool KxMiniMol::Compress() {
  if (IsCompressed()) return true;
  NoteChange();  // the atoms are new objects, and compression renumbers them
  // Includes deleted slots, as map is indexed by the old numbering.
  const unsigned slots = GetMaxAtomIdx();
  if (NumAtoms() == 0) {
    // No group can keep an atom, and the records the groups name are about to go.
    KxDeleteGroupList(*this);
    if (slots != 0) CompactCoords({});
    ReleaseStorage();
    m_flags |= kCompressedBit;
    return true;
  }

  // Leads from old slot to new record, with null for deleted atoms; oldIndexOf is the reverse,
  // from new index to old slot.
  std::vector<KxMiniAtom*> map(slots, nullptr);
  std::vector<unsigned> oldIndexOf;
  oldIndexOf.reserve(NumAtoms());
  auto atoms = std::make_unique<KxMiniStorage<KxMiniAtom>>();
  atoms->records.reserve(NumAtoms());  // no reallocation: map holds the records' addresses
  VisitLive(PtrAtoms()->records, [&](KxMiniAtom* a, unsigned slot, unsigned pos) {
    atoms->records.emplace_back(*a);
    KxMiniAtom& record = atoms->records.back();
    record.m_index = static_cast<uint16_t>(pos);
    map[slot] = &record;
    oldIndexOf.push_back(slot);
  });
  // Coordinates move only when slots disappear. With slot 1 of four deleted, oldIndexOf is {0, 2,
  // 3} and the array shrinks from 12 to 9 floats.
  if (oldIndexOf.size() < slots) CompactCoords(oldIndexOf);

  std::unique_ptr<KxMiniStorage<KxMiniBond>> bonds;
  // When all bonds were deleted, no store is made and the bond store ends up null.
  if (NumBonds() != 0) {
    bonds = std::make_unique<KxMiniStorage<KxMiniBond>>();
    bonds->records.reserve(NumBonds());
    VisitLive(PtrBonds()->records, [&](KxMiniBond* b, unsigned, unsigned pos) {
      bonds->records.emplace_back(*b);
      KxMiniBond& record = bonds->records.back();
      record.m_index = static_cast<uint16_t>(pos);
      // The old atoms still carry their old indices, so these are the slots that map expects. A
      // live bond cannot name a deleted atom, because DeleteAtom removes the atom's bonds first.
      if (b->m_bgn) record.Attach(map[b->m_bgn->m_index], record.m_bgn, record.m_bgnLink);
      if (b->m_end) record.Attach(map[b->m_end->m_index], record.m_end, record.m_endLink);
    });
  }

  // Must come before ReleaseStorage: the groups still point to the old atoms, and RemapGroups
  // reads their indices.
  if (PruneGroups()) RemapGroups(map);
  ReleaseStorage();
  // The unique pointers hand over the new stores only after the old ones are gone. The flag
  // changes after the release, which needed the old mode.
  m_atomStore = atoms.release();
  m_bondStore = bonds.release();
  m_flags |= kCompressedBit;
  return true;
}

bool KxMiniMol::UnCompress() {
  if (!IsCompressed()) return true;
  NoteChange();  // the atoms are new objects, and compression renumbers them
  std::unique_ptr<KxMiniStorage<KxMiniAtom*>> atoms;
  std::unique_ptr<KxMiniStorage<KxMiniBond*>> bonds;
  // A value array has no gaps, so entry k is the copy of atom k. Nothing is renumbered and the
  // coordinates can stay as they are.
  std::vector<KxMiniAtom*> map;
  if (KxMiniStorage<KxMiniAtom>* values = ValAtoms()) {
    atoms = std::make_unique<KxMiniStorage<KxMiniAtom*>>();
    atoms->records.reserve(values->records.size());
    map.reserve(values->records.size());
    for (const KxMiniAtom& a : values->records) {
      auto* atom = new KxMiniAtom(a);
      atoms->records.push_back(atom);
      map.push_back(atom);
    }
  }
  if (KxMiniStorage<KxMiniBond>* values = ValBonds()) {
    bonds = std::make_unique<KxMiniStorage<KxMiniBond*>>();
    bonds->records.reserve(values->records.size());
    for (const KxMiniBond& b : values->records) {
      auto* bond = new KxMiniBond(b);
      bonds->records.push_back(bond);
      if (b.m_bgn) bond->Attach(map[b.m_bgn->m_index], bond->m_bgn, bond->m_bgnLink);
      if (b.m_end) bond->Attach(map[b.m_end->m_index], bond->m_end, bond->m_endLink);
    }
  }
  // The groups name records inside the value array, so they are moved over before that array is
  // released.
  if (PruneGroups()) RemapGroups(map);
  ReleaseStorage();
  m_flags &= ~kCompressedBit;
  m_atomStore = atoms.release();
  m_bondStore = bonds.release();
  return true;
}


unsigned KxMiniMol::NumAtoms() const { return LiveCount(AtomValues(), AtomPointers()); }

unsigned KxMiniMol::NumBonds() const { return LiveCount(BondValues(), BondPointers()); }

unsigned KxMiniMol::GetMaxAtomIdx() const { return SlotCount(AtomValues(), AtomPointers()); }

unsigned KxMiniMol::GetMaxBondIdx() const { return SlotCount(BondValues(), BondPointers()); }

unsigned KxMiniMol::Count(unsigned kind) const {
  switch (kind) {
    case 1: return NumAtoms();
    case 2: return NumBonds();
    // Unlike the two counts above, this one goes through the bonds on each call. Unknown kinds
    // give 0.
    case 5: return KxCountBonds(*this, KxIsRotor());
    default: return 0;
  }
}

KxAtomBase* KxMiniMol::GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const {
  // Returns the first match in slot order, or null when no atom fits.
  KxIter<KxAtomBase> it(GetAtoms(pred));
  return it ? *it : nullptr;
}

KxBondBase* KxMiniMol::GetBond(const KxUnaryPredicate<KxBondBase>& pred) const {
  KxIter<KxBondBase> it(GetBonds(pred));
  return it ? *it : nullptr;
}

// The first bond in the molecule's order, found along a's list (which runs newest first)
// instead of through every bond of the molecule.
KxBondBase* KxMiniMol::GetBond(const KxAtomBase* a, const KxAtomBase* b) const {
  KxMiniAtom* atom = Held(a);
  if (!atom || atom->IsDeleted() || !b) return nullptr;
  // If bonds 2 and 7 both join a and b, the list yields 7 first; comparing indices makes 2 the
  // answer. A null b was refused above, so a bond with an open end cannot match.
  KxBondBase* first = nullptr;
  for (KxIter<KxBondBase> it(atom->GetBonds()); it; ++it)
    if (it->GetNbr(a) == b && (!first || it->GetIdx() < first->GetIdx())) first = *it;
  return first;
}

bool KxMiniMol::IsDeleted(const KxBondBase* bond) const {
  // A compressed molecule has no deleted records, and a record it does not hold gives false.
  KxMiniBond* held = IsCompressed() ? nullptr : Held(bond);
  return held && held->IsDeleted();
}

bool KxMiniMol::IsDeleted(const KxAtomBase* atom) const {
  KxMiniAtom* held = IsCompressed() ? nullptr : Held(atom);
  return held && held->IsDeleted();
}

KxIterBase<KxAtomBase>* KxMiniMol::GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const {
  return new KxSystem::KxPredIter<KxUnaryPredicate<KxAtomBase>>(GetAtoms(), pred);
}

KxIterBase<KxAtomBase>* KxMiniMol::GetAtoms() const {
  return RecordIter<KxAtomBase>(AtomValues(), AtomPointers());
}

KxIterBase<KxBondBase>* KxMiniMol::GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const {
  return new KxSystem::KxPredIter<KxUnaryPredicate<KxBondBase>>(GetBonds(), pred);
}

KxIterBase<KxBondBase>* KxMiniMol::GetBonds() const {
  return RecordIter<KxBondBase>(BondValues(), BondPointers());
}


bool KxMiniMol::Refused(const char* operation) const {
  // True tells the caller to stop. Value records sit side by side in one array, so growing it
  // would move atoms that the bonds point to.
  if (!IsCompressed()) return false;
  KxSystem::KxWarning("%s method is not allowed in compressed mode!", operation);
  return true;
}

KxMiniAtom* KxMiniMol::AppendAtom(KxMiniAtom* atom) {
  NoteChange();
  std::vector<KxMiniAtom*>& records = PtrAtoms()->records;
  // The caller must have made the store and checked the limit; beyond 65536 slots the 16-bit index
  // would wrap to a number already in use.
  atom->m_index = static_cast<uint16_t>(records.size());
  records.push_back(atom);
  return atom;
}

// The first call makes the store. Requested capacities go 64, 128, 192, 288: the step of 64
// applies until half the capacity exceeds it. Only the array of pointers moves, so atoms and bonds
// handed out earlier keep their addresses.
template <class E>
static KxMiniStorage<E*>& Grown(void*& store) {
  if (!store) store = new KxMiniStorage<E*>;
  auto* pointers = static_cast<KxMiniStorage<E*>*>(store);
  std::vector<E*>& records = pointers->records;
  // Half as much again, at least a step: growing by a fixed step made adding atoms one at a
  // time quadratic.
  if (records.size() == records.capacity())
    records.reserve(records.capacity() + std::max<size_t>(kStorageStep, records.capacity() / 2));
  return *pointers;
}

KxAtomBase* KxMiniMol::NewAtom(unsigned atomicNum) {
  if (Refused("KxMiniMol::NewAtom(unsigned int)")) return nullptr;
  // Deleted atoms count towards the limit until Sweep frees their slots.
  if (GetMaxAtomIdx() >= kMaxAtoms) {
    KxSystem::KxWarning("KxMiniMol::NewAtom() : a mini molecule holds at most 65536 atoms");
    return nullptr;
  }
  // Called for its effect: AppendAtom expects the store to exist.
  Grown<KxMiniAtom>(m_atomStore);
  auto* atom = new KxMiniAtom;
  atom->m_parent = this;
  atom->SetAtomicNum(atomicNum);
  return AppendAtom(atom);
}

KxAtomBase* KxMiniMol::NewAtom(const KxAtomBase& src) {
  if (Refused("KxMiniMol::NewAtom(const KxAtomBase&)")) return nullptr;
  if (GetMaxAtomIdx() >= kMaxAtoms) {
    KxSystem::KxWarning("KxMiniMol::NewAtom() : a mini molecule holds at most 65536 atoms");
    return nullptr;
  }
  Grown<KxMiniAtom>(m_atomStore);
  auto* atom = new KxMiniAtom;
  atom->Copy(src);
  atom->DeleteData(KxTagDeleted);  // another class's deletion mark means nothing here
  atom->m_parent = this;
  // Precedes the coordinates, because SetAtomCoords accepts only an atom the molecule already
  // holds and needs its index.
  AppendAtom(atom);
  if (const KxMolBase* from = src.GetParent()) {
    float xyz[3] = {0, 0, 0};
    from->GetAtomCoords(&src, xyz);
    // A position at the origin is not written, so adding atoms without coordinates does not create
    // an array.
    if (xyz[0] != 0 || xyz[1] != 0 || xyz[2] != 0) SetAtomCoords(atom, xyz);
  }
  ResetPerceived();
  return atom;
}

KxBondBase* KxMiniMol::NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) {
  if (Refused("KxMiniMol::NewBond()")) return nullptr;
  KxMiniAtom* b = Held(bgn);
  KxMiniAtom* e = Held(end);
  // Null is allowed for either end and leaves it open. An atom that is given must be held by this
  // molecule and not be deleted.
  if ((bgn && (!b || b->IsDeleted())) || (end && (!e || e->IsDeleted()))) return nullptr;
  if (b && b == e) {
    KxSystem::KxWarning("KxMiniMol::NewBond() : a bond needs two different atoms");
    return nullptr;
  }
  // Links are signed 16-bit numbers with -1 as the end of a list, so the highest usable bond index
  // is 32767.
  if (GetMaxBondIdx() >= kMaxBonds) {
    KxSystem::KxWarning("KxMiniMol::NewBond() : a mini molecule holds at most 32768 bonds");
    return nullptr;
  }
  // Tested before the bond is made, since Attach increments the degree without a check and an
  // 8-bit count would wrap from 255 to 0.
  if ((b && b->m_degree >= KxMiniAtom::kMaxDegree) || (e && e->m_degree >= KxMiniAtom::kMaxDegree)) {
    KxSystem::KxWarning("KxMiniMol::NewBond() : an atom of a mini molecule holds at most 255 bonds");
    return nullptr;
  }
  std::vector<KxMiniBond*>& records = Grown<KxMiniBond>(m_bondStore).records;
  auto* bond = new KxMiniBond;
  bond->m_index = static_cast<uint16_t>(records.size());
  records.push_back(bond);
  if (b) bond->Attach(b, bond->m_bgn, bond->m_bgnLink);
  if (e) bond->Attach(e, bond->m_end, bond->m_endLink);
  // Comes after Attach, because SetOrder finds the molecule through an attached atom.
  if (order != 0) bond->SetOrder(order);
  ResetPerceived();
  NoteChange();
  return bond;
}

bool KxMiniMol::DeleteBond(KxBondBase* bond) {
  if (Refused("KxMiniMol::DeleteBond()")) return false;
  KxMiniBond* b = Held(bond);
  if (!b || b->IsDeleted()) return false;
  const int16_t k = static_cast<int16_t>(b->m_index);
  const std::vector<KxMiniBond*>& records = PtrBonds()->records;
  // Both lists are cut while the bond still has its links; resetting those first would lose the
  // index at which each list continues.
  if (KxMiniAtom* a = b->m_bgn) {
    --a->m_degree;
    a->Unlink(k, b->m_bgnLink, records);
  }
  if (KxMiniAtom* a = b->m_end) {
    --a->m_degree;
    a->Unlink(k, b->m_endLink, records);
  }
  b->m_bgn = b->m_end = nullptr;
  b->m_bgnLink = b->m_endLink = -1;
  // The byte alone is no proof of deletion, as order 127 in a ring also gives 0xFF. IsDeleted
  // therefore requires both atoms to be null as well.
  b->m_order = KxMiniBond::kDeletedOrderByte;
  ++PtrBonds()->deleted;
  ResetPerceived();
  NoteChange();
  return true;
}

bool KxMiniMol::DeleteAtom(KxAtomBase* atom) {
  if (Refused("KxMiniMol::DeleteAtom()")) return false;
  KxMiniAtom* a = Held(atom);
  if (!a || a->IsDeleted()) return false;
  // Each deletion removes the front bond, so m_first moves on until it is -1. A refused deletion
  // ends the loop, which would otherwise repeat forever on the same bond.
  while (a->m_first >= 0 && PtrBonds() && DeleteBond(PtrBonds()->records[size_t(a->m_first)])) {
  }
  a->m_parent = nullptr;
  a->m_first = -1;
  // The record and its coordinates keep their slot, so the indices of other atoms do not change
  // before Sweep or Compress.
  ++PtrAtoms()->deleted;
  ResetPerceived();
  NoteChange();
  return true;
}

bool KxMiniMol::Sweep() {
  if (IsCompressed() || !PtrAtoms()) return true;
  NoteChange();
  KxSweepGroups(*this);  // while the deleted members the groups may hold still exist

  // Old bond index to new, -1 for a removed bond; empty while no bond moves.
  std::vector<int16_t> table;
  if (PtrBonds() && PtrBonds()->deleted) {
    std::vector<KxMiniBond*>& records = PtrBonds()->records;
    // With bond 1 of four deleted the table reads {0, -1, 1, 2}, and a link to 3 becomes 2. Live
    // links do not meet the -1, because DeleteBond unlinks a bond before marking it.
    table.assign(records.size(), -1);
    std::vector<KxMiniBond*> kept;
    kept.reserve(records.size() - PtrBonds()->deleted);
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i]->IsDeleted()) {
        delete records[i];
        continue;
      }
      table[i] = static_cast<int16_t>(kept.size());
      records[i]->m_index = static_cast<uint16_t>(kept.size());
      kept.push_back(records[i]);
    }
    records.swap(kept);
    PtrBonds()->deleted = 0;
    // Links are translated in a second pass, since a link may name a bond that the first pass had
    // not yet numbered.
    for (KxMiniBond* b : records) {
      if (b->m_bgnLink >= 0) b->m_bgnLink = table[size_t(b->m_bgnLink)];
      if (b->m_endLink >= 0) b->m_endLink = table[size_t(b->m_endLink)];
    }
  }
  auto relink = [&table](KxMiniAtom* a) {
    // An empty table means that no bond moved, and the first links are already right.
    if (!table.empty() && a->m_first >= 0) a->m_first = table[size_t(a->m_first)];
  };

  bool ok = true;
  std::vector<KxMiniAtom*>& records = PtrAtoms()->records;
  if (PtrAtoms()->deleted) {
    std::vector<KxMiniAtom*> kept;
    std::vector<unsigned> oldIndexOf;
    kept.reserve(records.size() - PtrAtoms()->deleted);
    oldIndexOf.reserve(kept.capacity());
    for (size_t i = 0; i < records.size(); ++i) {
      if (records[i]->IsDeleted()) {
        delete records[i];
        continue;
      }
      // Records the old slot for each new index, which CompactCoords needs to find the atom's
      // floats.
      oldIndexOf.push_back(unsigned(i));
      records[i]->m_index = static_cast<uint16_t>(kept.size());
      relink(records[i]);
      kept.push_back(records[i]);
    }
    records.swap(kept);
    PtrAtoms()->deleted = 0;
    ok = CompactCoords(oldIndexOf);
  } else {
    // No atom moves here, but the bonds may have been renumbered, so the first links still need
    // translating.
    for (KxMiniAtom* a : records) relink(a);
  }
  return ok;
}

bool KxMiniMol::OrderAtoms(const std::vector<KxAtomBase*>&) {
  KxSystem::KxError("%s method is not implemented yet!", "KxMiniMol::OrderAtoms()");
  return false;
}

bool KxMiniMol::OrderBonds(const std::vector<KxBondBase*>&) {
  KxSystem::KxError("%s method is not implemented yet!", "KxMiniMol::OrderBonds()");
  return false;
}


bool KxMiniMol::SetTitle(const std::string& title) {
  m_title = title;
  return true;
}

bool KxMiniMol::SetTitle(const char* title) {
  // A null pointer gives an empty title; std::string must not be assigned from null.
  m_title.assign(title ? title : "");
  return true;
}

bool KxMiniMol::SetEnergy(double energy) { return SetTagDataValue(EnergyTag(), energy, ContainerTag()); }

double KxMiniMol::GetEnergy() const {
  const KxTagData* bag = FirstBagHolding(*this, EnergyTag());
  // A missing entry reads as 0.0, so an unset energy and a stored zero look the same to callers.
  return bag ? bag->GetData<double>(EnergyTag()) : 0.0;
}

bool KxMiniMol::SetDimension(unsigned dim) {
  // The argument's type selects the overload and with it the stored type; it has to stay unsigned
  // to match the read in GetDimension.
  SetTagDataValue(DimensionTag(), dim, ContainerTag());
  return true;
}

unsigned KxMiniMol::GetDimension() const {
  const KxTagData* bag = FirstBagHolding(*this, DimensionTag());
  return bag ? bag->GetData<unsigned>(DimensionTag()) : 0u;
}

bool KxMiniMol::SetPerceived(unsigned bits, bool value) {
  // Callers must not reach the mode bit this way: flipping it would make the existing stores be
  // treated as the wrong type.
  bits &= ~kCompressedBit;
  m_flags = value ? m_flags | bits : m_flags & ~bits;
  return true;
}

bool KxMiniMol::SetTagDataValue(unsigned nameTag, unsigned value, unsigned containerTag) {
  return StoreInBags(*this, nameTag, containerTag,
                     [&](KxTagData& bag) { return bag.SetData<unsigned>(nameTag, value); });
}

bool KxMiniMol::SetTagDataValue(unsigned nameTag, double value, unsigned containerTag) {
  return StoreInBags(*this, nameTag, containerTag,
                     [&](KxTagData& bag) { return bag.SetData<double>(nameTag, value); });
}

bool KxMiniMol::SetTagDataValue(unsigned nameTag, const float* values, unsigned count, unsigned containerTag) {
  // Here count is the number of floats, three times the number of atoms for coordinates.
  return StoreInBags(*this, nameTag, containerTag,
                     [&](KxTagData& bag) { return StoreFloatArray(bag, nameTag, values, count); });
}


KxBaseDataTPtr<float*>* KxMiniMol::GetCoordsData() const {
  // The pointer leads into this object's data and is void once the array is replaced, so it should
  // be fetched anew after each store.
  const KxTagData* bag = LastBag(*this);
  return bag ? FloatArray(*bag, CoordsTag()) : nullptr;
}

bool KxMiniMol::StoreCoordArray(const float* xyz, unsigned count) {
  // Writes to the last bag, where GetCoordsData looks. Without a bag, SetTagDataValue makes the
  // first one.
  if (KxTagData* bag = LastBag(*this)) return StoreFloatArray(*bag, CoordsTag(), xyz, count);
  return SetTagDataValue(CoordsTag(), xyz, count, ContainerTag());
}

bool KxMiniMol::CompactCoords(const std::vector<unsigned>& oldIndexOf) {
  const KxBaseDataTPtr<float*>* array = GetCoordsData();
  if (!array) return true;
  const float* old = array->GetValue();
  const size_t length = array->GetSize();
  // The array may be shorter than the atom slots, because NewAtom does not extend it; atoms beyond
  // its end stay at zero. For oldIndexOf {0, 2, 3}, new atom 1 takes floats 6 to 8 into places 3
  // to 5.
  std::vector<float> packed(3 * oldIndexOf.size(), 0.0f);
  for (size_t k = 0; k < oldIndexOf.size(); ++k)
    if (3 * size_t(oldIndexOf[k]) + 3 <= length) std::memcpy(&packed[3 * k], old + 3 * size_t(oldIndexOf[k]), 3 * sizeof(float));
  return StoreCoordArray(packed.data(), unsigned(packed.size()));
}

bool KxMiniMol::SetCoords(const float* xyz) {
  if (!xyz) return false;
  // The caller must supply three floats for every slot, including those of deleted atoms, since
  // positions are found by index.
  const bool ok = SetTagDataValue(CoordsTag(), xyz, 3 * GetMaxAtomIdx(), ContainerTag());
  m_flags &= ~kCoordBits;
  return ok;
}

template <class T>
bool KxMiniMol::SetCoordsAs(const T* xyz) {
  if (!xyz) return false;
  std::vector<float> f;
  // Narrowed into a temporary array, so that one float format is stored whatever type came in.
  ToFloats(xyz, 3 * size_t(GetMaxAtomIdx()), f);
  return SetCoords(f.data());
}

bool KxMiniMol::SetCoords(const long double* xyz) { return SetCoordsAs(xyz); }
bool KxMiniMol::SetCoords(const double* xyz) { return SetCoordsAs(xyz); }
bool KxMiniMol::SetCoords(const KxHalfFloat* xyz) { return SetCoordsAs(xyz); }

bool KxMiniMol::SetAtomCoords(const KxAtomBase* atom, const float* xyz) {
  if (!atom || !xyz) return false;
  // Without this test an atom of another molecule would overwrite the position of ours with the
  // same index.
  if (!Held(atom)) {
    KxSystem::KxWarning("KxMiniMol::SetAtomCoords() : the atom does not belong to this molecule");
    return false;
  }
  const size_t n = 3 * size_t(GetMaxAtomIdx()), p = 3 * size_t(atom->GetIdx());
  bool ok = true;
  KxBaseDataTPtr<float*>* array = GetCoordsData();
  if (array) {
    // Grown in place, geometrically: setting atoms one by one as they are added stays linear.
    array->Grow(unsigned(n));
    // Held has shown that the index is below GetMaxAtomIdx, so p + 3 is at most n. The address is
    // taken after Grow, which may move the array.
    std::memcpy(array->GetValue() + p, xyz, 3 * sizeof(float));
  } else {
    // The first position set creates an array for all slots, with the other atoms at the origin.
    std::vector<float> first(n, 0.0f);
    std::memcpy(&first[p], xyz, 3 * sizeof(float));
    ok = StoreCoordArray(first.data(), unsigned(n));
  }
  m_flags &= ~kCoordBits;
  return ok;
}

template <class T>
bool KxMiniMol::SetAtomCoordsAs(const KxAtomBase* atom, const T* xyz) {
  // Tested here as well, because the conversion reads xyz before the float overload can check it.
  if (!xyz) return false;
  const float f[3] = {static_cast<float>(xyz[0]), static_cast<float>(xyz[1]), static_cast<float>(xyz[2])};
  return SetAtomCoords(atom, f);
}

bool KxMiniMol::SetAtomCoords(const KxAtomBase* atom, const long double* xyz) { return SetAtomCoordsAs(atom, xyz); }
bool KxMiniMol::SetAtomCoords(const KxAtomBase* atom, const double* xyz) { return SetAtomCoordsAs(atom, xyz); }
bool KxMiniMol::SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) { return SetAtomCoordsAs(atom, xyz); }

bool KxMiniMol::ClearCoords() {
  // The dimension is stored as 0 while the coordinate entry is deleted.
  SetDimension(0);
  KxDeleteTagDataPair(*this, CoordsTag(), ContainerTag());
  m_flags &= ~kCoordBits;
  return true;
}

bool KxMiniMol::GetCoords(float* xyz) const {
  if (!xyz) return false;
  const size_t n = 3 * size_t(GetMaxAtomIdx());
  const KxBaseDataTPtr<float*>* array = GetCoordsData();
  // With 6 stored floats and three atom slots, 6 are copied and the last 3 set to zero. The result
  // is still true, as it only says that an array exists. The buffer must have room for all slots.
  const size_t stored = array ? std::min<size_t>(n, array->GetSize()) : 0;
  if (stored) std::memcpy(xyz, array->GetValue(), stored * sizeof(float));
  std::fill(xyz + stored, xyz + n, 0.0f);
  return array != nullptr;
}

template <class T>
bool KxMiniMol::GetCoordsAs(T* xyz) const {
  if (!xyz) return false;
  std::vector<float> f(3 * size_t(GetMaxAtomIdx()));
  const bool ok = GetCoords(f.data());
  for (size_t i = 0; i < f.size(); ++i) xyz[i] = T(f[i]);
  return ok;
}

bool KxMiniMol::GetCoords(long double* xyz) const { return GetCoordsAs(xyz); }
bool KxMiniMol::GetCoords(double* xyz) const { return GetCoordsAs(xyz); }
bool KxMiniMol::GetCoords(KxHalfFloat* xyz) const { return GetCoordsAs(xyz); }

bool KxMiniMol::GetAtomCoords(const KxAtomBase* atom, float* xyz) const {
  if (!xyz) return false;
  const KxBaseDataTPtr<float*>* array = atom ? GetCoordsData() : nullptr;
  // The atom is found by index alone, without the membership test of SetAtomCoords, so callers
  // must pass an atom of this molecule.
  const size_t p = atom ? 3 * size_t(atom->GetIdx()) : 0;
  if (array && p + 3 <= array->GetSize()) {
    std::memcpy(xyz, array->GetValue() + p, 3 * sizeof(float));
    return true;
  }
  // The output is defined even when the result is false, which lets GetAtomCoordsAs convert it
  // without looking at the result.
  xyz[0] = xyz[1] = xyz[2] = 0.0f;
  return false;
}

template <class T>
bool KxMiniMol::GetAtomCoordsAs(const KxAtomBase* atom, T* xyz) const {
  if (!xyz) return false;
  float f[3];
  const bool ok = GetAtomCoords(atom, f);
  for (int k = 0; k < 3; ++k) xyz[k] = T(f[k]);
  return ok;
}

bool KxMiniMol::GetAtomCoords(const KxAtomBase* atom, long double* xyz) const { return GetAtomCoordsAs(atom, xyz); }
bool KxMiniMol::GetAtomCoords(const KxAtomBase* atom, double* xyz) const { return GetAtomCoordsAs(atom, xyz); }
bool KxMiniMol::GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const { return GetAtomCoordsAs(atom, xyz); }

}  // namespace KxChem
