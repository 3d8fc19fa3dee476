/*
 * Stores all conformers of a molecule as consecutive coordinate blocks, with one template for
 * float, double and half values. The writer gathers the atom indices and the conformer order,
 * works out the payload length from them, and then writes header and blocks straight to the
 * output, so the blocks must add up to the length already sent. Reading is left to the shared
 * decoder for the value type.
 */
#include "kxb/cart_conf_records.h"

#include <cstdint>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/conf_base.h"
#include "kxb/conf_record_support.h"
#include "kxb/conformer_decoders.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "platform/byte_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {

using KxChem::KxAtomBase;
using KxChem::KxConfBase;
using KxChem::KxMCMolBase;

template <typename T>
const char* KxCartConfWriteFxnT<T>::GetTag() const {
  return KxConfValueForm<T>::kCartTag;
}

template <typename T>
const char* KxCartConfReadFxnT<T>::GetTag() const {
  return KxConfValueForm<T>::kCartTag;
}

template <typename T>
bool KxCartConfWriteFxnT<T>::Write(KxPlatform::kxostream& out, const KxMCMolBase& mol,
                                   const KxBinaryIOHandler&) const {
  using Form = KxConfValueForm<T>;
  const unsigned count = mol.NumConfs();
  const unsigned atoms = mol.NumAtoms();
  if (count == 0 || atoms == 0 || !Form::Applies(mol.GetConfStorageType())) return true;

  const std::size_t bound = mol.GetMaxAtomIdx();
  std::vector<unsigned> indices;
  indices.reserve(atoms);
  // True only when the atoms come in the order 0, 1, 2 and so on without gaps. Indices 0, 2, 3
  // give bound 4 against 3 atoms, so the blocks have to be picked atom by atom.
  bool dense = bound == atoms;
  for (KxIter<KxAtomBase> atom(mol.GetAtoms()); atom; ++atom) {
    dense = dense && atom->GetIdx() == indices.size();
    indices.push_back(atom->GetIdx());
  }

  const std::vector<const KxConfBase*> confs = KxConfsInOrder(mol);
  const KxConfBase* active = mol.GetActive();
  // With conformers 0, 2 and 5 present and 5 active, the position 2 is stored.
  const unsigned activeMark = mol.GetMaxConfIdx() == count ? (active ? unsigned(active->GetIdx()) : 0u)
                                                           : KxActiveConfPosition(mol);
  // Worked out in 64 bits, where a large molecule's total could wrap in 32. Ten float atoms give
  // 120 bytes per conformer; the 1 in the length is the order mark.
  const std::uint64_t block = std::uint64_t(atoms) * 3 * sizeof(T);
  const std::uint64_t length = KXBDataLengthSize(count) + KXBDataLengthSize(activeMark) + 1 + count * block;
  KXBWriteTag(out, Form::kCartTag);
  KXBWriteDataLength(out, length);
  KXBWriteDataLength(out, count);
  KXBWriteDataLength(out, activeMark);
  out.put(static_cast<char>(Form::kMark));

  std::vector<T> converted;
  std::vector<T> picked;
  for (const KxConfBase* conf : confs) {
    const void* own = nullptr;
    const T* xyz;
    // An array is used directly only if its kind matches T. The float writer accepts molecules of
    // any kind, so it relies on the conversion below for the others.
    if (conf->GetCoordsPtr(own) == Form::kStorage && own) {
      xyz = static_cast<const T*>(own);
    } else {
      // Sized by the index bound and not by the atom count, because the picking below reaches up
      // to the highest atom index.
      converted.assign(3 * bound, T());
      conf->GetCoords(converted.data());
      xyz = converted.data();
    }
    if (dense) {
      out.write(xyz, block);
      continue;
    }
    picked.clear();
    // For indices 0, 2, 3 this takes values 0-2, 6-8 and 9-11, the 9 values that the block length
    // counts.
    for (unsigned idx : indices) picked.insert(picked.end(), xyz + 3 * std::size_t(idx), xyz + 3 * std::size_t(idx) + 3);
    out.write(picked.data(), block);
  }
  return true;
}

template <typename T>
KXBReturn KxCartConfReadFxnT<T>::Read(KxPlatform::kxistream& in, KxMCMolBase& mol, size_t length,
                                      const KxBinaryIOHandler&) const {
  return static_cast<KXBReturn>(KxReadCartConfs<T>(in, mol, length));
}

// The member bodies are visible only here, so a further value type needs its own lines to link.
template class KxCartConfWriteFxnT<float>;
template class KxCartConfWriteFxnT<double>;
template class KxCartConfWriteFxnT<KxPlatform::KxHalfFloat>;
template class KxCartConfReadFxnT<float>;
template class KxCartConfReadFxnT<double>;
template class KxCartConfReadFxnT<KxPlatform::KxHalfFloat>;

}  // namespace KxSystem
