#include "chem/notation/smiles/cxsmiles_block.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>

#include "chem/model/group_base.h"
#include "chem/model/group_predicates.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"
#include "system/string_parse.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

using KxSystem::KxIsDigit;
bool EndsField(const char* p, const char* end) { return p == end || *p == ' ' || *p == '\t'; }

// The characters of a stereo-group block, and of anything that could be another CXSMILES field.
constexpr const char* kBlockLike = ",ao&:0123456789;.-+$()_Rr";
constexpr const char* kStereoGroups = ",ao&:0123456789r";

// The run of characters of the set right after the bar is followed by a closing bar that ends
// the field.
const char* ClosingBar(const char* bar, const char* end, const char* set, size_t& run) {
  const char* p = bar + 1;
  while (p != end && *p && std::strchr(set, *p)) ++p;
  run = size_t(p - bar - 1);
  return p != end && *p == '|' && EndsField(p + 1, end) ? p : nullptr;
}

class BlockReader {
 public:
  BlockReader(KxMolBase& mol, const KxCXSmilesAtoms& atoms) : m_mol(mol), m_atoms(atoms) {
    // Each stereo atom's written number and the hydrogens made before it: a number then finds
    // the hydrogens to step over by one search.
    unsigned long long before = 0;
    for (const KxSmilesStereoHydrogens& h : atoms.stereoHydrogens) {
      m_written.push_back(h.atom->GetIdx() - atoms.start - before);
      before += h.count;
      m_hydrogens.push_back(before);
    }
  }

  // Reads the fields after the opening bar up to the end of the text, a blank or a TAB.
  bool Read(const char*& p, const char* end) {
    while (!EndsField(p, end)) {
      const char c = *p++;
      if (KxIsDigit(c)) {
        if (m_atom < 0) m_atom = 0;
        if (m_atom > (INT_MAX - (c - '0')) / 10) return false;
        m_atom = m_atom * 10 + (c - '0');
      } else if (c == ',') {
        TakeAtomNumber();
      } else if (c == 'a' || c == 'o' || c == '&') {
        if (!CloseGroup()) return false;
        m_type = c == 'a' ? 1 : c == 'o' ? 2 : 3;
        if (c == 'a') {
          if (p == end || *p != ':') return false;
        } else if (!ReadGroupNumber(p, end)) {
          return false;
        }
      } else if (c == 'r') {
        if (!CloseGroup()) return false;
        KxSetMDLParity(m_mol, false);
      } else if (c == '|') {
        TakeAtomNumber();
        if (!CloseGroup()) return false;
      }  // ':' separates a group's label from its atoms
    }
    return true;
  }

 private:
  void TakeAtomNumber() {
    if (m_atom >= 0) m_numbers.push_back(unsigned(m_atom));
    m_atom = -1;
  }

  bool ReadGroupNumber(const char*& p, const char* end) {
    if (p == end || !KxIsDigit(*p)) return false;
    unsigned long long value = 0;
    while (p != end && KxIsDigit(*p)) {
      value = value * 10 + unsigned(*p++ - '0');
      if (value > UINT_MAX) return false;
    }
    m_number = unsigned(value);
    return true;
  }

  // Number n is the n-th written atom: the explicit hydrogens made for earlier stereo atoms
  // lie between the written atoms and are stepped over.
  KxAtomBase* WrittenAtom(unsigned n) const {
    const size_t earlier = size_t(std::lower_bound(m_written.begin(), m_written.end(), n) - m_written.begin());
    const unsigned long long idx = (unsigned long long)m_atoms.start + n + (earlier ? m_hydrogens[earlier - 1] : 0);
    if (idx >= m_mol.GetMaxAtomIdx()) return nullptr;
    const unsigned long long k = idx - m_atoms.start;
    return k < m_atoms.byIndex.size() ? m_atoms.byIndex[k] : nullptr;
  }

  bool CloseGroup() {
    if (m_type == 0) return true;
    std::vector<KxAtomBase*> members;
    for (unsigned n : m_numbers)
      if (KxAtomBase* atom = WrittenAtom(n)) members.push_back(atom);
    if (members.empty()) return false;
    std::string label;
    if (m_type == 1)
      label = "a";
    else if (m_number != 0)
      label = (m_type == 2 ? "o" : "&") + std::to_string(m_number);
    auto known = label.empty() ? m_groups.end() : m_groups.find(label);
    if (known != m_groups.end()) {
      for (KxAtomBase* atom : members) known->second->AddAtom(atom);
    } else {
      KxGroupBase* group = m_mol.NewGroup(m_type, members);
      if (!group) return false;
      if (!label.empty()) m_groups[label] = group;
    }
    m_type = 0;
    m_number = 0;
    m_numbers.clear();
    return true;
  }

  KxMolBase& m_mol;
  const KxCXSmilesAtoms& m_atoms;
  unsigned m_type = 0;
  unsigned m_number = 0;
  int m_atom = -1;
  std::vector<unsigned> m_numbers;
  std::map<std::string, KxGroupBase*> m_groups;
  std::vector<unsigned long long> m_written, m_hydrogens;
};

}  // namespace

KxCXSmilesBlock KxReadCXSmilesBlock(KxMolBase& mol, const char* bar, const char* end,
                                    const KxCXSmilesAtoms& atoms, const char*& after) {
  after = bar;
  const size_t length = size_t(end - bar);
  const char* close = nullptr;
  if (length < 3) {
    if (length != 2 || bar[1] != '|') return KxCXSmilesBlock::Title;
    close = bar + 1;  // "||": an empty block
  } else {
    size_t run = 0, groupRun = 0;
    const char* likeClose = ClosingBar(bar, end, kBlockLike, run);
    if (run == 0) return KxCXSmilesBlock::Title;
    const char* groupClose = ClosingBar(bar, end, kStereoGroups, groupRun);
    if (!likeClose || !groupClose) return KxCXSmilesBlock::Ambiguous;
    BlockReader reader(mol, atoms);
    const char* p = bar + 1;
    if (!reader.Read(p, end)) {
      after = p;
      return KxCXSmilesBlock::Failed;
    }
    close = groupClose;
  }
  after = close + 1;
  if (!KxHasMDLParity(mol)) KxSetMDLParity(mol, true);
  return KxCXSmilesBlock::Read;
}

bool KxCheckCXSmilesStereoGroups(KxMolBase& mol, unsigned groupsBefore) {
  std::vector<KxGroupBase*> unfounded;
  unsigned passed = 0;
  for (KxIter<KxGroupBase> it(mol.GetGroups(KxIsMDLStereoGroup())); it; ++it) {
    if (passed < groupsBefore) {
      ++passed;
      continue;
    }
    for (KxIter<KxAtomBase> a((*it)->GetAtoms()); a; ++a) {
      if (!(*a)->HasStereoSpecified(KxStereoTetra)) {
        unfounded.push_back(*it);
        break;
      }
    }
  }
  for (KxGroupBase* group : unfounded) mol.DeleteGroup(group);
  return unfounded.empty();
}

}  // namespace KxChem
