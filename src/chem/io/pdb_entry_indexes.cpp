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

void KxPDBResidueRanges::Add(KxAtomBase* atom, const KxResidue& record, bool sameResidue) {
  // Atoms of one residue mostly follow each other: they share an entry, found without a
  // lookup of the chain or a key of their own. The previous atom's key stands for its record,
  // as neither comparison reads the fragment.
  if (!m_previous || (!sameResidue && !SameResidueKey(*m_previous, record))) {
    if (!m_previous || !m_previous->SameChain(record))
      m_residues = &m_chains[{record.GetModelNumber(), record.GetChainID()}];
    const KxResidue& key = Unfragmented(record);
    if (m_residues->empty() || !KxSameResidue(*m_residues->back().key, key)) {
      m_residues->push_back({&key, uint32_t(m_first.size())});
      m_first.push_back(0);
    } else {
      m_keys.pop_back();
    }
    m_previous = m_residues->back().key;
  }
  m_added.push_back(atom);
  m_residueOf.push_back(m_residues->back().number);
  ++m_first[m_residues->back().number];
}

void KxPDBResidueRanges::Finish() {
  // The atoms of each residue together, in the molecule's order: counts turned into the first
  // position of each residue, then the atoms placed.
  uint32_t at = 0;
  for (uint32_t& first : m_first) at += std::exchange(first, at);
  m_first.push_back(at);
  m_atoms.resize(m_added.size());
  std::vector<uint32_t> next(m_first.begin(), m_first.end() - 1);
  for (size_t i = 0; i < m_added.size(); ++i) m_atoms[next[m_residueOf[i]]++] = m_added[i];
  std::vector<KxAtomBase*>().swap(m_added);
  std::vector<uint32_t>().swap(m_residueOf);
  // Keys without fragments are strictly weakly ordered, so a chain already in order (as files
  // mostly give them) is what the stable sort would leave.
  const auto less = [](const Residue& a, const Residue& b) { return KxResidueLess(*a.key, *b.key); };
  for (auto& [chain, residues] : m_chains)
    if (!std::is_sorted(residues.begin(), residues.end(), less)) std::stable_sort(residues.begin(), residues.end(), less);
}

const KxResidue& KxPDBResidueRanges::Unfragmented(const KxResidue& record) {
  KxResidue& key = m_keys.emplace_back();
  key.SetName(record.GetName());
  key.SetResidueNumber(record.GetResidueNumber());
  key.SetInsertCode(record.GetInsertCode());
  key.SetModelNumber(record.GetModelNumber());
  key.SetChainID(record.GetChainID());
  key.SetEntityID(record.GetEntityID());
  return key;
}

void KxPDBLinkAtoms::Finish() {
  // Runs of one key stay in the molecule's order, and so do their atoms.
  const auto less = [](const Run& a, const Run& b) { return a.key < b.key; };
  if (!std::is_sorted(m_runs.begin(), m_runs.end(), less)) std::stable_sort(m_runs.begin(), m_runs.end(), less);
}

KxAtomBase* KxPDBLinkAtoms::Find(const KxPDBLinkAtom& link, const KxAtomBase* other) const {
  const uint64_t key = Key(link.chain, link.resnum);
  auto run = std::lower_bound(m_runs.begin(), m_runs.end(), key, [](const Run& r, uint64_t k) { return r.key < k; });
  for (; run != m_runs.end() && run->key == key; ++run)
    for (size_t i = run->begin; i < run->end; ++i)
      if (m_atoms[i] != other && link.Matches(*m_atoms[i])) return m_atoms[i];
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
}

namespace {

template <class Index>
const Index& ReadyIndex(const KxMolBase& mol, std::unique_ptr<Index>& index, bool& done) {
  if (!index) {
    index = std::make_unique<Index>();
    for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) index->Add(*it, KxAtomGetResidue(**it));
  }
  if (!done) index->Finish();
  done = true;
  return *index;
}

}  // namespace

const KxPDBResidueRanges& KxPDBEntryIndexes::Ranges() { return ReadyIndex(m_mol, m_ranges, m_rangesDone); }
const KxPDBLinkAtoms& KxPDBEntryIndexes::Links() { return ReadyIndex(m_mol, m_links, m_linksDone); }

}  // namespace KxChem
