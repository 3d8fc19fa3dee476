#include "chem/perception/residue.h"

#include "chem/perception/residue_names.h"
#include "platform/merge_sort.h"
#include "platform/thread_memo.h"

#include <cstring>
#include <type_traits>

namespace KxChem {

namespace {

// Bytes compared unsigned over the common length, then the shorter first.
bool TextLess(const std::string& a, const std::string& b) {
  const size_t n = a.size() < b.size() ? a.size() : b.size();
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0;
  return a.size() < b.size();
}

// Ids where the one-space text means "no value" and sorts after every other id.
// Only called when the two texts differ.
bool IdLess(const std::string& a, const std::string& b) {
  if (a == " ") return false;
  if (b == " ") return true;
  return TextLess(a, b);
}

}  // namespace

KxResidue::Shared::Shared(const Shared& other)
    : name(other.name), subchain(other.subchain), chain(other.chain), entity(other.entity),
      resnum(other.resnum), model(other.model), fragment(other.fragment), labelSeq(other.labelSeq),
      secstruct(other.secstruct), icode(other.icode), altloc(other.altloc), hetatm(other.hetatm) {}

bool KxResidue::Shared::SameFields(const Shared& other) const {
  return resnum == other.resnum && model == other.model && fragment == other.fragment &&
         labelSeq == other.labelSeq && secstruct == other.secstruct && icode == other.icode &&
         altloc == other.altloc && hetatm == other.hetatm && name == other.name && chain == other.chain &&
         subchain == other.subchain && entity == other.entity;
}

namespace {

// a.*g equals b.*g, or g is the field left out.
template <class S, class G, class F>
bool SameOrLeftOut(const S& a, const S& b, G S::*g, F S::*leftOut) {
  if constexpr (std::is_same_v<G, F>)
    if (g == leftOut) return true;
  return a.*g == b.*g;
}

}  // namespace

template <class F>
bool KxResidue::Shared::SameFieldsBut(const Shared& other, F Shared::*field, F value) const {
  return this->*field == value && SameOrLeftOut(*this, other, &Shared::resnum, field) &&
         SameOrLeftOut(*this, other, &Shared::model, field) && SameOrLeftOut(*this, other, &Shared::fragment, field) &&
         SameOrLeftOut(*this, other, &Shared::labelSeq, field) &&
         SameOrLeftOut(*this, other, &Shared::secstruct, field) && SameOrLeftOut(*this, other, &Shared::icode, field) &&
         SameOrLeftOut(*this, other, &Shared::altloc, field) && SameOrLeftOut(*this, other, &Shared::hetatm, field) &&
         name == other.name && chain == other.chain && subchain == other.subchain && entity == other.entity;
}

KxResidue::Shared* KxResidue::DefaultFields() {
  // Never freed: records may be destroyed during static destruction.
  static Shared* const part = [] {
    Shared* made = new Shared;
    made->immortal = true;
    return made;
  }();
  return part;
}

KxResidue::Shared& KxResidue::Edit() {
  Shared* part = Part();
  if (part->immortal || part->refs.load(std::memory_order_acquire) != 1) {
    Shared* own = new Shared(*part);
    Release(part);
    SetPart(own);
    part = own;
  }
  return *part;
}

// The parts of the records this thread stored or changed last, counted while they are kept: a
// few, so that the alternate locations of a residue's atoms, which may take turns, find theirs.
class KxResidueFieldsMemo {
 public:
  KxResidueFieldsMemo() = default;
  KxResidueFieldsMemo(const KxResidueFieldsMemo&) = delete;
  KxResidueFieldsMemo& operator=(const KxResidueFieldsMemo&) = delete;
  ~KxResidueFieldsMemo() {
    for (KxResidue::Shared* part : m_parts)
      if (part) KxResidue::Release(part);
  }

  void Share(KxResidue& record) {
    KxResidue::Shared* part = record.Part();
    if (part->immortal) return;
    for (KxResidue::Shared* kept : m_parts)
      if (kept == part) return;
    for (KxResidue::Shared* kept : m_parts) {
      if (kept && kept->SameFields(*part)) {
        Take(record, kept);
        return;
      }
    }
    Keep(part);
  }

  // A kept part holding from's fields but for `field`, which holds value; the latest first, as
  // the atoms of a residue changed in turn find the part the first of them made.
  template <class F>
  KxResidue::Shared* Find(const KxResidue::Shared& from, F KxResidue::Shared::*field, F value) const {
    for (unsigned k = 1; k <= kParts; ++k) {
      KxResidue::Shared* kept = m_parts[(m_next + kParts - k) % kParts];
      if (kept && kept->SameFieldsBut(from, field, value)) return kept;
    }
    return nullptr;
  }

  static void Take(KxResidue& record, KxResidue::Shared* kept) {
    KxResidue::Retain(kept);
    KxResidue::Release(record.Part());
    record.SetPart(kept);
  }

  // In place of the part kept longest.
  void Keep(KxResidue::Shared* part) {
    KxResidue::Retain(part);
    KxResidue::Shared*& slot = m_parts[m_next];
    if (slot) KxResidue::Release(slot);
    slot = part;
    m_next = (m_next + 1) % kParts;
  }

 private:
  static constexpr unsigned kParts = 4;
  KxResidue::Shared* m_parts[kParts] = {};
  unsigned m_next = 0;
};

namespace {

// Null past the thread's end (a static object's destructor reading a file): records then go
// unshared.
KxResidueFieldsMemo* RecentFields() { return KxPlatform::KxThreadMemo<KxResidueFieldsMemo>::Get(); }

}  // namespace

template <class F>
void KxResidue::EditShared(F Shared::*field, F value) {
  Shared* const from = Part();
  if (!from->immortal && from->refs.load(std::memory_order_acquire) == 1) {
    from->*field = value;
    return;
  }
  KxResidueFieldsMemo* memo = RecentFields();
  if (Shared* kept = memo ? memo->Find(*from, field, value) : nullptr) {
    KxResidueFieldsMemo::Take(*this, kept);
    return;
  }
  Shared* own = new Shared(*from);
  own->*field = value;
  Release(from);
  SetPart(own);
  if (memo) memo->Keep(own);
}

template void KxResidue::EditShared<int>(int Shared::*, int);
template void KxResidue::EditShared<uint32_t>(uint32_t Shared::*, uint32_t);
template void KxResidue::EditShared<char>(char Shared::*, char);
template void KxResidue::EditShared<bool>(bool Shared::*, bool);

void KxResidue::ShareRecentFields() {
  if (KxResidueFieldsMemo* memo = RecentFields()) memo->Share(*this);
}

bool KxResidue::SameChain(const KxResidue& other) const {
  const Shared* a = Part();
  const Shared* b = other.Part();
  return a == b || (a->model == b->model && a->chain == b->chain);
}

bool KxResidue::IsAminoAcid() const {
  return KxIsAminoAcidIndex(KxGetResidueIndex(*this));
}

namespace {

template <bool kFragments>
bool ResidueFieldsLess(const KxResidue& a, const KxResidue& b) {
  if (a.GetModelNumber() != b.GetModelNumber()) return a.GetModelNumber() < b.GetModelNumber();
  if (a.GetChainID() != b.GetChainID()) return IdLess(a.GetChainID(), b.GetChainID());
  if (kFragments) {
    const int fa = a.GetFragmentNumber(), fb = b.GetFragmentNumber();
    if (fa != fb && fa > 0 && fb > 0) return fa < fb;
  }
  if (a.GetEntityID() != b.GetEntityID()) return IdLess(a.GetEntityID(), b.GetEntityID());
  if (a.GetResidueNumber() != b.GetResidueNumber())
    return a.GetResidueNumber() < b.GetResidueNumber();
  const signed char ia = static_cast<signed char>(a.GetInsertCode());
  const signed char ib = static_cast<signed char>(b.GetInsertCode());
  if (ia != ib) return ia < ib;
  return a.GetName() != b.GetName() && TextLess(a.GetName(), b.GetName());
}

}  // namespace

// The fields ResidueFieldsLess orders by, each tested for equality once: the order sees a
// difference in any of them except in fragment numbers that are not both positive (or in none).
template <bool kFragments>
bool SameResidueFields(const KxResidue& a, const KxResidue& b) {
  if (a.Part() == b.Part()) return true;  // every field compared lies in the shared part
  const int fa = a.GetFragmentNumber(), fb = b.GetFragmentNumber();
  return a.GetResidueNumber() == b.GetResidueNumber() && a.GetModelNumber() == b.GetModelNumber() &&
         a.GetInsertCode() == b.GetInsertCode() && (!kFragments || fa == fb || fa <= 0 || fb <= 0) &&
         a.GetName() == b.GetName() && a.GetChainID() == b.GetChainID() && a.GetEntityID() == b.GetEntityID();
}

bool KxResidueLess(const KxResidue& a, const KxResidue& b) { return ResidueFieldsLess<true>(a, b); }
bool KxSameResidue(const KxResidue& a, const KxResidue& b) { return SameResidueFields<true>(a, b); }
bool KxResidueLessUnfragmented(const KxResidue& a, const KxResidue& b) { return ResidueFieldsLess<false>(a, b); }
bool KxSameResidueUnfragmented(const KxResidue& a, const KxResidue& b) { return SameResidueFields<false>(a, b); }

std::string KxGetResidueString(const KxResidue& residue, const std::string& separator) {
  std::string out(residue.GetName().c_str());  // up to the first NUL
  out += separator;
  out += std::to_string(residue.GetResidueNumber());
  out += separator;
  out += residue.GetInsertCode();
  out += separator;
  out += residue.GetChainID();
  out += separator;
  out += std::to_string(residue.GetFragmentNumber());
  out += separator;
  out += residue.GetAlternateLocation();
  return out;
}

namespace {

int CompareResiduePtrs(const void* a, const void* b) {
  const KxResidue& ra = **static_cast<const KxResidue* const*>(a);
  const KxResidue& rb = **static_cast<const KxResidue* const*>(b);
  if (KxResidueLess(rb, ra)) return 1;
  return KxResidueLess(ra, rb) ? -1 : 0;
}

}  // namespace

void KxSortUniqueResidues(std::vector<KxResidue>& residues) {
  // The merge sort moves bytes, so it sorts pointers to the records.
  std::vector<const KxResidue*> order(residues.size());
  for (size_t i = 0; i < residues.size(); ++i) order[i] = &residues[i];
  KxPlatform::KxMergeSort(order.data(), order.size(), sizeof(order[0]), CompareResiduePtrs);
  std::vector<KxResidue> unique;
  unique.reserve(order.size());
  for (const KxResidue* r : order)
    if (unique.empty() || !KxSameResidue(unique.back(), *r)) unique.push_back(*r);
  residues.swap(unique);
}

}  // namespace KxChem
