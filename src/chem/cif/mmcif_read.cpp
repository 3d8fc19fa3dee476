// Macromolecular CIF blocks into molecules: gemmi's structure of the block, one molecule per
// model, then the bonds of connections, component tables and peptide links on the first.
#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <gemmi/mmcif.hpp>

#include "chem/cif/cif_atom_names.h"
#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_number.h"
#include "chem/cif/mmcif_gemmi.h"
#include "chem/cif/mmcif_read.h"
#include "chem/io/mol_stream.h"
#include "chem/model/anisou.h"
#include "chem/model/atom_bond_set.h"
#include "chem/model/mol_factory.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/nearest_nbrs.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/tag_registry.h"

namespace KxChem {
namespace {

using KxSystem::KxDebug;
using KxSystem::KxIter;

unsigned ChemCompFlagTag() {
  static const unsigned tag = KxSystem::KxGetTag("__ChemComp_FLAG__");
  return tag;
}

double Finite(double v) { return std::isfinite(v) ? v : 0; }

int ScaledAnisou(float u) {
  const double v = std::round(double(u) * 10000);  // halves away from zero
  if (!(v > double(INT_MIN) && v < double(INT_MAX))) return 0;
  return static_cast<int>(v);
}

std::string PaddedResidueName(const std::string& name) {
  return name.size() >= 3 ? name : std::string(3 - name.size(), ' ') + name;
}

bool KeepAltLoc(char altloc, unsigned flavor) {
  return (flavor & 0x40) || altloc == '\0' || altloc == ' ' || altloc == 'A' || altloc == '!';
}

// Fragment numbers of (chain name, entity id) pairs, in order of first appearance.
class FragmentNumbers {
 public:
  int Get(const std::string& chain, const std::string& entity) {
    auto it = m_numbers.emplace(std::make_pair(chain, entity), int(m_numbers.size()) + 1).first;
    return it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, int> m_numbers;
};

void AddModelAtoms(KxMolBase& mol, const gemmi::Model& model, int modelNumber, unsigned flavor,
                   FragmentNumbers& fragments) {
  for (const gemmi::Chain& chain : model.chains) {
    for (const gemmi::Residue& res : chain.residues) {
      KxResidue record;
      record.SetName(PaddedResidueName(res.name));
      record.SetResidueNumber(res.seqid.num.value);
      record.SetModelNumber(modelNumber);
      record.SetFragmentNumber(fragments.Get(chain.name, res.entity_id));
      record.SetSecondaryStructure(0);
      record.SetInsertCode(res.seqid.icode);
      record.SetHetAtom(res.het_flag == 'H');
      record.SetLabelSeqNumber(res.label_seq.has_value() ? res.label_seq.value : -1);
      record.SetSubchainID(res.subchain);
      record.SetChainID(chain.name);
      record.SetEntityID(res.entity_id);
      for (const gemmi::Atom& a : res.atoms) {
        if (!KeepAltLoc(a.altloc, flavor)) continue;
        KxAtomBase* atom = mol.NewAtom(0u);
        atom->SetAtomicNum(static_cast<unsigned>(a.element.atomic_number()));
        KxSetAtomNameFromCIF(*atom, a.name);
        const double xyz[3] = {Finite(a.pos.x), Finite(a.pos.y), Finite(a.pos.z)};
        mol.SetAtomCoords(atom, xyz);
        atom->SetFormalCharge(a.charge);
        const double trace = double(a.aniso.u11) + a.aniso.u22 + a.aniso.u33;
        if (trace != 0 && !std::isnan(trace))
          KxSetAnisou(*atom, ScaledAnisou(a.aniso.u11), ScaledAnisou(a.aniso.u22), ScaledAnisou(a.aniso.u33),
                      ScaledAnisou(a.aniso.u12), ScaledAnisou(a.aniso.u13), ScaledAnisou(a.aniso.u23));
        record.SetOccupancy(a.occ);
        record.SetBFactor(a.b_iso);
        record.SetSerialNumber(a.serial);
        record.SetAlternateLocation(a.altloc ? a.altloc : ' ');
        KxAtomSetResidue(*atom, record);
      }
    }
  }
}

// A connection partner as the first model holds it.
struct Partner {
  gemmi::const_CRA cra;
  char altloc;

  bool Matches(const KxAtomBase& atom, const KxResidue& r) const {
    if (!cra.atom || r.GetAlternateLocation() != altloc || cra.chain->name != r.GetChainID()) return false;
    const gemmi::Residue& q = *cra.residue;
    if (KxSystem::KxTrim(r.GetName()) != q.name || !KxAtomNameMatchesCIF(atom, cra.atom->name)) return false;
    if (q.label_seq.has_value() && q.label_seq.value == r.GetLabelSeqNumber()) return true;
    return q.seqid.num.has_value() && q.seqid.num.value == r.GetResidueNumber() && r.GetInsertCode() == q.seqid.icode;
  }
};

// The residues of a model by chain name, sequence id and residue name, each key holding the
// first residue in chain and residue order: what gemmi's find_cra (segments ignored) finds,
// without a walk over the chain's residues per address.
class ResidueFinder {
 public:
  explicit ResidueFinder(const gemmi::Model& model) {
    for (const gemmi::Chain& chain : model.chains)
      for (const gemmi::Residue& res : chain.residues)
        m_first.emplace(Key(chain.name, res.seqid, res.name), gemmi::const_CRA{&chain, &res, nullptr});
  }

  gemmi::const_CRA Find(const gemmi::AtomAddress& address) const {
    const auto it = m_first.find(Key(address.chain_name, address.res_id.seqid, address.res_id.name));
    if (it == m_first.end()) return {nullptr, nullptr, nullptr};
    gemmi::const_CRA cra = it->second;
    if (!address.atom_name.empty()) cra.atom = cra.residue->find_atom(address.atom_name, address.altloc);
    return cra;
  }

 private:
  // Sequence ids compare their insertion codes without case.
  static std::string Key(const std::string& chain, const gemmi::SeqId& seqid, const std::string& name) {
    return chain + '\x1f' + std::to_string(seqid.num.value) + char(seqid.icode | 0x20) + '\x1f' + name;
  }

  std::unordered_map<std::string, gemmi::const_CRA> m_first;
};

// The molecule's atoms in atom order, indexed by the two residue identities a partner can
// match (chain, number and insertion code; chain and label sequence number), so that a
// connection looks only at the atoms of its residues.
class PartnerIndex {
 public:
  explicit PartnerIndex(const KxMolBase& mol) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const KxResidue& r = KxAtomGetResidue(**it);
      const unsigned position = static_cast<unsigned>(m_atoms.size());
      m_atoms.push_back(*it);
      m_byNumber[NumberKey(r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode())].push_back(position);
      m_byLabel[LabelKey(r.GetChainID(), r.GetLabelSeqNumber())].push_back(position);
    }
  }

  KxAtomBase* At(unsigned position) const { return m_atoms[position]; }

  // The positions of the atoms the partner matches, increasing.
  std::vector<unsigned> Matching(const Partner& p) const {
    std::vector<unsigned> out;
    if (!p.cra.atom) return out;
    const gemmi::Residue& q = *p.cra.residue;
    const std::vector<unsigned>* byLabel =
        q.label_seq.has_value() ? Find(m_byLabel, LabelKey(p.cra.chain->name, q.label_seq.value)) : nullptr;
    const std::vector<unsigned>* byNumber =
        q.seqid.num.has_value() ? Find(m_byNumber, NumberKey(p.cra.chain->name, q.seqid.num.value, q.seqid.icode))
                                : nullptr;
    static const std::vector<unsigned> none;
    const std::vector<unsigned>& a = byLabel ? *byLabel : none;
    const std::vector<unsigned>& b = byNumber ? *byNumber : none;
    std::vector<unsigned> candidates;
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(candidates));
    for (unsigned position : candidates)
      if (p.Matches(*m_atoms[position], KxAtomGetResidue(*m_atoms[position]))) out.push_back(position);
    return out;
  }

 private:
  using Buckets = std::unordered_map<std::string, std::vector<unsigned>>;

  static std::string NumberKey(const std::string& chain, int number, char icode) {
    return chain + '\x1f' + std::to_string(number) + icode;
  }
  static std::string LabelKey(const std::string& chain, int labelSeq) {
    return chain + '\x1e' + std::to_string(labelSeq);
  }
  static const std::vector<unsigned>* Find(const Buckets& buckets, const std::string& key) {
    const auto it = buckets.find(key);
    return it == buckets.end() ? nullptr : &it->second;
  }

  std::vector<KxAtomBase*> m_atoms;
  Buckets m_byNumber, m_byLabel;
};

void AddConnectionBonds(KxMolBase& mol, const gemmi::Structure& st) {
  if (st.models.empty() || st.connections.empty()) return;
  const unsigned before = mol.NumBonds();
  const gemmi::Model& model = st.models.front();
  const ResidueFinder residues(model);
  const PartnerIndex index(mol);
  for (const gemmi::Connection& conn : st.connections) {
    const gemmi::const_CRA c1 = residues.Find(conn.partner1);
    const gemmi::const_CRA c2 = residues.Find(conn.partner2);
    if (!c1.residue || !c2.residue) continue;
    if (conn.type == gemmi::Connection::MetalC) {
      KxDebug("Ignoring metal bond link record");
      continue;
    }
    if (conn.type == gemmi::Connection::Hydrog) {
      KxDebug("Ignoring hydrogen bond link record");
      continue;
    }
    const Partner p1{c1, c1.atom && c1.atom->altloc ? c1.atom->altloc : ' '};
    const Partner p2{c2, c2.atom && c2.atom->altloc ? c2.atom->altloc : ' '};
    // The pair a walk in atom order settles on: it takes each atom that matches the first
    // partner as the first, else each that matches the second as the second, and stops once it
    // has both.
    const std::vector<unsigned> first = index.Matching(p1);
    std::vector<unsigned> second;
    for (unsigned position : index.Matching(p2))
      if (!std::binary_search(first.begin(), first.end(), position)) second.push_back(position);
    KxAtomBase* a1 = nullptr;
    KxAtomBase* a2 = nullptr;
    if (!first.empty() && !second.empty()) {
      const unsigned stop = std::max(first.front(), second.front());
      a1 = index.At(*(std::upper_bound(first.begin(), first.end(), stop) - 1));
      a2 = index.At(*(std::upper_bound(second.begin(), second.end(), stop) - 1));
    }
    if (!a1 || !a2 || !KxApplyLinkBond(a1, a2, mol)) KxDebug("Failed to find atoms matching LINK %s", conn.name.c_str());
  }
  if (mol.NumBonds() > before) KxDebug("Generated %i bonds from LINK records", int(mol.NumBonds() - before));
}

void AddComponentTableBonds(KxMolBase& mol, const std::vector<gemmi::ChemComp>& table) {
  if (table.empty()) return;  // no residue can find its component
  const unsigned before = mol.NumBonds();
  KxResidue current;
  KxAtomBondSet set;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    if (!KxSameResidue(r, current)) {
      KxAddChemCompBonds(mol, set, table, current);
      set.Clear();
      current = r;
    }
    set.AddAtom(*it);
  }
  KxAddChemCompBonds(mol, set, table, current);
  if (mol.NumBonds() > before) KxDebug("Generated %i bonds from chem_comp_bond records", int(mol.NumBonds() - before));
}

void AddAmideBonds(KxMolBase& mol) {
  const unsigned before = mol.NumBonds();
  // Only backbone N (PDB atom index 1) and C (3) atoms can pair: the search looks among them.
  std::vector<KxAtomBase*> backbone;
  std::vector<unsigned char> isN(mol.GetMaxAtomIdx() + 1, 0);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned index = KxGetPDBAtomIndex(**it);
    if (index != 1 && index != 3) continue;
    backbone.push_back(*it);
    isN[(*it)->GetIdx()] = index == 1;
  }
  for (const KxNbrs& pair : KxGetNearestNbrsAmong(mol, backbone, 1.5)) {
    KxAtomBase* a = pair.first;
    KxAtomBase* b = pair.second;
    if (isN[a->GetIdx()] == isN[b->GetIdx()] || a->IsConnected(b)) continue;
    const long long diff = (long long)KxAtomGetResidue(*a).GetResidueNumber() - KxAtomGetResidue(*b).GetResidueNumber();
    if (diff == 1 || diff == -1) mol.NewBond(a, b, 1);
  }
  if (mol.NumBonds() > before) KxDebug("Generated %i amide bonds", int(mol.NumBonds() - before));
}

unsigned MacroBondOrder(gemmi::BondType type) {
  switch (type) {
    case gemmi::BondType::Single: return 1;
    case gemmi::BondType::Double: return 2;
    case gemmi::BondType::Triple: return 3;
    default: return 0;
  }
}

}  // namespace

void KxAddChemCompBonds(KxMolBase& mol, const KxAtomBondSet& set, const std::vector<gemmi::ChemComp>& table,
                        const KxResidue& residue) {
  if (set.NumAtoms() == 0) return;
  const std::string name = KxSystem::KxTrim(residue.GetName());
  std::unordered_map<std::string, std::vector<KxAtomBase*>> byName;
  bool named = false;
  const unsigned specTag = KxMMCIFSpecBondFlagTag(), compTag = ChemCompFlagTag();
  for (const gemmi::ChemComp& cc : table) {
    if (cc.name != name) continue;
    if (!named) {
      for (KxAtomBase* atom : set.GetAtomVector()) byName[KxSystem::KxTrim(atom->GetName())].push_back(atom);
      named = true;
    }
    for (const gemmi::Restraints::Bond& bond : cc.rt.bonds) {
      const unsigned order = MacroBondOrder(bond.type);
      if (order == 0) {
        KxSystem::KxWarning("Incorrect bond type from input file.");
        continue;
      }
      const auto first = byName.find(bond.id1.atom), second = byName.find(bond.id2.atom);
      if (first == byName.end() || second == byName.end()) continue;
      for (KxAtomBase* a : first->second)
        for (KxAtomBase* b : second->second) {
          if (a == b || !KxSameAltLoc(*a, *b, true)) continue;
          KxBondBase* made = mol.GetBond(a, b);
          if (made) {
            made->SetOrder(order);
          } else {
            made = mol.NewBond(a, b, order);
            if (!made) continue;
            made->SetData<bool>(specTag, true);
          }
          made->SetAromatic(bond.aromatic);
          a->SetData<bool>(compTag, true);
          b->SetData<bool>(compTag, true);
        }
    }
  }
}

void KxGemmiStructureToMol(kxmolistream& stream, KxMolBase& mol, const gemmi::Structure& st, unsigned flavor,
                           const std::vector<gemmi::ChemComp>& table, std::string&& text) {
  if (st.models.empty()) return;
  FragmentNumbers fragments;
  for (size_t i = 0; i < st.models.size(); ++i) {
    const gemmi::Model& model = st.models[i];
    const int number = KxLeadingCifInteger(model.name);
    if (i == 0) {
      // The first model is built in place: the same as a copy of it, without the copy.
      mol.Clear();
      mol.SetDimension(3);
      mol.SetTitle(st.name);
      AddModelAtoms(mol, model, number, flavor, fragments);
      KxAppendCIFBlockData(mol, std::move(text));
      continue;
    }
    std::unique_ptr<KxMolBase> next(KxCreateMol(1));
    next->SetDimension(3);
    next->SetTitle(st.name);
    AddModelAtoms(*next, model, number, flavor, fragments);
    stream.PushCachedMolecule(next.release(), 0);
  }
  AddConnectionBonds(mol, st);
  AddComponentTableBonds(mol, table);
  AddAmideBonds(mol);
}

bool KxReadMMCIFDataBlock(kxmolistream& stream, KxMolBase& mol, const std::string& name, std::string text,
                          unsigned flavor) {
  KxDebug("Reading datablock: %s", name.c_str());
  gemmi::cif::Document doc;
  try {
    doc = KxReadCifText(text);
  } catch (const std::exception& e) {
    KxSystem::KxWarning("Failed to parse MMCIF file, header data is potentially incomplete or corrupted: %s", e.what());
    return false;
  }
  try {
    if (doc.blocks.empty()) throw std::runtime_error("the text holds no data block");
    std::vector<gemmi::ChemComp> table;
    KxReadMMCIFChemComps(doc, table);
    const gemmi::Structure st = gemmi::make_structure_from_block(doc.blocks.front());
    KxKeepCifLoopRoom(doc);
    // The parsed document holds copies of the values: the text itself goes to the molecule.
    KxGemmiStructureToMol(stream, mol, st, flavor, table, std::move(text));
  } catch (const std::exception& e) {
    KxSystem::KxWarning("Failed to parse MMCIF file, file is potentially incomplete or corrupted: %s", e.what());
    return false;
  }
  return true;
}

}  // namespace KxChem
