// KxMiniMol: a molecule kept small for holding many of them, molecule type 3 of the factories.
//
// Two storage modes. Uncompressed, every atom and bond is a separate record from the 32- and
// 40-byte cell caches, held by pointer; the graph can be edited and deletion is lazy until
// Sweep. Compressed, the records lie by value in one array each, with no deleted records; the
// graph is frozen (NewAtom, NewBond, DeleteAtom and DeleteBond warn and are refused) while the
// properties of atoms and bonds can still be set. Compress and UnCompress switch modes and
// keep indices equal to positions, so index-keyed data (coordinates) survive both ways.
//
// Limits of the 16-bit records: 65536 atoms, 32768 bonds, 255 bonds on one atom. Edits beyond
// them warn and are refused; a copy of a larger molecule warns and leaves an empty molecule.
//
// Coordinates (one float array, 3 per atom slot), energy and dimension are generic data in
// KxTagData bags under the "MiniMolTagDataTag" container, so KxBase copies carry them and
// Clear and ClearData remove them. Groups survive a change of mode only as the "abs", "or"
// and "and" groups of their atoms.
//
// Iterators over atoms and bonds borrow the molecule's storage: Sweep, Compress, UnCompress,
// Clear and Copy replace it and end them. One thread at a time; no locks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "chem/model/mini_atom.h"
#include "chem/model/mini_bond.h"
#include "chem/model/mol_base.h"
#include "system/base_data.h"
#include "system/cell_alloc.h"
#include "system/change_stamp.h"

namespace KxChem {

// Records by value (E = KxMiniAtom or KxMiniBond) or by owned pointer (E = record pointer),
// and how many pointed-to records are marked deleted.
template <class E>
struct KxMiniStorage {
  std::vector<E> records;
  unsigned deleted = 0;
};

// The records of a compressed molecule in array order; none is ever skipped.
template <class T, class E>
class KxCompressedIter : public KxSystem::KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxCompressedIter, 24)

 public:
  explicit KxCompressedIter(KxMiniStorage<E>* store, unsigned index = 0)
      : KxSystem::KxOffsetIterBase<T>(index), m_store(store) {}

  KxSystem::KxIterBase<T>* CreateCopy() const override { return new KxCompressedIter(m_store, this->m_index); }
  KxSystem::KxIterBase<T>& ToLast() override {
    this->m_index = unsigned(Size()) - 1u;
    return *this;
  }
  T& operator*() const override { return m_store->records[this->m_index]; }
  T* operator->() const override { return &m_store->records[this->m_index]; }
  bool IsValid() const override { return this->m_index < Size(); }

 private:
  size_t Size() const { return m_store ? m_store->records.size() : 0; }

  KxMiniStorage<E>* m_store;
};

// The undeleted records of an uncompressed molecule in slot order.
template <class T, class E>
class KxUnCompressedIter : public KxSystem::KxOffsetIterBase<T> {
  KX_CELL_ALLOCATED(KxUnCompressedIter, 24)

 public:
  explicit KxUnCompressedIter(KxMiniStorage<E*>* store) : m_store(store) { SkipDeleted(1); }

  KxSystem::KxIterBase<T>* CreateCopy() const override { return new KxUnCompressedIter(*this); }
  KxSystem::KxIterBase<T>& Next() override {
    ++this->m_index;
    SkipDeleted(1);
    return *this;
  }
  // Stepping below the first slot wraps the position and ends the iteration.
  KxSystem::KxIterBase<T>& Prev() override {
    --this->m_index;
    SkipDeleted(-1);
    return *this;
  }
  KxSystem::KxIterBase<T>& Advance(int n) override {
    return n < 0 ? StepBackward(0u - unsigned(n)) : StepForward(unsigned(n));
  }
  KxSystem::KxIterBase<T>& Retreat(int n) override {
    return n < 0 ? StepForward(0u - unsigned(n)) : StepBackward(unsigned(n));
  }
  KxSystem::KxIterBase<T>& StepForward(unsigned n) override {
    while (n-- && this->m_index < Size()) Next();
    return *this;
  }
  KxSystem::KxIterBase<T>& StepBackward(unsigned n) override {
    while (n-- && this->m_index < Size()) Prev();
    return *this;
  }
  KxSystem::KxIterBase<T>& ToFirst() override {
    this->m_index = 0;
    SkipDeleted(1);
    return *this;
  }
  KxSystem::KxIterBase<T>& ToLast() override {
    this->m_index = unsigned(Size()) - 1u;
    SkipDeleted(-1);
    return *this;
  }
  T& operator*() const override { return *m_store->records[this->m_index]; }
  T* operator->() const override { return m_store->records[this->m_index]; }
  bool IsValid() const override {
    return this->m_index < Size() && (m_store->deleted == 0 || !m_store->records[this->m_index]->IsDeleted());
  }

 private:
  KxUnCompressedIter(const KxUnCompressedIter&) = default;

  size_t Size() const { return m_store ? m_store->records.size() : 0; }
  void SkipDeleted(int step) {
    if (!m_store || m_store->deleted == 0) return;
    while (this->m_index < Size() && m_store->records[this->m_index]->IsDeleted()) this->m_index += unsigned(step);
  }

  KxMiniStorage<E*>* m_store;
};

class KxMiniMol final : public KxMolBase {
  KX_CLASS_IDENTITY(KxMiniMol, KxMolBase, "KxChem::KxMiniMol")
  KX_CELL_ALLOCATED(KxMiniMol, 72)

 public:
  static constexpr unsigned kMaxAtoms = 65536;
  static constexpr unsigned kMaxBonds = 32768;
  // Set in the flag word while compressed; never a perception bit.
  static constexpr unsigned kCompressedBit = 0x10000;

  KxMiniMol() = default;
  // Uncompressed copy of any molecule (see Copy).
  explicit KxMiniMol(const KxMolBase& src);
  // A copy in the source's mode.
  KxMiniMol(const KxMiniMol& src);
  KxMiniMol& operator=(const KxMiniMol&) = delete;
  ~KxMiniMol() override;

  void Clear() override;
  KxMiniMol* CreateCopy() const override { return new KxMiniMol(*this); }
  KxMolBase* CreateMolCopy() const override { return new KxMiniMol(*this); }
  // Replaces everything by an uncompressed copy of src. False, with the warning "the molecule is
  // too large for a mini molecule" and an empty molecule, when src exceeds the record limits.
  bool Copy(const KxMolBase& src) override;
  bool Compress() override;
  bool UnCompress() override;
  unsigned NumAtoms() const override;
  unsigned NumBonds() const override;
  unsigned Count(unsigned kind) const override;
  bool SetEnergy(double energy) override;
  bool SetEnergy(float energy) override { return SetEnergy(static_cast<double>(energy)); }
  bool SetTitle(const std::string& title) override;
  bool SetTitle(const char* title) override;
  bool SetCoords(const long double* xyz) override;
  bool SetCoords(const double* xyz) override;
  bool SetCoords(const float* xyz) override;
  bool SetCoords(const KxHalfFloat* xyz) override;
  bool SetAtomCoords(const KxAtomBase* atom, const long double* xyz) override;
  bool SetAtomCoords(const KxAtomBase* atom, const double* xyz) override;
  // Grows the coordinate array to the atom slot count when it is shorter. An atom this
  // molecule does not hold is refused with a warning.
  bool SetAtomCoords(const KxAtomBase* atom, const float* xyz) override;
  bool SetAtomCoords(const KxAtomBase* atom, const KxHalfFloat* xyz) override;
  bool ClearCoords() override;
  double GetEnergy() const override;
  unsigned GetMaxAtomIdx() const override;
  unsigned GetMaxBondIdx() const override;
  const char* GetTitle() const override { return m_title.c_str(); }
  KxAtomBase* GetAtom(const KxUnaryPredicate<KxAtomBase>& pred) const override;
  KxBondBase* GetBond(const KxAtomBase* a, const KxAtomBase* b) const override;
  KxBondBase* GetBond(const KxUnaryPredicate<KxBondBase>& pred) const override;
  bool GetCoords(long double* xyz) const override;
  bool GetCoords(double* xyz) const override;
  // Zeros beyond the stored array; false (all zeros) when there is none.
  bool GetCoords(float* xyz) const override;
  bool GetCoords(KxHalfFloat* xyz) const override;
  bool GetAtomCoords(const KxAtomBase* atom, long double* xyz) const override;
  bool GetAtomCoords(const KxAtomBase* atom, double* xyz) const override;
  // False with zeros for an atom beyond the stored array.
  bool GetAtomCoords(const KxAtomBase* atom, float* xyz) const override;
  bool GetAtomCoords(const KxAtomBase* atom, KxHalfFloat* xyz) const override;
  // Resets the perception bits and carries the source's coordinates.
  KxAtomBase* NewAtom(const KxAtomBase& src) override;
  // Keeps the perception bits.
  KxAtomBase* NewAtom(unsigned atomicNum) override;
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, unsigned order) override;
  bool DeleteAtom(KxAtomBase* atom) override;
  bool DeleteBond(KxBondBase* bond) override;
  // The item's own deletion mark for items this molecule holds; false for any other.
  bool IsDeleted(const KxBondBase* bond) const override;
  bool IsDeleted(const KxAtomBase* atom) const override;
  bool Sweep() override;
  // Not supported: both report a programming error.
  bool OrderAtoms(const std::vector<KxAtomBase*>& order) override;
  bool OrderBonds(const std::vector<KxBondBase*>& order) override;
  KxIterBase<KxAtomBase>* GetAtoms(const KxUnaryPredicate<KxAtomBase>& pred) const override;
  KxIterBase<KxAtomBase>* GetAtoms() const override;
  KxIterBase<KxBondBase>* GetBonds(const KxUnaryPredicate<KxBondBase>& pred) const override;
  KxIterBase<KxBondBase>* GetBonds() const override;
  bool SetDimension(unsigned dim) override;
  unsigned GetDimension() const override;
  bool IsPerceived(unsigned bits) const override { return (m_flags & bits) != 0; }
  // The compressed-mode bit is not a perception bit: these never change it.
  bool SetPerceived(unsigned bits, bool value) override;
  void ResetPerceived() override { m_flags &= kCompressedBit; }
  uint64_t GetChangeStamp() const override { return m_changes.Get(); }
  void NoteChange() override { m_changes.Touch(); }

  bool IsCompressed() const { return (m_flags & kCompressedBit) != 0; }
  // Stores a value under nameTag in the first bag under containerTag that holds the name, else
  // in the last bag, else in a new one; bags passed over are then merged into one.
  bool SetTagDataValue(unsigned nameTag, unsigned value, unsigned containerTag);
  bool SetTagDataValue(unsigned nameTag, double value, unsigned containerTag);
  bool SetTagDataValue(unsigned nameTag, const float* values, unsigned count, unsigned containerTag);
  // Destroys every record in the form of the current mode; the flag word stays.
  bool ReleaseStorage();
  // The coordinate array: the first "MiniMolAtomCoordsTag" entry of the last bag, or null.
  KxSystem::KxBaseDataTPtr<float*>* GetCoordsData() const;
  // Deletes the groups that are not "abs", "or" or "and" groups, warning "KxGroup information
  // will be lost"; whether groups remain.
  bool PruneGroups();
  // Moves the groups' atoms onto the records that map[old index] names; bond members are
  // dropped with one "KxGroup bond information will be lost" warning.
  bool RemapGroups(const std::vector<KxMiniAtom*>& map);

  // The stores behind the iterators and the bond lists; null while there are none.
  KxMiniStorage<KxMiniAtom*>* AtomPointers() const { return IsCompressed() ? nullptr : PtrAtoms(); }
  KxMiniStorage<KxMiniAtom>* AtomValues() const { return IsCompressed() ? ValAtoms() : nullptr; }
  KxMiniStorage<KxMiniBond*>* BondPointers() const { return IsCompressed() ? nullptr : PtrBonds(); }
  KxMiniStorage<KxMiniBond>* BondValues() const { return IsCompressed() ? ValBonds() : nullptr; }
  // The atom or bond this molecule holds at the item's index when that is the item, else null.
  KxMiniAtom* Held(const KxAtomBase* atom) const;
  KxMiniBond* Held(const KxBondBase* bond) const;

 private:
  // Each store is one pointer; the mode says which of the two kinds it points to.
  KxMiniStorage<KxMiniAtom*>* PtrAtoms() const { return static_cast<KxMiniStorage<KxMiniAtom*>*>(m_atomStore); }
  KxMiniStorage<KxMiniAtom>* ValAtoms() const { return static_cast<KxMiniStorage<KxMiniAtom>*>(m_atomStore); }
  KxMiniStorage<KxMiniBond*>* PtrBonds() const { return static_cast<KxMiniStorage<KxMiniBond*>*>(m_bondStore); }
  KxMiniStorage<KxMiniBond>* ValBonds() const { return static_cast<KxMiniStorage<KxMiniBond>*>(m_bondStore); }

  bool CopyFrom(const KxMolBase& src);
  void CopyCompressed(const KxMiniMol& src);
  bool Refused(const char* operation) const;
  KxMiniAtom* AppendAtom(KxMiniAtom* atom);
  template <class T>
  bool SetCoordsAs(const T* xyz);
  template <class T>
  bool SetAtomCoordsAs(const KxAtomBase* atom, const T* xyz);
  template <class T>
  bool GetCoordsAs(T* xyz) const;
  template <class T>
  bool GetAtomCoordsAs(const KxAtomBase* atom, T* xyz) const;
  // Replaces the coordinate array by count floats (count / 3 atoms) of xyz.
  bool StoreCoordArray(const float* xyz, unsigned count);
  // Keeps the coordinates of the atoms that map[new index] = old index names.
  bool CompactCoords(const std::vector<unsigned>& oldIndexOf);

  void* m_atomStore = nullptr;
  void* m_bondStore = nullptr;
  uint32_t m_flags = 0;
  KxSystem::KxCompactChangeStamp m_changes;  // in the room the flag word leaves
  std::string m_title;
};

static_assert(sizeof(KxMiniMol) <= 72, "a mini molecule fits one 72-byte cell");

// True when all 3 x atomCount values are zero; a NaN counts as zero.
bool KxAllZeroCoords(const float* xyz, unsigned atomCount);

}  // namespace KxChem
