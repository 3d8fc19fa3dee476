// The residue record: which residue, chain, entity and model an atom belongs to.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "system/shared_text.h"
#include "system/type_id.h"

namespace KxChem {

// A plain value type; an atom keeps one as generic data under tag 35. The fields that atoms of
// one residue hold alike (names, ids, numbers, flags) live in a counted part that copies share,
// so that a record costs its atom a few words and its residue one part, whose texts are shared
// in turn; only the serial number, occupancy and B factor are the atom's own. A setter that
// changes a field of a shared part changes a copy of the part of its own, or takes a part this
// thread made or stored lately that holds the fields so changed: an alternate location or a
// secondary structure set atom by atom keeps one part per residue and value. Copies may be made
// and destroyed on any threads.
class KxResidue {
public:
  KxResidue() { SetPart(DefaultFields()); }
  KxResidue(const KxResidue& other) noexcept
      : m_occupancy(other.m_occupancy), m_bfactor(other.m_bfactor), m_serial(other.m_serial) {
    SetPart(other.Part());
    Retain(Part());
  }
  KxResidue& operator=(const KxResidue& other) noexcept {
    Shared* const part = other.Part();
    Retain(part);  // before the release: other may be this record
    Release(Part());
    SetPart(part);
    m_occupancy = other.m_occupancy;
    m_bfactor = other.m_bfactor;
    m_serial = other.m_serial;
    return *this;
  }
  ~KxResidue() { Release(Part()); }

  const std::string& GetName() const { return Part()->name.Get(); }
  float GetOccupancy() const { return m_occupancy; }
  float GetBFactor() const { return m_bfactor; }
  int GetResidueNumber() const { return Part()->resnum; }
  int GetSerialNumber() const { return m_serial; }
  int GetModelNumber() const { return Part()->model; }
  int GetFragmentNumber() const { return Part()->fragment; }
  uint32_t GetSecondaryStructure() const { return Part()->secstruct; }
  char GetAlternateLocation() const { return Part()->altloc; }
  char GetInsertCode() const { return Part()->icode; }
  bool IsHetAtom() const { return Part()->hetatm; }
  int GetLabelSeqNumber() const { return Part()->labelSeq; }
  const std::string& GetSubchainID() const { return Part()->subchain.Get(); }
  const std::string& GetChainID() const { return Part()->chain.Get(); }
  const std::string& GetEntityID() const { return Part()->entity.Get(); }

  // A setter given the value the record holds changes nothing, so that its part stays shared.
  void SetName(const std::string& name) {
    if (Part()->name.Get() != name) Edit().name.Assign(name);
  }
  void SetOccupancy(float v) { m_occupancy = v; }
  void SetBFactor(float v) { m_bfactor = v; }
  void SetResidueNumber(int v) { SetShared(&Shared::resnum, v); }
  void SetSerialNumber(int v) { m_serial = v; }
  void SetModelNumber(int v) { SetShared(&Shared::model, v); }
  void SetFragmentNumber(int v) { SetShared(&Shared::fragment, v); }
  void SetSecondaryStructure(uint32_t v) { SetShared(&Shared::secstruct, v); }
  void SetAlternateLocation(char c) { SetShared(&Shared::altloc, c); }
  void SetInsertCode(char c) { SetShared(&Shared::icode, c); }
  void SetHetAtom(bool v) { SetShared(&Shared::hetatm, v); }
  void SetLabelSeqNumber(int v) { SetShared(&Shared::labelSeq, v); }
  void SetSubchainID(const std::string& id) {
    if (Part()->subchain.Get() != id) Edit().subchain.Assign(id);
  }
  void SetChainID(const std::string& id) {
    if (Part()->chain.Get() != id) Edit().chain.Assign(id);
  }
  void SetEntityID(const std::string& id) {
    if (Part()->entity.Get() != id) Edit().entity.Assign(id);
  }

  // Equal model numbers and byte-identical chain ids.
  bool SameChain(const KxResidue& other) const;
  // The residue index of the name is that of an amino acid.
  bool IsAminoAcid() const;

  // Takes the shared part of the record last given to this call on this thread when that part
  // holds the same fields, and keeps this record's otherwise: records stored atom by atom, each
  // made afresh, then share one part per residue. What any getter returns stays the same.
  void ShareRecentFields();

private:
  // The fields atoms of one residue hold alike.
  struct Shared {
    std::atomic<std::size_t> refs{1};
    KxSystem::KxSharedText name{"UNL"};
    KxSystem::KxSharedText subchain{" "};
    KxSystem::KxSharedText chain{" "};
    KxSystem::KxSharedText entity{" "};
    int resnum = 1;
    int model = 0;
    int fragment = 0;
    int labelSeq = -1;
    uint32_t secstruct = 0;
    char icode = ' ';
    char altloc = ' ';
    bool hetatm = false;
    bool immortal = false;  // the default part, never counted nor freed

    Shared() = default;
    Shared(const Shared& other);
    bool SameFields(const Shared& other) const;
    // Every field but `field` equal to other's, and that one equal to value.
    template <class F>
    bool SameFieldsBut(const Shared& other, F Shared::*field, F value) const;
  };

  static Shared* DefaultFields();
  static void Retain(Shared* part) noexcept {
    if (!part->immortal) part->refs.fetch_add(1, std::memory_order_relaxed);
  }
  static void Release(Shared* part) noexcept {
    if (!part->immortal && part->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete part;
  }
  // The part, made this record's own first when others share it.
  Shared& Edit();
  template <class F>
  void SetShared(F Shared::*field, F value) {
    if (Part()->*field != value) EditShared(field, value);
  }
  // The change of a field that is not a text (SetShared): made in place in a part of the
  // record's own, else a recent part holding the fields so changed is taken, else a changed
  // copy of the part is made and kept among the recent ones.
  template <class F>
  void EditShared(F Shared::*field, F value);

  template <bool kFragments>
  friend bool SameResidueFields(const KxResidue& a, const KxResidue& b);
  friend class KxResidueFieldsMemo;

  // The part's address, held in bytes: the record is then aligned to 4, and in an atom's
  // generic-data entry it follows the entry's tag without padding (32 bytes an atom, not 40).
  // Held last, so that there it still lies on an 8-byte boundary, where leak checkers look for
  // the pointers that keep a block alive: ahead of the numbers it did not, and the parts of a
  // molecule alive at exit were reported as leaked.
  Shared* Part() const {
    Shared* part;
    std::memcpy(&part, m_partBytes, sizeof part);
    return part;
  }
  void SetPart(Shared* part) { std::memcpy(m_partBytes, &part, sizeof part); }

  float m_occupancy = 1.0f;
  float m_bfactor = 20.0f;
  int m_serial = 0;
  unsigned char m_partBytes[sizeof(Shared*)];
};

// Model, chain (" " last), fragment (only when both are positive), entity (" " last),
// number, insert code (signed), name. Not a strict weak order when fragment numbers mix
// signs: use it only with stable merge sorts and linear de-duplication.
bool KxResidueLess(const KxResidue& a, const KxResidue& b);

// Neither record orders before the other.
bool KxSameResidue(const KxResidue& a, const KxResidue& b);

// The same, as if neither record had a fragment number: a strict weak order, in which a record
// without one (zero or negative) orders as under KxResidueLess. Copies of records with their
// fragments then key residues as well as copies made without them.
bool KxResidueLessUnfragmented(const KxResidue& a, const KxResidue& b);
bool KxSameResidueUnfragmented(const KxResidue& a, const KxResidue& b);

// "name<sep>number<sep>icode<sep>chain<sep>fragment<sep>altloc".
std::string KxGetResidueString(const KxResidue& residue, const std::string& separator);

// Stable merge sort of records under KxResidueLess, then one record per run of equal ones.
// Defined for every input, also where fragment numbers mix signs.
void KxSortUniqueResidues(std::vector<KxResidue>& residues);

}  // namespace KxChem

// Generic-data entries holding a residue record are recognised by this fixed type id alone,
// also on molecules that other modules of the toolkit built.
template <>
struct KxSystem::KxTypeName<KxChem::KxResidue> {
  static constexpr std::uint64_t Hash(std::uint64_t) { return 0x804be9a0a9631509ULL; }
};
