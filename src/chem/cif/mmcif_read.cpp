// Macromolecular CIF blocks into molecules: the block's atom sites as gemmi groups them, one
// molecule per model, then the bonds of connections, component tables and peptide links on the
// first.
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
#include "chem/cif/mmcif_atom_sites.h"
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

// Looked up by name on the first call and kept, so later calls don't go through the registry
// again. KxAddChemCompBonds sets this flag on both atoms of each bond it makes or updates.
unsigned ChemCompFlagTag() {
  static const unsigned tag = KxSystem::KxGetTag("__ChemComp_FLAG__");
  return tag;
}

// gemmi's columns of "_struct_conn." and "_struct_mon_prot_cis.", in its order; never destroyed,
// so that a read from a static object's destructor still finds them.
const std::vector<std::string>& ConnectionTags() {
  // A leading "?" marks a column gemmi lets be absent; the table is still found and has_column is
  // then false at that position. LooksUpByModel counts on the order: 2 and 3 are the partners'
  // author chains, 12 and 13 their author numbers.
  static const std::vector<std::string>& tags = *new std::vector<std::string>{
      "id", "conn_type_id", "?ptnr1_auth_asym_id", "?ptnr2_auth_asym_id", "?ptnr1_label_asym_id",
      "?ptnr2_label_asym_id", "ptnr1_label_comp_id", "ptnr2_label_comp_id", "ptnr1_label_atom_id",
      "ptnr2_label_atom_id", "?pdbx_ptnr1_label_alt_id", "?pdbx_ptnr2_label_alt_id", "?ptnr1_auth_seq_id",
      "?ptnr2_auth_seq_id", "?ptnr1_label_seq_id", "?ptnr2_label_seq_id", "?pdbx_ptnr1_PDB_ins_code",
      "?pdbx_ptnr2_PDB_ins_code", "?ptnr1_symmetry", "?ptnr2_symmetry", "?pdbx_dist_value", "?ccp4_link_id"};
  return tags;
}

// ReadConnections addresses these by position: 0 to 2 are required, 3 is the insertion code, and
// the residue name comes from 4 or, when that is null, from 5.
const std::vector<std::string>& CisTags() {
  static const std::vector<std::string>& tags = *new std::vector<std::string>{
      "pdbx_PDB_model_num", "auth_asym_id", "auth_seq_id", "?pdbx_PDB_ins_code", "?label_comp_id", "?auth_comp_id"};
  return tags;
}

// Works on one coordinate at a time, so a NaN x becomes 0 while y and z keep their values.
double Finite(double v) { return std::isfinite(v) ? v : 0; }

// Gives the factor as an integer in units of 0.0001, so 0.0123 becomes 123. The range test is
// negated so that NaN, for which both comparisons are false, also ends as 0; converting such a
// value or one beyond int would be undefined.
int ScaledAnisou(float u) {
  const double v = std::round(double(u) * 10000);  // halves away from zero
  if (!(v > double(INT_MIN) && v < double(INT_MAX))) return 0;
  return static_cast<int>(v);
}

// Aligns short names to the right in three columns: "ZN" becomes " ZN", and an empty name three
// blanks. Code that compares the stored name with a CIF name has to trim it first, as
// Partner::Matches and KxAddChemCompBonds do.
std::string PaddedResidueName(const std::string& name) {
  return name.size() >= 3 ? name : std::string(3 - name.size(), ' ') + name;
}

// The choice goes by label and not by occupancy: without bit 0x40, location A at 0.4 stays and B
// at 0.6 is left out.
bool KeepAltLoc(char altloc, unsigned flavor) {
  return (flavor & 0x40) || altloc == '\0' || altloc == ' ' || altloc == 'A' || altloc == '!';
}

// Fragment numbers of (chain name, entity id) pairs, in order of first appearance.
class FragmentNumbers {
 public:
  int Get(const std::string& chain, const std::string& entity) {
    // size() + 1 is worked out before the insertion, so the first pair gets 1 and the next new one
    // 2. For a known pair emplace changes nothing and returns the entry with its old number.
    auto it = m_numbers.emplace(std::make_pair(chain, entity), int(m_numbers.size()) + 1).first;
    return it->second;
  }

 private:
  std::map<std::pair<std::string, std::string>, int> m_numbers;
};

// Walks chains, residues and atoms as index ranges (first, count) into the flat arrays of the
// sites. The fragment numbers come from the caller because they run on across models: a chain and
// entity met in model 1 keep their number in model 2.
void AddModelAtoms(KxMolBase& mol, const KxMMCIFSites& sites, const KxMMCIFSiteModel& model, int modelNumber,
                   unsigned flavor, FragmentNumbers& fragments) {
  for (uint32_t c = model.firstChain; c < model.firstChain + model.chains; ++c) {
    const KxMMCIFSiteChain& chain = sites.chains[c];
    const std::string chainName(chain.name);
    for (uint32_t r = chain.firstResidue; r < chain.firstResidue + chain.residues; ++r) {
      const KxMMCIFSiteResidue& res = sites.residues[r];
      const std::string entity(res.entity);
      // One record serves the whole residue. The fields set here hold for all its atoms;
      // occupancy, B factor, serial number and alternate location are overwritten for each kept
      // atom below, so none carries over from the atom before.
      KxResidue record;
      record.SetName(PaddedResidueName(std::string(res.name)));
      record.SetResidueNumber(res.seqid.num.value);
      record.SetModelNumber(modelNumber);
      record.SetFragmentNumber(fragments.Get(chainName, entity));
      record.SetSecondaryStructure(0);
      record.SetInsertCode(res.seqid.icode);
      record.SetHetAtom(res.hetFlag == 'H');
      // -1 stands for a missing label number. PartnerIndex files such atoms under -1 too, but
      // looks a label up only for a partner that has one.
      record.SetLabelSeqNumber(res.labelSeq.has_value() ? res.labelSeq.value : -1);
      record.SetSubchainID(std::string(res.subchain));
      record.SetChainID(chainName);
      record.SetEntityID(entity);
      for (uint32_t i = res.firstAtom; i < res.firstAtom + res.atoms; ++i) {
        const KxMMCIFSiteAtom& a = sites.atoms[i];
        // An atom left out here is still in the sites, so a connection may find its partner there
        // and yet match no atom of the molecule.
        if (!KeepAltLoc(a.altloc, flavor)) continue;
        KxAtomBase* atom = mol.NewAtom(0u);
        atom->SetAtomicNum(static_cast<unsigned>(a.element.atomic_number()));
        KxSetAtomNameFromCIF(*atom, std::string(sites.Name(a)));
        const gemmi::Position pos = sites.Position(a);
        const double xyz[3] = {Finite(pos.x), Finite(pos.y), Finite(pos.z)};
        mol.SetAtomCoords(atom, xyz);
        atom->SetFormalCharge(a.charge);
        const gemmi::SMat33<float> u = sites.Aniso(a);
        // Summed in double. A zero trace counts as no tensor, even when off-diagonal terms are
        // set, and a NaN among the diagonal terms makes the trace NaN, which also leaves the atom
        // without factors.
        const double trace = double(u.u11) + u.u22 + u.u33;
        if (trace != 0 && !std::isnan(trace))
          KxSetAnisou(*atom, ScaledAnisou(u.u11), ScaledAnisou(u.u22), ScaledAnisou(u.u33), ScaledAnisou(u.u12),
                      ScaledAnisou(u.u13), ScaledAnisou(u.u23));
        record.SetOccupancy(a.occupancy);
        record.SetBFactor(sites.BIso(a));
        record.SetSerialNumber(a.serial);
        // Stored as a blank when there is none; ResidueFinder::Find does the same for
        // Partner::altloc, so the two compare equal.
        record.SetAlternateLocation(a.altloc ? a.altloc : ' ');
        KxAtomSetResidue(*atom, record);
      }
    }
  }
}

// A connection partner as the first model holds it: the residue gemmi's find_cra finds, and
// the atom of that name and alternate location, when there is one.
struct Partner {
  // Both pointers point into the arrays of the sites, which must outlive the partner. A null
  // residue means the address was not found; a residue with a null atom means that the residue is
  // there but no fitting atom.
  const KxMMCIFSiteResidue* residue = nullptr;
  const KxMMCIFSiteAtom* atom = nullptr;
  std::string chain, residueName, atomName;
  char altloc = ' ';

  // Chain, alternate location, residue name and atom name must agree, then either of the two
  // residue identities. Since Find sets the atom only after the residue, the test of atom also
  // covers the uses of residue below.
  bool Matches(const KxAtomBase& a, const KxResidue& r) const {
    if (!atom || r.GetAlternateLocation() != altloc || chain != r.GetChainID()) return false;
    if (KxSystem::KxTrim(r.GetName()) != residueName || !KxAtomNameMatchesCIF(a, atomName)) return false;
    // An equal label number is enough by itself. If it is missing or differs, author number and
    // insertion code decide, and here the code is compared with case.
    if (residue->labelSeq.has_value() && residue->labelSeq.value == r.GetLabelSeqNumber()) return true;
    return residue->seqid.num.has_value() && residue->seqid.num.value == r.GetResidueNumber() &&
           r.GetInsertCode() == residue->seqid.icode;
  }
};

// The residues of the first model by chain name, sequence id and residue name, each key holding
// the first residue in chain and residue order: what gemmi's find_cra (segments ignored) finds,
// without a walk over the chain's residues per address.
class ResidueFinder {
 public:
  // Without models the map stays empty and each Find returns an empty partner. emplace ignores a
  // key it already holds, which is what keeps the first residue when a chain and residue come up
  // again.
  explicit ResidueFinder(const KxMMCIFSites& sites) : m_sites(sites) {
    if (sites.models.empty()) return;
    const KxMMCIFSiteModel& model = sites.models.front();
    for (uint32_t c = model.firstChain; c < model.firstChain + model.chains; ++c) {
      const KxMMCIFSiteChain& chain = sites.chains[c];
      for (uint32_t r = chain.firstResidue; r < chain.firstResidue + chain.residues; ++r)
        m_first.emplace(Key(chain.name, sites.residues[r].seqid, sites.residues[r].name), std::make_pair(c, r));
    }
  }

  // No residue when none is found.
  Partner Find(const gemmi::AtomAddress& address) const {
    Partner p;
    const auto it = m_first.find(Key(address.chain_name, address.res_id.seqid, address.res_id.name));
    if (it == m_first.end()) return p;
    p.residue = &m_sites.residues[it->second.second];
    p.chain = std::string(m_sites.chains[it->second.first].name);
    p.residueName = std::string(p.residue->name);
    // An address without an atom name gives a partner with a residue but no atom, for which
    // PartnerIndex::Matching returns nothing.
    if (address.atom_name.empty()) return p;
    for (uint32_t i = p.residue->firstAtom; i < p.residue->firstAtom + p.residue->atoms; ++i) {
      const KxMMCIFSiteAtom& a = m_sites.atoms[i];
      const char want = address.altloc;
      // "*" takes any location, and an atom without a location fits any request; otherwise the
      // letters must be equal. The first fit in site order wins: for a wanted B, a CA labelled A
      // is passed over and the CA labelled B taken.
      if (m_sites.Name(a) == address.atom_name && (want == '*' || a.altloc == '\0' || a.altloc == want)) {
        p.atom = &a;
        p.atomName = address.atom_name;
        p.altloc = a.altloc ? a.altloc : ' ';
        break;
      }
    }
    return p;
  }

 private:
  // Sequence ids compare their insertion codes without case.
  static std::string Key(std::string_view chain, const gemmi::SeqId& seqid, std::string_view name) {
    // The separators keep the parts apart: chain "A1" with number 2 and chain "A" with number 12
    // would otherwise both begin "A12". The bit 0x20 turns "B" into "b" and leaves a blank as it
    // is.
    std::string key(chain);
    key += '\x1f';
    key += std::to_string(seqid.num.value);
    key += char(seqid.icode | 0x20);
    key += '\x1f';
    key += name;
    return key;
  }

  // Held by reference, so the sites must outlive the finder.
  const KxMMCIFSites& m_sites;
  // The values are a chain index and a residue index into the arrays of the sites.
  std::unordered_map<std::string, std::pair<uint32_t, uint32_t>> m_first;
};

// The molecule's atoms in atom order, indexed by the two residue identities a partner can
// match (chain, number and insertion code; chain and label sequence number), so that a
// connection looks only at the atoms of its residues.
class PartnerIndex {
 public:
  // Takes the atoms as they are now, so it must be built after AddModelAtoms; atoms added later
  // would not be found. Positions are handed out in atom order, which leaves each bucket sorted,
  // as Matching needs.
  explicit PartnerIndex(const KxMolBase& mol) {
    for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
      const KxResidue& r = KxAtomGetResidue(**it);
      const unsigned position = static_cast<unsigned>(m_atoms.size());
      m_atoms.push_back(*it);
      m_byNumber[NumberKey(r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode())].push_back(position);
      m_byLabel[LabelKey(r.GetChainID(), r.GetLabelSeqNumber())].push_back(position);
    }
  }

  // Unchecked: the position must come from Matching on the same index.
  KxAtomBase* At(unsigned position) const { return m_atoms[position]; }

  // The positions of the atoms the partner matches, increasing.
  std::vector<unsigned> Matching(const Partner& p) const {
    // The buckets only narrow the search by chain and number. Partner::Matches then makes the full
    // test, with names and alternate location.
    std::vector<unsigned> out;
    if (!p.atom) return out;
    const KxMMCIFSiteResidue& q = *p.residue;
    const std::vector<unsigned>* byLabel =
        q.labelSeq.has_value() ? Find(m_byLabel, LabelKey(p.chain, q.labelSeq.value)) : nullptr;
    const std::vector<unsigned>* byNumber =
        q.seqid.num.has_value() ? Find(m_byNumber, NumberKey(p.chain, q.seqid.num.value, q.seqid.icode)) : nullptr;
    static const std::vector<unsigned> none;
    const std::vector<unsigned>& a = byLabel ? *byLabel : none;
    const std::vector<unsigned>& b = byNumber ? *byNumber : none;
    std::vector<unsigned> candidates;
    // Needs both lists sorted and gives a sorted result in which an atom found under both keys
    // appears once. AddConnectionBonds relies on that order for its binary searches.
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(candidates));
    for (unsigned position : candidates)
      if (p.Matches(*m_atoms[position], KxAtomGetResidue(*m_atoms[position]))) out.push_back(position);
    return out;
  }

 private:
  using Buckets = std::unordered_map<std::string, std::vector<unsigned>>;

  // The insertion code is one character and comes last, so number 12 with code "A" gives "12A"
  // after the separator and number 12 without one gives "12 ".
  static std::string NumberKey(const std::string& chain, int number, char icode) {
    return chain + '\x1f' + std::to_string(number) + icode;
  }
  static std::string LabelKey(const std::string& chain, int labelSeq) {
    return chain + '\x1e' + std::to_string(labelSeq);
  }
  // Returns null instead of adding an empty bucket, as operator[] would.
  static const std::vector<unsigned>* Find(const Buckets& buckets, const std::string& key) {
    const auto it = buckets.find(key);
    return it == buckets.end() ? nullptr : &it->second;
  }

  std::vector<KxAtomBase*> m_atoms;
  Buckets m_byNumber, m_byLabel;
};

// mol must be the molecule of the first model, because ResidueFinder covers that model alone. Both
// indexes are built once for all connections.
void AddConnectionBonds(KxMolBase& mol, const KxMMCIFSites& sites, const std::vector<gemmi::Connection>& connections) {
  if (sites.models.empty() || connections.empty()) return;
  const unsigned before = mol.NumBonds();
  const ResidueFinder residues(sites);
  const PartnerIndex index(mol);
  for (const gemmi::Connection& conn : connections) {
    const Partner p1 = residues.Find(conn.partner1);
    const Partner p2 = residues.Find(conn.partner2);
    // A connection to a residue the sites don't hold is dropped without a message, even a metal or
    // hydrogen bond. If just the atom is missing, the message at the end of the loop reports it.
    if (!p1.residue || !p2.residue) continue;
    if (conn.type == gemmi::Connection::MetalC) {
      KxDebug("Ignoring metal bond link record");
      continue;
    }
    if (conn.type == gemmi::Connection::Hydrog) {
      KxDebug("Ignoring hydrogen bond link record");
      continue;
    }
    // The pair a walk in atom order settles on: it takes each atom that matches the first
    // partner as the first, else each that matches the second as the second, and stops once it
    // has both.
    const std::vector<unsigned> first = index.Matching(p1);
    std::vector<unsigned> second;
    // An atom that fits both partners counts as the first only, so the two lists share no atom and
    // a1 and a2 differ.
    for (unsigned position : index.Matching(p2))
      if (!std::binary_search(first.begin(), first.end(), position)) second.push_back(position);
    KxAtomBase* a1 = nullptr;
    KxAtomBase* a2 = nullptr;
    if (!first.empty() && !second.empty()) {
      // With first = {2, 4, 8} and second = {5, 9} the walk ends at max(2, 5) = 5, and the last
      // matches up to there are 4 and 5. stop is no smaller than either front, so upper_bound is
      // past the beginning in both lists and the "- 1" stays inside.
      const unsigned stop = std::max(first.front(), second.front());
      a1 = index.At(*(std::upper_bound(first.begin(), first.end(), stop) - 1));
      a2 = index.At(*(std::upper_bound(second.begin(), second.end(), stop) - 1));
    }
    if (!a1 || !a2 || !KxApplyLinkBond(a1, a2, mol)) KxDebug("Failed to find atoms matching LINK %s", conn.name.c_str());
  }
  if (mol.NumBonds() > before) KxDebug("Generated %i bonds from LINK records", int(mol.NumBonds() - before));
}

// Collects runs of neighbouring atoms with the same residue and hands each run to
// KxAddChemCompBonds. This depends on the atoms of a residue standing together, as AddModelAtoms
// puts them for each site residue.
void AddComponentTableBonds(KxMolBase& mol, const std::vector<gemmi::ChemComp>& table) {
  if (table.empty()) return;  // no residue can find its component
  const unsigned before = mol.NumBonds();
  KxResidue current;
  KxAtomBondSet set;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const KxResidue& r = KxAtomGetResidue(**it);
    if (!KxSameResidue(r, current)) {
      // At the first atom the set is usually still empty, and the call then returns at once.
      KxAddChemCompBonds(mol, set, table, current);
      set.Clear();
      current = r;
    }
    set.AddAtom(*it);
  }
  // The loop passes a residue on only when the next one begins, so the last one is left for here.
  KxAddChemCompBonds(mol, set, table, current);
  if (mol.NumBonds() > before) KxDebug("Generated %i bonds from chem_comp_bond records", int(mol.NumBonds() - before));
}

void AddAmideBonds(KxMolBase& mol) {
  const unsigned before = mol.NumBonds();
  // Only backbone N (PDB atom index 1) and C (3) atoms can pair: the search looks among them.
  std::vector<KxAtomBase*> backbone;
  // Indexed by atom index, hence one more than the highest index.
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
    // Keeps pairs of one N and one C that no earlier step has bonded, which is why the amide bonds
    // come last.
    if (isN[a->GetIdx()] == isN[b->GetIdx()] || a->IsConnected(b)) continue;
    // Widened before the subtraction, since two int residue numbers far apart could overflow. A
    // difference of 0, as between N and C of one residue, makes no bond.
    const long long diff = (long long)KxAtomGetResidue(*a).GetResidueNumber() - KxAtomGetResidue(*b).GetResidueNumber();
    if (diff == 1 || diff == -1) mol.NewBond(a, b, 1);
  }
  if (mol.NumBonds() > before) KxDebug("Generated %i amide bonds", int(mol.NumBonds() - before));
}

// Whether gemmi's reading of the categories that look residues up by model needs the models:
// connections addressed by label, cis peptides and SIFTS cross-references.
bool LooksUpByModel(gemmi::cif::Block& block) {
  const gemmi::cif::Table conn = block.find("_struct_conn.", ConnectionTags());
  if (conn.ok() && conn.length() > 0)
    for (int i = 0; i < 2; ++i)
      if (!(conn.has_column(2 + i) && conn.has_column(12 + i))) return true;
  return block.find("_struct_mon_prot_cis.", CisTags()).length() > 0 ||
         block.find("_pdbx_sifts_xref_db.", {"entity_id", "asym_id", "seq_id_ordinal", "seq_id", "observed", "unp_res",
                                             "unp_num", "unp_acc"})
             .ok();
}

// The block's connections, and the refusals of gemmi's make_structure_from_block for every
// category besides the atom sites: gemmi reads the block with its atom sites and connections
// set aside, then the connections, cis peptides and SIFTS cross-references against chains and
// residues of the sites (the only parts of its reading that look at the models).
std::vector<gemmi::Connection> ReadConnections(gemmi::cif::Block& block, const KxMMCIFSites& sites) {
  // Puts the items back if gemmi throws while they are out of the block. On the normal path they
  // are returned by hand and the list is cleared, so the destructor has nothing left to do.
  struct Aside {
    gemmi::cif::Block& block;
    std::vector<std::pair<size_t, gemmi::cif::Item>> items;
    ~Aside() {
      for (auto& item : items) block.items[item.first] = std::move(item.second);
    }
  } aside{block, {}};
  for (size_t i = 0; i < block.items.size(); ++i) {
    gemmi::cif::Item& item = block.items[i];
    if (item.has_prefix("_atom_site.") || item.has_prefix("_atom_site_anisotrop.") || item.has_prefix("_struct_conn.")) {
      aside.items.emplace_back(i, std::move(item));
      // Blanks the item in its place and doesn't shorten the list, so the recorded indices stay
      // right.
      item.erase();
    }
  }
  gemmi::Structure st = gemmi::make_structure_from_block(block);
  // The connections must be back in the block before read_connectivity looks for them below.
  for (auto& item : aside.items) block.items[item.first] = std::move(item.second);
  aside.items.clear();
  if (!LooksUpByModel(block)) {
    gemmi::impl::read_connectivity(block, st);
    return std::move(st.connections);
  }
  sites.AddSkeletonModels(st);
  // The result of make_resid is dropped: the call matters only for what it throws on a malformed
  // number such as "x2". Rows with null values, or for a model that isn't there, are not tested.
  for (auto row : block.find("_struct_mon_prot_cis.", CisTags()))
    if (row.has2(0) && row.has2(1) && row.has2(2) && (row.has2(4) || row.has2(5)) && st.find_model(row[0]))
      gemmi::impl::make_resid(row.str(row.has2(4) ? 4 : 5), row.str(2), row.ptr_at(3));
  gemmi::impl::read_connectivity(block, st);
  gemmi::impl::read_sifts_unp(block, st);
  return std::move(st.connections);
}

// 0 means that the type has no order here, as for aromatic or metal bonds; the caller warns and
// leaves the bond out.
unsigned MacroBondOrder(gemmi::BondType type) {
  switch (type) {
    case gemmi::BondType::Single: return 1;
    case gemmi::BondType::Double: return 2;
    case gemmi::BondType::Triple: return 3;
    default: return 0;
  }
}

}  // namespace

// set holds the atoms of one residue. If the table has several components of that name, each is
// applied in turn and a later one overrides order and aromaticity.
void KxAddChemCompBonds(KxMolBase& mol, const KxAtomBondSet& set, const std::vector<gemmi::ChemComp>& table,
                        const KxResidue& residue) {
  if (set.NumAtoms() == 0) return;
  const std::string name = KxSystem::KxTrim(residue.GetName());
  // A name can lead to several atoms, such as CA at locations A and B. The map is filled when the
  // first component fits, so a residue without one costs no more than the name comparisons.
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
      // Components often list atoms the model lacks, such as hydrogens, so this passes without a
      // message.
      if (first == byName.end() || second == byName.end()) continue;
      for (KxAtomBase* a : first->second)
        for (KxAtomBase* b : second->second) {
          // The loops try each atom of one name with each of the other; this keeps out pairs whose
          // alternate locations don't go together, and an atom paired with itself.
          if (a == b || !KxSameAltLoc(*a, *b, true)) continue;
          KxBondBase* made = mol.GetBond(a, b);
          if (made) {
            // A bond that exists already, for example from a connection, gets the component's
            // order but not the flag for new bonds.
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

// Takes the text by value because the site values point into it while the molecules are built, and
// it is moved onto mol at the end. The parse and the rest have separate handlers with different
// messages.
bool KxReadMMCIFDataBlock(kxmolistream& stream, KxMolBase& mol, const std::string& name, std::string text,
                          unsigned flavor) {
  KxDebug("Reading datablock: %s", name.c_str());
  gemmi::cif::Document doc;
  std::vector<KxCifLoopViews> views;
  try {
    doc = KxReadCifTextWithSiteViews(text, views);
  } catch (const std::exception& e) {
    KxSystem::KxWarning("Failed to parse MMCIF file, header data is potentially incomplete or corrupted: %s", e.what());
    return false;
  }
  try {
    if (doc.blocks.empty()) throw std::runtime_error("the text holds no data block");
    gemmi::cif::Block& block = doc.blocks.front();
    std::vector<gemmi::ChemComp> table;
    KxReadMMCIFChemComps(doc, table);
    // Built while the block still holds its atom sites, and before ReadConnections, which needs
    // them for the skeleton models.
    const KxMMCIFSites sites(block, views);
    const std::vector<gemmi::Connection> connections = ReadConnections(block, sites);
    // A block without atom sites counts as read: mol is neither cleared nor given the text.
    if (sites.models.empty()) return true;
    // The site values are views into the text, which goes to the molecule once they are read.
    FragmentNumbers fragments;
    for (size_t i = 0; i < sites.models.size(); ++i) {
      const KxMMCIFSiteModel& model = sites.models[i];
      const int number = KxLeadingCifInteger(model.name);
      KxMolBase* target = &mol;
      std::unique_ptr<KxMolBase> next;
      if (i == 0) {
        // Done this late so that a failure in reading the sites or connections leaves mol as the
        // caller passed it.
        mol.Clear();
      } else {
        next.reset(KxCreateMol(1));
        target = next.get();
      }
      target->SetDimension(3);
      target->SetTitle(block.name);
      AddModelAtoms(*target, sites, model, number, flavor, fragments);
      // Until release the unique_ptr owns the molecule, so an exception while its atoms are added
      // frees it.
      if (next) stream.PushCachedMolecule(next.release(), 0);
    }
    // The order matters: the component tables set the order of bonds the connections made, and the
    // amide search skips atoms that are already connected.
    AddConnectionBonds(mol, sites, connections);
    AddComponentTableBonds(mol, table);
    AddAmideBonds(mol);
    // Last, because the sites read above still refer to the text.
    KxAppendCIFBlockData(mol, std::move(text));
  } catch (const std::exception& e) {
    KxSystem::KxWarning("Failed to parse MMCIF file, file is potentially incomplete or corrupted: %s", e.what());
    return false;
  }
  return true;
}

}  // namespace KxChem
