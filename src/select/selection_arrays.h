// What selections read of a molecule's atoms, as dense arrays indexed by atom index: built once
// per state of the molecule and shared by every selection over that state.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/read_atom_fields.h"
#include "select/atom_mask.h"

namespace KxChem {
class KxMolBase;
}

namespace KxSel {

class Predicate;

// Columns hold one entry per atom index below the molecule's largest index; entries of indices
// without a live atom are zero and those indices are not in `live`. Texts are held once each in
// a dictionary and the columns hold their positions in it, so a text test is decided once per
// distinct text. What every selection needs (the atom order, the live atoms, the elements) is
// read when the columns are made; the names and the residue fields only when a selection asks
// for them (SelectionArrays::Need), since reading them is most of the cost of a first call,
// unless the molecule's reader left them (chem/model/read_atom_fields.h) and nothing changed
// since. Once filled a column never changes, so molecules whose atoms are alike (a copy and its
// source) may share one set.
struct SelectionColumns {
  // The columns filled on demand, in groups that each read one kind of per-atom data.
  enum Group : unsigned {
    kNames = 1,          // nameId, names
    kResidueNames = 2,   // resnId, resNames
    kResidueFields = 4,  // resi, serial, fragment, bFactor, chain, alt, insertCode
    kSecondary = 8,      // secondary: read from the atoms even after a reader's columns, since
                         // perception after reading assigns it
  };

  // The atoms' fields: a reader's columns, complete and shared with every copy of the molecule
  // read, or columns read from the atoms group by group (`fromAtoms` is then the same object,
  // written only under `filling`).
  std::shared_ptr<const KxChem::KxAtomFieldColumns> fields;
  std::shared_ptr<KxChem::KxAtomFieldColumns> fromAtoms;
  AtomMask live;
  std::vector<uint32_t> secondary;

  // The groups filled so far; filling takes the lock, so that molecules sharing the columns may
  // be evaluated on several threads.
  std::atomic<unsigned> filled{0};
  std::mutex filling;
};

// The groups of columns that whole-molecule evaluation of the tree reads, so that they can be
// filled in one pass over the atoms before it starts.
unsigned ColumnsRead(const Predicate& root);

// The columns of one molecule at one change stamp (system/change_stamp.h), with the component
// codes filled in on first need. Coordinates are not held: they are no part of the stamp, and
// each evaluation context reads them itself.
class SelectionArrays {
 public:
  // The arrays of the molecule as it is now: those kept on it when its stamp has not moved
  // since, else new ones, which are then kept on it (as generic data "KxSel_Arrays"). A copy of
  // the molecule carries the entry along but never takes it for its own, except that a copy
  // made atom for atom of a molecule whose arrays are current gets arrays of its own over the
  // same columns (and keeps the source's component labels current). Writes generic data
  // without a lock, like component labelling: evaluations on several threads must not reach a
  // changed molecule at once.
  // New arrays read the `groups` of columns (SelectionColumns::Group bits) in the same pass.
  static std::shared_ptr<const SelectionArrays> Of(KxChem::KxMolBase& mol, unsigned groups = 0);

  // `atomsUnlabelled`: the atoms are known to carry no component label (they carry only what
  // reading gave them), so labelling appends without looking for an old one.
  SelectionArrays(uint64_t stamp, std::shared_ptr<SelectionColumns> columns, bool atomsUnlabelled = false)
      : stamp(stamp), m_columns(std::move(columns)), m_atomsUnlabelled(atomsUnlabelled) {}

  const uint64_t stamp;
  // The columns read when they were made; the groups only after Need.
  const SelectionColumns* operator->() const { return m_columns.get(); }
  // The columns with `groups` (SelectionColumns::Group bits) filled, read from `mol` when not
  // filled yet: `mol` must be the molecule these arrays are current for.
  const SelectionColumns& Need(const KxChem::KxMolBase& mol, unsigned groups) const;

  // The component code of each atom index: labels the molecule first when it is not labelled
  // for its current state, and reads the labels it carries otherwise.
  const std::vector<uint8_t>& Components(KxChem::KxMolBase& mol) const;

  // Arrays at another stamp over the same columns, for a copy of the molecule atom for atom;
  // with `labelsCurrent`, the copy carries current labels and takes the codes read so far.
  std::shared_ptr<const SelectionArrays> ForCopy(uint64_t copyStamp, bool labelsCurrent) const;

  // Whole-molecule answers of trees that read nothing but these arrays, by the trees' cache keys
  // (select/cache_key.h): over unchanged arrays such a tree answers the same every time. The
  // few kept last; true and the answer in `out` when `key` is among them.
  bool FindAnswer(const std::string& key, AtomMask& out) const;
  void KeepAnswer(const std::string& key, const AtomMask& answer) const;

  // For each dictionary text, whether `test` holds for it.
  template <class Test>
  static std::vector<uint8_t> Decide(const std::vector<std::string>& texts, Test test) {
    std::vector<uint8_t> out(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) out[i] = test(texts[i]) ? 1 : 0;
    return out;
  }

 private:
  std::shared_ptr<SelectionColumns> m_columns;
  mutable std::vector<uint8_t> m_components;
  mutable bool m_haveComponents = false;
  mutable bool m_atomsUnlabelled;
  mutable std::mutex m_answersLock;
  mutable std::vector<std::pair<std::string, AtomMask>> m_answers;  // oldest first
};

}  // namespace KxSel
