#include "chem/perception/residue.h"

#include "chem/perception/residue_names.h"
#include "platform/merge_sort.h"
#include "platform/thread_memo.h"

#include <cstring>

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
      icode(other.icode) {}

bool KxResidue::Shared::SameFields(const Shared& other) const {
  return resnum == other.resnum && model == other.model && fragment == other.fragment &&
         labelSeq == other.labelSeq && icode == other.icode && name == other.name && chain == other.chain &&
         subchain == other.subchain && entity == other.entity;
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
  if (m_shared->immortal || m_shared->refs.load(std::memory_order_acquire) != 1) {
    Shared* own = new Shared(*m_shared);
    Release(m_shared);
    m_shared = own;
  }
  return *m_shared;
}

// The part of the record this thread stored last, counted while it is kept.
class KxResidueFieldsMemo {
 public:
  KxResidueFieldsMemo() = default;
  KxResidueFieldsMemo(const KxResidueFieldsMemo&) = delete;
  KxResidueFieldsMemo& operator=(const KxResidueFieldsMemo&) = delete;
  ~KxResidueFieldsMemo() {
    if (m_part) KxResidue::Release(m_part);
  }

  void Share(KxResidue& record) {
    KxResidue::Shared* part = record.m_shared;
    if (part == m_part || part->immortal) return;
    if (m_part && m_part->SameFields(*part)) {
      KxResidue::Retain(m_part);
      KxResidue::Release(part);
      record.m_shared = m_part;
      return;
    }
    KxResidue::Retain(part);
    if (m_part) KxResidue::Release(m_part);
    m_part = part;
  }

 private:
  KxResidue::Shared* m_part = nullptr;
};

void KxResidue::ShareRecentFields() {
  // Past the thread's end (a static object's destructor reading a file) records go unshared.
  if (KxResidueFieldsMemo* memo = KxPlatform::KxThreadMemo<KxResidueFieldsMemo>::Get()) memo->Share(*this);
}

bool KxResidue::SameChain(const KxResidue& other) const {
  return m_shared == other.m_shared ||
         (m_shared->model == other.m_shared->model && m_shared->chain == other.m_shared->chain);
}

bool KxResidue::IsAminoAcid() const {
  return KxIsAminoAcidIndex(KxGetResidueIndex(*this));
}

bool KxResidueLess(const KxResidue& a, const KxResidue& b) {
  if (a.GetModelNumber() != b.GetModelNumber()) return a.GetModelNumber() < b.GetModelNumber();
  if (a.GetChainID() != b.GetChainID()) return IdLess(a.GetChainID(), b.GetChainID());
  const int fa = a.GetFragmentNumber(), fb = b.GetFragmentNumber();
  if (fa != fb && fa > 0 && fb > 0) return fa < fb;
  if (a.GetEntityID() != b.GetEntityID()) return IdLess(a.GetEntityID(), b.GetEntityID());
  if (a.GetResidueNumber() != b.GetResidueNumber())
    return a.GetResidueNumber() < b.GetResidueNumber();
  const signed char ia = static_cast<signed char>(a.GetInsertCode());
  const signed char ib = static_cast<signed char>(b.GetInsertCode());
  if (ia != ib) return ia < ib;
  return a.GetName() != b.GetName() && TextLess(a.GetName(), b.GetName());
}

// The fields KxResidueLess orders by, each tested for equality once: the order sees a
// difference in any of them except in fragment numbers that are not both positive.
bool KxSameResidue(const KxResidue& a, const KxResidue& b) {
  if (a.m_shared == b.m_shared) return true;  // every field compared lies in the shared part
  const int fa = a.GetFragmentNumber(), fb = b.GetFragmentNumber();
  return a.GetResidueNumber() == b.GetResidueNumber() && a.GetModelNumber() == b.GetModelNumber() &&
         a.GetInsertCode() == b.GetInsertCode() && (fa == fb || fa <= 0 || fb <= 0) &&
         a.GetName() == b.GetName() && a.GetChainID() == b.GetChainID() && a.GetEntityID() == b.GetEntityID();
}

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
