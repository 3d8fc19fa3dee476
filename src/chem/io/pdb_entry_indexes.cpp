#include "chem/io/pdb_entry_indexes.h"

#include <cstring>

#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

// The records agree in every field of a key: neither key orders before the other.
bool SameResidueKey(const KxResidue& a, const KxResidue& b) {
  const auto same = [](const std::string& x, const std::string& y) { return KxSameShortText(x, y.data(), y.size()); };
  return a.GetResidueNumber() == b.GetResidueNumber() && a.GetInsertCode() == b.GetInsertCode() &&
         a.GetModelNumber() == b.GetModelNumber() && same(a.GetName(), b.GetName()) &&
         same(a.GetChainID(), b.GetChainID()) && same(a.GetEntityID(), b.GetEntityID());
}

}  // namespace

bool KxPDBLinkAtom::Matches(const KxAtomBase& atom) const {
  const KxResidue& r = KxAtomGetResidue(atom);
  const std::string& c = r.GetChainID();
  return c.size() == 1 && c[0] == chain && r.GetResidueNumber() == resnum && r.GetAlternateLocation() == alt &&
         r.GetInsertCode() == icode && r.GetName() == resName && std::strcmp(atom.GetName(), name) == 0;
}

void KxPDBResidueRanges::Add(uint32_t position, const KxResidue& record) {
  // Atoms of one residue mostly follow each other: they share a run, found without a lookup of
  // the chain or a key of their own. The previous atom's key stands for its record, as neither
  // comparison reads the fragment.
  if (m_previous && SameResidueKey(*m_previous, record)) return;
  if (!m_previous || !m_previous->SameChain(record))
    m_residues = &m_chains[{record.GetModelNumber(), record.GetChainID()}];
  // A copy shares the record's fields; its fragment is passed over by every comparison.
  const KxResidue& key = m_keys.emplace_back(record);
  if (m_residues->empty() || !KxSameResidueUnfragmented(*m_residues->back().key, key)) {
    m_residues->push_back({&key, uint32_t(m_first.size())});
    m_first.push_back(0);
  } else {
    m_keys.pop_back();
  }
  m_previous = m_residues->back().key;
  const uint32_t residue = m_residues->back().number;
  if (m_runs.empty() || m_runs.back().residue != residue) m_runs.push_back({residue, position});
}

void KxPDBResidueRanges::Finish(const std::vector<KxAtomBase*>& atoms) {
  // The atoms of each residue together, in the molecule's order: the runs' lengths summed per
  // residue and turned into the first position of each residue, then the atoms placed.
  const auto runEnd = [&](size_t r) { return r + 1 < m_runs.size() ? m_runs[r + 1].begin : uint32_t(atoms.size()); };
  for (size_t r = 0; r < m_runs.size(); ++r) m_first[m_runs[r].residue] += runEnd(r) - m_runs[r].begin;
  uint32_t at = 0;
  for (uint32_t& first : m_first) at += std::exchange(first, at);
  m_first.push_back(at);
  m_atoms.resize(at);
  std::vector<uint32_t> next(m_first.begin(), m_first.end() - 1);
  for (size_t r = 0; r < m_runs.size(); ++r)
    for (uint32_t i = m_runs[r].begin; i < runEnd(r); ++i) m_atoms[next[m_runs[r].residue]++] = atoms[i];
  std::vector<Run>().swap(m_runs);
  // Keys without fragments are strictly weakly ordered, so a chain already in order (as files
  // mostly give them) is what the stable sort would leave.
  const auto less = [](const Residue& a, const Residue& b) { return KxResidueLessUnfragmented(*a.key, *b.key); };
  for (auto& [chain, residues] : m_chains)
    if (!std::is_sorted(residues.begin(), residues.end(), less)) std::stable_sort(residues.begin(), residues.end(), less);
}

void KxPDBLinkAtoms::Finish(const std::vector<KxAtomBase*>& atoms) {
  m_atoms = &atoms;
  for (size_t r = 0; r < m_runs.size(); ++r)
    m_runs[r].end = r + 1 < m_runs.size() ? m_runs[r + 1].begin : uint32_t(atoms.size());
  m_runs.erase(std::remove_if(m_runs.begin(), m_runs.end(), [](const Run& r) { return r.key == kUnmatched; }),
               m_runs.end());
  // Runs of one key stay in the molecule's order, and so do their atoms.
  const auto less = [](const Run& a, const Run& b) { return a.key < b.key; };
  if (!std::is_sorted(m_runs.begin(), m_runs.end(), less)) std::stable_sort(m_runs.begin(), m_runs.end(), less);
}

KxAtomBase* KxPDBLinkAtoms::Find(const KxPDBLinkAtom& link, const KxAtomBase* other) const {
  const uint64_t key = Key(link.chain, link.resnum);
  auto run = std::lower_bound(m_runs.begin(), m_runs.end(), key, [](const Run& r, uint64_t k) { return r.key < k; });
  for (; run != m_runs.end() && run->key == key; ++run)
    for (uint32_t i = run->begin; i < run->end; ++i) {
      KxAtomBase* atom = (*m_atoms)[i];
      if (atom != other && link.Matches(*atom)) return atom;
    }
  return nullptr;
}

KxPDBEntryIndexes::KxPDBEntryIndexes(const KxMolBase& mol) : m_mol(mol) {}
KxPDBEntryIndexes::~KxPDBEntryIndexes() = default;

// Fed by the reader only from an empty molecule's first atom on.
void KxPDBEntryIndexes::Start() {
  m_started = true;
  if (m_mol.NumAtoms() != 1) return;
  if (m_rangesWanted) m_ranges = std::make_unique<KxPDBResidueRanges>();
  if (m_linksWanted) m_links = std::make_unique<KxPDBLinkAtoms>();
  m_fed = m_ranges || m_links;
}

// An index the reader did not feed is fed from the atoms, each with its stored record.
template <class Index>
const Index& KxPDBEntryIndexes::Ready(std::unique_ptr<Index>& index, bool& done) {
  if (!m_fed && m_atoms.empty())
    for (KxSystem::KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) m_atoms.push_back(*it);
  if (!index) {
    index = std::make_unique<Index>();
    for (size_t i = 0; i < m_atoms.size(); ++i) index->Add(static_cast<uint32_t>(i), KxAtomGetResidue(*m_atoms[i]));
  }
  if (!done) index->Finish(m_atoms);
  done = true;
  return *index;
}

const KxPDBResidueRanges& KxPDBEntryIndexes::Ranges() { return Ready(m_ranges, m_rangesDone); }
const KxPDBLinkAtoms& KxPDBEntryIndexes::Links() { return Ready(m_links, m_linksDone); }

}  // namespace KxChem
