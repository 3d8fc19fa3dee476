// A molecule as a gemmi structure for the macromolecular CIF writer: residues and atoms,
// entities, component descriptions and connections from bonds between residues.
#include <algorithm>
#include <cctype>
#include <stdexcept>

#include <gemmi/align.hpp>
#include <gemmi/pdb.hpp>
#include <gemmi/polyheur.hpp>

#include "chem/cif/mmcif_gemmi.h"
#include "chem/cif/mmcif_residues.h"
#include "chem/cif/mmcif_write.h"
#include "chem/model/anisou.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_formula.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_bond_predicates.h"
#include "chem/perception/residue_names.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/tag_data.h"

namespace KxChem {
namespace {

using KxSystem::KxIter;
using KxSystem::KxTrim;

// An id is missing when empty or when it begins with white space.
bool HasId(const std::string& id) { return !id.empty() && !std::isspace(static_cast<unsigned char>(id[0])); }

// The chain id, or "?" when missing, so residues without a chain id share one chain.
// KxAtomToAtomAddress uses the same function, which keeps the partners of a connection in step
// with the chains of the structure.
std::string ChainName(const KxResidue& r) { return HasId(r.GetChainID()) ? r.GetChainID() : "?"; }

// Residues of one chain join a single gemmi chain even when another chain stands between them in
// the residue order. The reference holds only until the next new chain, since adding one may move
// the vector's storage.
gemmi::Chain& ChainOf(gemmi::Model& model, const std::string& name) {
  if (gemmi::Chain* chain = model.find_chain(name)) return *chain;
  model.chains.emplace_back(name);
  return model.chains.back();
}

gemmi::Atom StructureAtom(const KxMolBase& mol, const KxAtomBase& atom) {
  const KxResidue& r = KxAtomGetResidue(atom);
  gemmi::Atom a;
  a.serial = r.GetSerialNumber();
  a.name = KxTrim(atom.GetName());
  const char altloc = r.GetAlternateLocation();
  // gemmi marks "no alternate location" with a zero character; a blank kept here would be written
  // as a location of its own instead of ".".
  a.altloc = altloc == '\0' || std::isspace(static_cast<unsigned char>(altloc)) ? '\0' : altloc;
  double xyz[3] = {0, 0, 0};
  mol.GetAtomCoords(&atom, xyz);
  a.pos = gemmi::Position(xyz[0], xyz[1], xyz[2]);
  a.occ = r.GetOccupancy();
  a.b_iso = r.GetBFactor();
  const unsigned z = atom.GetAtomicNum();
  // Numbers outside 1 to 118 have no gemmi element and become X.
  a.element = z >= 1 && z <= 118 ? gemmi::Element(static_cast<int>(z)) : gemmi::Element(gemmi::El::X);
  // gemmi keeps the charge in a signed char; without the clamp a charge of 200 would wrap to -56
  // instead of stopping at 127.
  a.charge = static_cast<signed char>(std::clamp(atom.GetFormalCharge(), -127, 127));
  if (KxHasAnisou()(atom)) {
    const KxAnisou u = KxGetAnisou(atom);
    // The stored factors are in units of 0.0001, so 1234 becomes 0.1234.
    a.aniso = {u[0] * 0.0001f, u[1] * 0.0001f, u[2] * 0.0001f, u[3] * 0.0001f, u[4] * 0.0001f, u[5] * 0.0001f};
  }
  return a;
}

// Digits only: an empty name or "-1" is no number.
bool IsNumber(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Entities named 1, 2, ... in order; names that are numbers already stay and are skipped.
void NumberEntities(gemmi::Structure& st) {
  // Gathered before any renaming, so that a new number cannot meet a numeric name further on: "A",
  // "1", "B" become "2", "1", "3".
  std::vector<std::string> taken;
  for (const gemmi::Entity& e : st.entities)
    if (IsNumber(e.name)) taken.push_back(e.name);
  int next = 1;
  for (gemmi::Entity& e : st.entities) {
    if (IsNumber(e.name)) continue;
    while (std::find(taken.begin(), taken.end(), std::to_string(next)) != taken.end()) ++next;
    e.name = std::to_string(next++);
  }
}

// The order matters: subchains are cut by entity type, entities are made per subchain, equal ones
// are merged before they are numbered, and label numbers come from the entities' sequences. The
// false arguments keep values that are already set.
void SetUpEntities(gemmi::Structure& st) {
  gemmi::add_entity_types(st, false);
  gemmi::assign_subchains(st, false);
  // StartBlock calls this outside its own try block, so the exception reaches MolToText, which
  // empties the text and returns false.
  for (const gemmi::Model& model : st.models)
    for (const gemmi::Chain& chain : model.chains)
      for (const gemmi::Residue& res : chain.residues)
        if (res.entity_type == gemmi::EntityType::Unknown)
          throw std::runtime_error("residue " + res.name + " of chain " + chain.name + " has no entity type");
  gemmi::ensure_entities(st);
  gemmi::deduplicate_entities(st);
  NumberEntities(st);
  gemmi::assign_label_seq_id(st, false);
}

// Puts a blank before each capital but the first and stops at a charge sign: "C2H4NO2-" gives "C2
// H4 N O2", and "Cl" stays whole.
std::string SpacedFormula(const std::string& formula) {
  std::string out;
  for (size_t i = 0; i < formula.size(); ++i) {
    const char c = formula[i];
    if (i > 0 && (c == '+' || c == '-')) break;
    if (i > 0 && std::isupper(static_cast<unsigned char>(c))) out += ' ';
    out += c;
  }
  return out;
}

}  // namespace

// A title "1ABC(A) > LIG" gives "1ABC_A__DU__LIG"; the result may be empty, which the caller must
// handle.
std::string KxMMCIFBlockName(const KxMolBase& mol) {
  std::string title = mol.GetTitle();
  std::string out;
  for (size_t i = 0; i < title.size(); ++i) {
    if (title.compare(i, 3, " > ") == 0) {
      out += "__DU__";
      // With the loop's own step this passes all three characters of " > ".
      i += 2;
    } else if (title[i] == '(') {
      out += '_';
    } else if (title[i] != ' ' && title[i] != ')') {
      out += title[i];
    }
  }
  return out;
}

void KxMoleculeToGemmiStructure(gemmi::Structure& st, const KxMolBase& mol, const std::vector<KxResidueAtoms>& residues) {
  st = gemmi::Structure();
  if (KxHasPDBData(mol)) {
    std::string header;
    for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(mol)); it; ++it) header += (*it)->name + (*it)->value + "\n";
    // This replaces the whole structure, so the name, format and model are set only afterwards.
    // Only the header's metadata are wanted; its models are dropped.
    st = gemmi::read_pdb_string(header, "pdb.pdb");
    st.models.clear();
  }
  st.input_format = gemmi::CoorFormat::Pdb;
  st.name = KxMMCIFBlockName(mol);
  if (st.name.empty()) st.name = "molecule";
  st.models.emplace_back("1");
  gemmi::Model& model = st.models.back();
  for (const KxResidueAtoms& group : residues) {
    const KxResidue& r = group.record;
    gemmi::Residue res;
    res.name = KxTrim(r.GetName());
    res.seqid = gemmi::SeqId(r.GetResidueNumber(), r.GetInsertCode());
    // Zero or less leaves the label number unset, for assign_label_seq_id to fill in.
    if (r.GetLabelSeqNumber() > 0) res.label_seq = r.GetLabelSeqNumber();
    res.het_flag = r.IsHetAtom() ? 'H' : 'A';
    res.subchain = HasId(r.GetSubchainID()) ? r.GetSubchainID() : "?";
    // The site loop falls back on this id when no entity claims the residue's subchain.
    res.entity_id = HasId(r.GetEntityID()) ? r.GetEntityID() : std::to_string(r.GetFragmentNumber());
    res.atoms.reserve(group.atoms.size());
    for (const KxAtomBase* atom : group.atoms) res.atoms.push_back(StructureAtom(mol, *atom));
    ChainOf(model, ChainName(r)).residues.push_back(std::move(res));
  }
  SetUpEntities(st);
}

// Removes the stored descriptions of the molecule's own residues. It must run before
// KxAddChemCompInfo, which skips names already listed and would otherwise keep the stored ones.
void KxDropChemCompInfo(std::vector<KxChemCompInfo>& infos, const std::vector<KxResidueAtoms>& residues) {
  std::vector<std::string> names;
  for (const KxResidueAtoms& group : residues) names.push_back(KxTrim(group.record.GetName()));
  infos.erase(std::remove_if(infos.begin(), infos.end(),
                             [&](const KxChemCompInfo& info) {
                               return std::find(names.begin(), names.end(), info.id) != names.end();
                             }),
              infos.end());
}

void KxAddChemCompInfo(std::vector<KxChemCompInfo>& infos, const std::vector<KxResidueAtoms>& residues) {
  std::vector<std::string> known;
  for (const KxChemCompInfo& info : infos) known.push_back(info.id);
  for (const KxResidueAtoms& group : residues) {
    const std::string name = KxTrim(group.record.GetName());
    // The first residue with atoms describes every later one of its name.
    if (std::find(known.begin(), known.end(), name) != known.end() || group.atoms.empty()) continue;
    unsigned backbone = 0;
    for (const KxAtomBase* atom : group.atoms) {
      const unsigned index = KxGetPDBAtomIndex(*atom);
      // At least four such atoms make a peptide component, whatever the residue index says.
      if ((index >= 1 && index <= 4) || index == 44) ++backbone;
    }
    const unsigned residueIndex = KxGetResidueIndex(group.record);
    KxChemCompInfo info;
    info.id = name;
    if (backbone > 3)
      info.type = "L-peptide linking";
    else if (residueIndex >= 35 && residueIndex <= 46)
      info.type = "DNA linking";
    else
      info.type = "non-polymer";
    if (KxIsAminoAcidIndex(residueIndex)) info.monNstdFlag = "y";
    info.name = name == "ACE" ? "ACETYL" : name == "NME" ? "N-Methyl" : name;
    // The residue's own atoms as they stand: a copy of them into a molecule of their own
    // would also copy the molecule's data, its stored block among them, once per name.
    info.formula = SpacedFormula(KxGetMolecularFormula(group.atoms, false));
    info.formulaWeight = KxCalculateMolecularWeight(group.atoms, false);
    infos.push_back(info);
    known.push_back(name);
  }
}

// Names are trimmed and ids built as in KxMoleculeToGemmiStructure; a difference would keep gemmi
// from finding the atom.
gemmi::AtomAddress KxAtomToAtomAddress(const KxAtomBase& atom) {
  const KxResidue& r = KxAtomGetResidue(atom);
  gemmi::AtomAddress address;
  address.chain_name = ChainName(r);
  address.res_id.seqid = gemmi::SeqId(r.GetResidueNumber(), r.GetInsertCode());
  address.res_id.name = KxTrim(r.GetName());
  address.atom_name = KxTrim(atom.GetName());
  // Without a location, bonds between alternates of the same two atoms get equal addresses and
  // count as one connection.
  address.altloc = '\0';
  return address;
}

// The counter stops at the number used: with "covale1" and "covale2" present it ends at 3, and the
// next call moves on only if "covale3" was really added.
void KxNameConnection(const gemmi::Structure& st, gemmi::Connection& conn, std::string type, unsigned& counter) {
  auto taken = [&](const std::string& name) {
    return std::any_of(st.connections.begin(), st.connections.end(),
                       [&](const gemmi::Connection& c) { return c.name == name; });
  };
  while (taken(type + std::to_string(counter))) ++counter;
  conn.name = type + std::to_string(counter);
  // The order must match gemmi's Connection::Type, as the index is cast to it.
  static const char* const kTypes[] = {"covale", "disulf", "hydrog", "metalc"};
  conn.type = gemmi::Connection::Unknown;
  for (int i = 0; i < 4; ++i)
    if (type == kTypes[i]) conn.type = static_cast<gemmi::Connection::Type>(i);
}

void KxAddStructConnFromBonds(gemmi::Structure& st, const KxMolBase& mol) {
  const KxIsIntraResidueBond intraResidue;
  const KxIsAmideBond amide(false);
  unsigned disulfide = 1, metal = 1, covalent = 1;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    const KxBondBase& bond = **it;
    // Most bonds lie within a residue, the cheaper test.
    if (intraResidue(bond) || amide(bond)) continue;
    std::string type = "covale";
    unsigned* counter = &covalent;
    if (KxIsDisulfideBridgeBond()(bond)) {
      type = "disulf";
      counter = &disulfide;
    } else if (bond.GetBgn()->IsMetal() || bond.GetEnd()->IsMetal()) {
      type = "metalc";
      counter = &metal;
    }
    gemmi::Connection conn;
    KxNameConnection(st, conn, type, *counter);
    conn.partner1 = KxAtomToAtomAddress(*bond.GetBgn());
    conn.partner2 = KxAtomToAtomAddress(*bond.GetEnd());
    // Connections already in the structure, such as those read from the PDB header, are not
    // repeated.
    if (!st.find_connection(conn.partner1, conn.partner2)) st.connections.push_back(conn);
  }
}

}  // namespace KxChem
