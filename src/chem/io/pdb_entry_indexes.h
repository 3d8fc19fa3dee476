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

// The atoms of an entry, in the molecule's order, are held once by the entry's indexes; each
// index notes where each residue's run of atoms begins in that list.

// The residues of each model and chain in the order that places secondary-structure ranges, so
// that a HELIX or SHEET record finds its residues by binary search instead of a scan of every
// atom. The bounds a record gives carry no fragment, and without one on either side the order
// of residue records is a strict weak order on entity, number, insert code and name; so each
// residue is keyed by a copy of its record, compared as if without fragments, and a range is one
// contiguous run of keys.
// Atoms are added in the molecule's order, by their position in the entry's list, with their
// records as stored on the atoms (or copies); Finish makes the index ready.
class KxPDBResidueRanges {
 public:
  // An atom whose residue may differ from the last atom's; atoms of the last atom's residue
  // need not be added.
  void Add(uint32_t position, const KxResidue& record);
  void Finish(const std::vector<KxAtomBase*>& atoms);

  // Calls f for every atom whose record is of the model and chain of start and lies in
  // [start, end], atoms of one residue in file order; start and end hold no fragment.
  template <class F>
  void ForEachAtomBetween(const KxResidue& start, const KxResidue& end, F f) const {
    const auto found = m_chains.find({start.GetModelNumber(), start.GetChainID()});
    if (found == m_chains.end()) return;
    const std::vector<Residue>& residues = found->second;
    auto first = std::lower_bound(residues.begin(), residues.end(), start,
                                  [](const Residue& r, const KxResidue& s) { return KxResidueLessUnfragmented(*r.key, s); });
    for (auto r = first; r != residues.end() && !KxResidueLessUnfragmented(end, *r->key); ++r)
      for (uint32_t i = m_first[r->number]; i < m_first[r->number + 1]; ++i) f(*m_atoms[i]);
  }

 private:
  struct Residue {
    const KxResidue* key;  // in m_keys
    uint32_t number;       // into m_first
  };
  struct Run {
    uint32_t residue;  // into m_first
    uint32_t begin;    // position of its first atom; it ends where the next run begins
  };

  std::deque<KxResidue> m_keys;  // copies of the atoms' records; never moves its elements
  std::map<std::pair<int, std::string>, std::vector<Residue>> m_chains;
  std::vector<KxAtomBase*> m_atoms;  // of each residue in turn
  std::vector<uint32_t> m_first;     // position in m_atoms of each residue's first atom, and the end
  // While atoms are added: the last atom's key, its chain's residues, and the runs of atoms.
  const KxResidue* m_previous = nullptr;
  std::vector<Residue>* m_residues = nullptr;
  std::vector<Run> m_runs;
};

// The atoms of each one-character chain id and residue number, in the molecule's order: the
// only atoms a LINK atom can match, so that a record looks at a residue instead of every atom.
// Atoms are added as for KxPDBResidueRanges; runs are keyed, as residues come in runs.
class KxPDBLinkAtoms {
 public:
  // An atom whose chain or residue number may differ from the last atom's.
  void Add(uint32_t position, const KxResidue& r) {
    // A run of atoms no LINK atom can match (a chain id of another length) has a key no
    // record gives.
    const uint64_t key = r.GetChainID().size() == 1 ? Key(r.GetChainID()[0], r.GetResidueNumber()) : kUnmatched;
    if (m_runs.empty() || m_runs.back().key != key) m_runs.push_back({key, position, 0});
  }
  // The entry's atoms must outlive the index.
  void Finish(const std::vector<KxAtomBase*>& atoms);

  // The first atom in the molecule's order that matches and is not `other`; null when none.
  KxAtomBase* Find(const KxPDBLinkAtom& link, const KxAtomBase* other) const;

 private:
  struct Run {
    uint64_t key;
    uint32_t begin, end;  // positions in the entry's atoms
  };
  static constexpr uint64_t kUnmatched = ~uint64_t{0};
  static uint64_t Key(char chain, int resnum) {
    return uint64_t(static_cast<unsigned char>(chain)) << 32 | static_cast<uint32_t>(resnum);
  }

  const std::vector<KxAtomBase*>* m_atoms = nullptr;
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
  // its model, chain, entity, residue number, insert code and residue name are known to be the
  // last atom's.
  void Add(KxAtomBase* atom, const KxResidue& record, bool sameResidue) {
    if (!m_started) Start();
    if (!m_fed) return;
    const uint32_t position = static_cast<uint32_t>(m_atoms.size());
    m_atoms.push_back(atom);
    if (sameResidue) return;
    if (m_ranges) m_ranges->Add(position, record);
    if (m_links) m_links->Add(position, record);
  }

  const KxPDBResidueRanges& Ranges();
  const KxPDBLinkAtoms& Links();

 private:
  void Start();
  template <class Index>
  const Index& Ready(std::unique_ptr<Index>& index, bool& done);

  const KxMolBase& m_mol;
  bool m_rangesWanted = false, m_linksWanted = false, m_started = false, m_fed = false;
  bool m_rangesDone = false, m_linksDone = false;
  std::vector<KxAtomBase*> m_atoms;  // the entry's atoms in the molecule's order, once known
  std::unique_ptr<KxPDBResidueRanges> m_ranges;
  std::unique_ptr<KxPDBLinkAtoms> m_links;
};

}  // namespace KxChem
