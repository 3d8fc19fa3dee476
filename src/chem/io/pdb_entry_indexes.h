// The indexes of one PDB entry's atoms that HELIX, SHEET and LINK records are applied through, so
// that a record looks at the residues it names instead of walking every atom.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/perception/residue.h"

namespace KxChem {

class KxAtomBase;
class KxMolBase;

// Residue texts are a few characters long: compared in place rather than by a library call.
inline bool KxSameShortText(const std::string& s, const char* text, size_t n) {
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] != text[i]) return false;
  return true;
}

// Which LINK atom an atom is: the four-character name and the residue fields must all match.
struct KxPDBLinkAtom {
  char name[5];
  char alt;
  char resName[4];
  char chain;
  int resnum;
  char icode;

  bool Matches(const KxAtomBase& atom) const;
};

// The residues of each model and chain in the order that places secondary-structure ranges, so
// that a HELIX or SHEET record finds its residues by binary search instead of a scan of every
// atom. The bounds a record gives carry no fragment, and without one on either side the order
// of residue records is a strict weak order on entity, number, insert code and name; so each
// residue is keyed by a copy without its fragment, and a range is one contiguous run of keys.
// Atoms are added in the molecule's order, each with its record as it is stored on the atom
// (or a copy); Finish makes the index ready.
class KxPDBResidueRanges {
 public:
  // sameResidue: the record's model, chain, entity, number, insert code and name are known to
  // be the last atom's.
  void Add(KxAtomBase* atom, const KxResidue& record, bool sameResidue = false);
  void Finish();

  // Calls f for every atom whose record is of the model and chain of start and lies in
  // [start, end], atoms of one residue in file order; start and end hold no fragment.
  template <class F>
  void ForEachAtomBetween(const KxResidue& start, const KxResidue& end, F f) const {
    const auto found = m_chains.find({start.GetModelNumber(), start.GetChainID()});
    if (found == m_chains.end()) return;
    const std::vector<Residue>& residues = found->second;
    auto first = std::lower_bound(residues.begin(), residues.end(), start,
                                  [](const Residue& r, const KxResidue& s) { return KxResidueLess(*r.key, s); });
    for (auto r = first; r != residues.end() && !KxResidueLess(end, *r->key); ++r)
      for (uint32_t i = m_first[r->number]; i < m_first[r->number + 1]; ++i) f(*m_atoms[i]);
  }

 private:
  struct Residue {
    const KxResidue* key;  // in m_keys
    uint32_t number;       // into m_first
  };
  const KxResidue& Unfragmented(const KxResidue& record);

  std::deque<KxResidue> m_keys;  // never moves its elements
  std::map<std::pair<int, std::string>, std::vector<Residue>> m_chains;
  std::vector<KxAtomBase*> m_atoms;  // of each residue in turn
  std::vector<uint32_t> m_first;     // position in m_atoms of each residue's first atom, and the end
  // While atoms are added: the last atom's key, its chain's residues, and each atom with its
  // residue.
  const KxResidue* m_previous = nullptr;
  std::vector<Residue>* m_residues = nullptr;
  std::vector<KxAtomBase*> m_added;
  std::vector<uint32_t> m_residueOf;
};

// The atoms of each one-character chain id and residue number, in the molecule's order: the
// only atoms a LINK atom can match, so that a record looks at a residue instead of every atom.
// The atoms are kept in the molecule's order and keyed by runs, as residues come in runs.
class KxPDBLinkAtoms {
 public:
  // Atoms are added in the molecule's order; Finish makes the index ready. sameResidue: the
  // record's chain and number are known to be the last atom's.
  void Add(KxAtomBase* atom, const KxResidue& r, bool sameResidue = false) {
    if (r.GetChainID().size() != 1) return;
    if (!sameResidue || m_runs.empty()) {
      const uint64_t key = Key(r.GetChainID()[0], r.GetResidueNumber());
      if (m_runs.empty() || m_runs.back().key != key) m_runs.push_back({key, m_atoms.size(), m_atoms.size()});
    }
    m_atoms.push_back(atom);
    ++m_runs.back().end;
  }
  void Finish();

  // The first atom in the molecule's order that matches and is not `other`; null when none.
  KxAtomBase* Find(const KxPDBLinkAtom& link, const KxAtomBase* other) const;

 private:
  struct Run {
    uint64_t key;
    size_t begin, end;  // into m_atoms
  };
  static uint64_t Key(char chain, int resnum) {
    return uint64_t(static_cast<unsigned char>(chain)) << 32 | static_cast<uint32_t>(resnum);
  }

  std::vector<KxAtomBase*> m_atoms;
  std::vector<Run> m_runs;
};

// The two indexes of an entry's atoms. Files give HELIX, SHEET and LINK records before the
// atoms: the reader then feeds the indexes each atom as it makes it, with its record at hand;
// otherwise, or when the molecule held atoms before, they are made from the molecule on first
// need. Atoms are neither added nor reordered, nor their records' keys changed, once used.
class KxPDBEntryIndexes {
 public:
  explicit KxPDBEntryIndexes(const KxMolBase& mol);
  ~KxPDBEntryIndexes();
  KxPDBEntryIndexes(const KxPDBEntryIndexes&) = delete;
  KxPDBEntryIndexes& operator=(const KxPDBEntryIndexes&) = delete;

  // Records that the indexes will be needed for, met before the first atom.
  void NoteSecondaryStructure() { m_rangesWanted = true; }
  void NoteLink() { m_linksWanted = true; }
  // Each atom the reader makes, in order, with its stored record or a copy of it, and whether
  // its residue is known to be the last atom's (see KxPDBResidueRanges::Add).
  void Add(KxAtomBase* atom, const KxResidue& record, bool sameResidue) {
    if (!m_started) Start();
    if (m_ranges) m_ranges->Add(atom, record, sameResidue);
    if (m_links) m_links->Add(atom, record, sameResidue);
  }

  const KxPDBResidueRanges& Ranges();
  const KxPDBLinkAtoms& Links();

 private:
  void Start();

  const KxMolBase& m_mol;
  bool m_rangesWanted = false, m_linksWanted = false, m_started = false;
  bool m_rangesDone = false, m_linksDone = false;
  std::unique_ptr<KxPDBResidueRanges> m_ranges;
  std::unique_ptr<KxPDBLinkAtoms> m_links;
};

}  // namespace KxChem
