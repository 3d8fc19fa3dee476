// The macromolecular CIF writer: the block of a molecule through gemmi's structure and mmCIF
// writer, the groups of categories it rewrites chosen from the stored data and the options.
#include "chem/cif/mmcif_write.h"

#include <exception>
#include <map>
#include <optional>
#include <set>
#include <ostream>
#include <streambuf>

#include <gemmi/mmcif.hpp>
#include <gemmi/sprintf.hpp>
#include <gemmi/to_cif.hpp>
#include <gemmi/to_mmcif.hpp>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_items.h"
#include "chem/cif/cif_metadata.h"
#include "chem/cif/cif_options.h"
#include "chem/cif/mmcif_gemmi.h"
#include "chem/cif/mmcif_residues.h"
#include "chem/cif/mmcif_site_loops.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_bond_predicates.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/tag_data.h"

namespace KxChem {
namespace {

namespace cif = gemmi::cif;
using KxSystem::KxIter;
using KxSystem::KxTrim;

bool Lacks(cif::Block& block, const char* tag) { return !block.find_values(tag); }
bool LacksCategory(cif::Block& block, const char* category) { return !block.find_mmcif_category(category).ok(); }

struct Options {
  bool entity, chemComp, cell, symmetry, structure, experiment, other;
  explicit Options(const KxCIFOptions& o)
      : entity(o.IsOn(kKxCIFPerceiveEntity)), chemComp(o.IsOn(kKxCIFPerceiveChemComp)),
        cell(o.IsOn(kKxCIFPerceiveCell)), symmetry(o.IsOn(kKxCIFPerceiveSymmetry)),
        structure(o.IsOn(kKxCIFPerceiveStruct)), experiment(o.IsOn(kKxCIFPerceiveExperiment)),
        other(o.IsOn(kKxCIFPerceiveOther)) {}
};

// The groups both block kinds choose alike.
gemmi::MmcifOutputGroups CommonGroups(cif::Block& block, const Options& o) {
  gemmi::MmcifOutputGroups g(false);
  g.block_name = g.entry = g.atom_type = g.group_pdb = true;
  g.entity = o.entity || Lacks(block, "_entity.id") || Lacks(block, "_entity.type");
  g.entity_poly = o.entity || Lacks(block, "_entity_poly.entity_id") || Lacks(block, "_entity_poly.type");
  g.entity_poly_seq = o.entity;
  g.struct_asym = o.structure || LacksCategory(block, "_struct_asym.");
  g.conn = o.structure || LacksCategory(block, "_struct_conn.");
  g.assembly = o.structure || LacksCategory(block, "_pdbx_struct_assembly.");
  g.struct_ref = g.title_keywords = g.ncs = g.struct_conf = g.struct_sheet = g.struct_biol = g.cis = o.structure;
  return g;
}

gemmi::MmcifOutputGroups ChemCompGroups(cif::Block& block, const Options& o) {
  gemmi::MmcifOutputGroups g = CommonGroups(block, o);
  g.chem_comp = true;
  return g;
}

gemmi::MmcifOutputGroups MacroMoleculeGroups(cif::Block& block, const Options& o) {
  gemmi::MmcifOutputGroups g = CommonGroups(block, o);
  g.atoms = true;
  g.entity_poly_seq = o.entity || Lacks(block, "_entity_poly_seq.entity_id") ||
                      Lacks(block, "_entity_poly_seq.num") || Lacks(block, "_entity_poly_seq.mon_id");
  g.chem_comp = o.chemComp || LacksCategory(block, "_chem_comp.");
  g.cell = o.cell || LacksCategory(block, "_cell.");
  g.scale = o.cell;
  g.symmetry = o.symmetry || Lacks(block, "_symmetry.entry_id") || Lacks(block, "_symmetry.space_group_name_H-M");
  g.exptl = g.diffrn = g.reflns = g.refine = g.tls = o.experiment;
  g.database_status = g.author = g.origx = g.software = o.other;
  return g;
}

std::string OrNull(const std::string& value) { return value.empty() ? "?" : cif::quote(value); }

// The stored block's entities, cell, space group, origin matrix and NCS operators; its atom
// sites are left out of the copy that gemmi reads, since only the metadata are wanted.
// With "-perceive_entity" the entities are the molecule's own.
void ReadStoredMetadata(const cif::Block& stored, gemmi::Structure& st, const Options& o) {
  cif::Block block(stored.name);
  for (const cif::Item& item : stored.items) {
    if (item.type == cif::ItemType::Loop && !item.loop.tags.empty() &&
        item.loop.tags[0].compare(0, 11, "_atom_site.") == 0)
      continue;
    if (item.type == cif::ItemType::Pair && item.pair[0].compare(0, 11, "_atom_site.") == 0) continue;
    block.items.push_back(item);
  }
  const gemmi::Structure meta = gemmi::make_structure_from_block(block);
  if (!meta.entities.empty() && !o.entity) st.entities = meta.entities;
  st.cell = meta.cell;
  st.spacegroup_hm = meta.spacegroup_hm;
  st.has_origx = meta.has_origx;
  st.origx = meta.origx;
  st.ncs = meta.ncs;
}

// Steps 1 to 3 of both blocks: the structure, the stored data and one block in doc. Both
// blocks write the atom sites afresh (the macromolecular one in place of the stored loops,
// the component one without them), so the stored atom-site values are not read.
bool StartBlock(cif::Document& doc, gemmi::Structure& st, std::vector<KxChemCompInfo>& infos, const KxMolBase& mol,
                const std::vector<KxResidueAtoms>& residues, const Options& o) {
  KxMoleculeToGemmiStructure(st, mol, residues);
  if (KxHasCIFBlockData(mol)) {
    try {
      doc = KxReadCifTextWithoutAtomSites(KxCIFBlockDataText(mol));
      if (!doc.blocks.empty()) {
        ReadStoredMetadata(doc.blocks.front(), st, o);
        infos = KxReadChemCompInfo(doc.blocks.front());
      }
    } catch (const std::exception& e) {
      KxSystem::KxWarning("Failed to read stored MMCIF data for %s, header data is potentially incomplete or corrupted: %s",
                          mol.GetTitle(), e.what());
      return false;
    }
  }
  if (doc.blocks.empty()) doc.blocks.emplace_back();
  doc.blocks.resize(1);
  KxDropChemCompInfo(infos, residues);
  KxAddChemCompInfo(infos, residues);
  return true;
}

void Connections(gemmi::Structure& st, const KxMolBase& mol, const Options& o, const gemmi::MmcifOutputGroups& g) {
  if (o.structure) st.connections.clear();
  if (o.structure || g.conn) KxAddStructConnFromBonds(st, mol);
}

// A component block holds its component's categories only: the rest of a stored block (the
// cell, symmetry, entities, chains and atom types of the entry a residue was cut from)
// describes no component, and component readers refuse a block with a cell. The entry id
// names the block.
bool IsComponentCategory(const std::string& tag) {
  for (const char* prefix : {"_entry.", "_chem_comp.", "_chem_comp_", "_pdbx_chem_comp_"})
    if (gemmi::istarts_with(tag, prefix)) return true;
  return false;
}

void KeepComponentCategories(cif::Block& block) {
  for (cif::Item& item : block.items) {
    const bool kept = (item.type == cif::ItemType::Pair && IsComponentCategory(item.pair[0])) ||
                      (item.type == cif::ItemType::Loop && !item.loop.tags.empty() &&
                       IsComponentCategory(item.loop.tags.front()));
    if (!kept) item.erase();
  }
}

// The rows of the molecule's own residues: a stored block's rows of the entry's other
// components describe none of its atoms.
std::vector<KxChemCompInfo> OwnChemCompInfo(const std::vector<KxChemCompInfo>& infos,
                                            const std::vector<KxResidueAtoms>& residues) {
  std::vector<KxChemCompInfo> own;
  for (const KxChemCompInfo& info : infos)
    for (const KxResidueAtoms& group : residues)
      if (info.id == KxTrim(group.record.GetName())) {
        own.push_back(info);
        break;
      }
  return own;
}

void WriteChemCompInfo(cif::Block& block, const std::vector<KxChemCompInfo>& infos) {
  cif::Loop& loop = block.init_mmcif_loop(
      "_chem_comp.", {"id", "type", "mon_nstd_flag", "name", "pdbx_synonyms", "formula", "formula_weight"});
  for (const KxChemCompInfo& info : infos)
    loop.add_row({cif::quote(info.id), OrNull(info.type), OrNull(info.monNstdFlag), OrNull(info.name),
                  OrNull(info.synonyms), OrNull(info.formula),
                  std::isnan(info.formulaWeight) ? "?" : gemmi::to_str_prec<3>(info.formulaWeight)});
}

// Moves each tag that find_value finds to the next front position.
// A tag-value pair, or a loop of exactly one row (gemmi's find_value takes pairs only: the
// _chem_comp row the writer makes is a loop).
bool HasSingleValue(cif::Block& block, const char* tag) {
  const cif::Column column = block.find_values(tag);
  const cif::Item* item = column.item();
  if (!item) return false;
  return item->type == cif::ItemType::Pair || (item->type == cif::ItemType::Loop && item->loop.length() == 1);
}

void MoveToFront(cif::Block& block, const std::vector<const char*>& tags) {
  int position = 0;
  for (const char* tag : tags) {
    if (!HasSingleValue(block, tag)) continue;
    block.move_item(static_cast<int>(block.get_index(tag)), position++);
  }
}

// What gemmi's writer puts, gathered in chunks and appended to a string: a string stream grows
// by doubling into fresh pages and is then copied out whole.
class AppendToString : public std::streambuf {
 public:
  explicit AppendToString(std::string& text) : m_text(text) { setp(m_chunk, m_chunk + sizeof m_chunk); }
  AppendToString(const AppendToString&) = delete;
  AppendToString& operator=(const AppendToString&) = delete;

 protected:
  int_type overflow(int_type c) override {
    sync();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    m_text.append(pbase(), static_cast<size_t>(pptr() - pbase()));
    setp(m_chunk, m_chunk + sizeof m_chunk);
    return 0;
  }

 private:
  std::string& m_text;
  char m_chunk[1 << 14];
};

// Room for the text at once, so that it is not regrown: a stored block is written again at
// about its size, its atom rows a little wider; a block made from the atoms alone takes about
// 120 characters per atom. Room beyond the text is not written.
size_t ExpectedTextSize(const KxMolBase& mol) {
  const size_t atoms = size_t(mol.NumAtoms());
  return KxHasCIFBlockData(mol) ? KxCIFBlockDataText(mol).size() + atoms * 32 + 4096 : atoms * 120 + 16384;
}

// gemmi's write_cif_block_to_stream in the Pdbx style, the atom-site loops written from the
// structure in their places.
void WriteBlockText(const cif::Document& doc, const KxSiteLoops* sites, std::string& text) {
  AppendToString sink(text);
  std::ostream os(&sink);
  for (size_t i = 0; i < doc.blocks.size(); ++i) {
    if (i) os.put('\n');
    const cif::Block& block = doc.blocks[i];
    os << "data_" << block.name << "\n#\n";
    const cif::Item* previous = nullptr;
    for (const cif::Item& item : block.items) {
      if (item.type == cif::ItemType::Erased) continue;
      if (previous && cif::should_be_separated_(*previous, item)) os << "#\n";
      if (sites && sites->Holds(item)) {
        os.flush();
        sites->Write(item, text);
      } else {
        cif::write_out_item(os, item, cif::Style::Pdbx);
      }
      previous = &item;
    }
    os << "#\n";
  }
  os.flush();
}

}  // namespace

std::vector<KxChemCompInfo> KxReadChemCompInfo(const cif::Block& constBlock) {
  cif::Block& block = const_cast<cif::Block&>(constBlock);
  std::vector<KxChemCompInfo> infos;
  for (auto row : block.find("_chem_comp.", {"id", "?type", "?mon_nstd_flag", "?name", "?pdbx_synonyms", "?formula",
                                             "?formula_weight"})) {
    KxChemCompInfo info;
    info.id = row.str(0);
    auto text = [&](int i) { return row.has(i) ? row.str(i) : std::string(); };
    info.type = text(1);
    info.monNstdFlag = text(2);
    info.name = text(3);
    info.synonyms = text(4);
    info.formula = text(5);
    if (row.has(6)) info.formulaWeight = cif::as_number(row[6]);
    infos.push_back(info);
  }
  return infos;
}

bool KxAddChemCompsToBlock(cif::Document& doc, const KxMolBase& mol, bool coordinates) {
  if (doc.blocks.empty()) return false;
  cif::Block& block = doc.blocks.back();
  // The representative of a name is its largest run of atoms; ties keep the earlier one.
  std::map<std::string, std::pair<KxResidue, size_t>> representatives;
  for (const KxResidueAtoms& run : KxResidueRuns(mol)) {
    auto it = representatives.find(run.record.GetName());
    if (it == representatives.end())
      representatives.emplace(run.record.GetName(), std::make_pair(run.record, run.atoms.size()));
    else if (run.atoms.size() > it->second.second)
      it->second = {run.record, run.atoms.size()};
  }
  struct Component {
    std::string name;
    std::vector<const KxAtomBase*> atoms;
    KxResidue record;
  };
  std::vector<Component> components;
  bool anyCoordinate = false;
  for (const auto& entry : representatives) {
    Component c{KxTrim(entry.second.first.GetName()), {}, entry.second.first};
    const KxAtomIsInResidue inResidue(c.record);
    for (KxIter<KxAtomBase> it(mol.GetAtoms(inResidue)); it; ++it) {
      c.atoms.push_back(*it);
      double xyz[3] = {0, 0, 0};
      if (coordinates && mol.GetAtomCoords(*it, xyz) && (xyz[0] != 0 || xyz[1] != 0 || xyz[2] != 0))
        anyCoordinate = true;
    }
    components.push_back(std::move(c));
  }
  block.find_mmcif_category("_chem_comp_atom.").erase();
  block.find_mmcif_category("_chem_comp_bond.").erase();
  std::vector<std::string> atomTags = {"comp_id", "atom_id", "type_symbol", "type_energy", "charge"};
  if (anyCoordinate) atomTags.insert(atomTags.end(), {"model_Cartn_x", "model_Cartn_y", "model_Cartn_z"});
  cif::Loop& atoms = block.init_mmcif_loop("_chem_comp_atom.", atomTags);
  for (const Component& c : components)
    for (const KxAtomBase* atom : c.atoms) {
      std::vector<std::string> row = {cif::quote(c.name), cif::quote(KxTrim(atom->GetName())),
                                      KxGetAtomicSymbol(atom->GetAtomicNum()), "?",
                                      std::to_string(atom->GetFormalCharge())};
      if (anyCoordinate) {
        double xyz[3] = {0, 0, 0};
        mol.GetAtomCoords(atom, xyz);
        for (double v : xyz) row.push_back(gemmi::to_str(v));
      }
      atoms.add_row(row);
    }
  cif::Loop& bonds = block.init_mmcif_loop(
      "_chem_comp_bond.", {"comp_id", "atom_id_1", "atom_id_2", "value_order", "aromatic", "pdbx_aromatic_flag",
                           "pdbx_stereo_config", "value_dist", "value_dist_esd", "value_dist_nucleus",
                           "value_dist_nucleus_esd"});
  for (const Component& c : components) {
    const std::string residueText = KxGetResidueString(c.record, " ");
    std::set<std::pair<const KxAtomBase*, const KxAtomBase*>> added;
    for (const KxAtomBase* a : c.atoms)
      for (KxIter<KxBondBase> it(a->GetBonds()); it; ++it) {
        const KxAtomBase* b = (*it)->GetNbr(a);
        if (!b || KxGetResidueString(KxAtomGetResidue(*b), " ") != residueText) continue;
        if (added.count({a, b}) || added.count({b, a})) continue;
        added.insert({a, b});
        static const char* const kOrders[] = {".", "SING", "DOUB", "TRIP"};
        const unsigned order = (*it)->GetOrder();
        const bool aromatic = (*it)->IsAromatic();
        bonds.add_row({cif::quote(c.name), cif::quote(KxTrim(a->GetName())), cif::quote(KxTrim(b->GetName())),
                       kOrders[order <= 3 ? order : 0], aromatic ? "y" : "n", aromatic ? "Y" : "N", "N",
                       gemmi::to_str(KxGetDistance(mol, a, b)), "?", "?", "?"});
      }
  }
  return true;
}

void KxRemoveEmptyCIFItems(cif::Document& doc, const KxSiteLoops* sites) {
  if (doc.blocks.empty()) return;
  for (cif::Item& item : doc.blocks.front().items) {
    if (item.type == cif::ItemType::Pair && item.pair[0].empty()) item.erase();
    else if (item.type == cif::ItemType::Loop && item.loop.values.empty() && !(sites && sites->Holds(item)))
      item.erase();
  }
}

bool KxWriteChemCompBlock(cif::Document& doc, const KxMolBase& mol, const std::vector<KxResidueAtoms>& residues,
                          const KxCIFOptions& options, bool asStoredData) {
  gemmi::Structure st;
  std::vector<KxChemCompInfo> infos;
  const Options o(options);
  if (!StartBlock(doc, st, infos, mol, residues, o)) return false;
  cif::Block& block = doc.blocks.front();
  // A component is its atoms in _chem_comp_atom: the atom sites of the entry the molecule was
  // read from (a ligand cut out of it keeps the entry's block data) describe other atoms.
  for (const char* category : {"_atom_site.", "_atom_site_anisotrop."}) block.find_mmcif_category(category).erase();
  KxAddChemCompsToBlock(doc, mol, true);
  const gemmi::MmcifOutputGroups groups = ChemCompGroups(block, o);
  Connections(st, mol, o, groups);
  gemmi::update_mmcif_block(st, block, groups);
  WriteChemCompInfo(block, asStoredData ? infos : OwnChemCompInfo(infos, residues));
  if (!asStoredData) KeepComponentCategories(block);
  KxRemoveEmptyCIFItems(doc);
  MoveToFront(block, {"_entry.id", "_chem_comp.id", "_chem_comp_atom.comp_id", "_chem_comp_bond.comp_id"});
  return true;
}

bool KxWriteMacroMoleculeBlock(cif::Document& doc, gemmi::Structure& st, std::optional<KxSiteLoops>& sites,
                               const KxMolBase& mol, const std::vector<KxResidueAtoms>& residues,
                               const KxCIFOptions& options) {
  std::vector<KxChemCompInfo> infos;
  const Options o(options);
  if (!StartBlock(doc, st, infos, mol, residues, o)) return false;
  cif::Block& block = doc.blocks.front();
  const gemmi::MmcifOutputGroups groups = MacroMoleculeGroups(block, o);
  if (groups.chem_comp) KxAddChemCompsToBlock(doc, mol, false);
  Connections(st, mol, o, groups);
  // gemmi writes its groups in one order, the atom sites between the sequences and the TLS
  // groups: the two groups after them are written once the site loops have their places.
  gemmi::MmcifOutputGroups first = groups, last(false);
  first.atoms = first.tls = first.software = false;
  last.tls = groups.tls;
  last.software = groups.software;
  gemmi::update_mmcif_block(st, block, first);
  sites.emplace(st, block);
  if (last.tls || last.software) gemmi::update_mmcif_block(st, block, last);
  if (groups.chem_comp) WriteChemCompInfo(block, infos);
  KxRemoveEmptyCIFItems(doc, &*sites);
  MoveToFront(block, {"_entry.id"});
  return true;
}

namespace {

bool MolToText(const KxMolBase& mol, std::string& text, size_t& size, const KxCIFOptions& options,
               bool asStoredData) {
  text.clear();
  size = 0;
  try {
    cif::Document doc;
    gemmi::Structure st;
    std::optional<KxSiteLoops> sites;
    const std::vector<KxResidueAtoms> residues = KxGroupAtomsByResidue(mol);
    const bool component = residues.size() <= 1;
    if (!(component ? KxWriteChemCompBlock(doc, mol, residues, options, asStoredData)
                    : KxWriteMacroMoleculeBlock(doc, st, sites, mol, residues, options)))
      return false;
    text.reserve(ExpectedTextSize(mol));
    WriteBlockText(doc, sites ? &*sites : nullptr, text);
  } catch (const std::exception& e) {
    KxSystem::KxDebug("KxMolToMMCIFText(): %s", e.what());
    text.clear();
    return false;
  }
  size = text.size();
  return true;
}

}  // namespace

bool KxMolToMMCIFText(const KxMolBase& mol, std::string& text, size_t& size, const KxCIFOptions& options) {
  return MolToText(mol, text, size, options, false);
}

bool KxMolToMMCIFString(const KxMolBase& mol, std::string& text, const KxCIFOptions& options) {
  size_t size = 0;
  return KxMolToMMCIFText(mol, text, size, options);
}

bool KxWriteMMCIFFile(kxmolostream& stream, const KxMolBase& mol, unsigned flavor) {
  KxCIFOptions options;
  if (flavor & 0x1)
    for (KxCIFOption o : {kKxCIFPerceiveEntity, kKxCIFPerceiveChemComp, kKxCIFPerceiveCell, kKxCIFPerceiveSymmetry,
                          kKxCIFPerceiveStruct})
      options.Set(o, true);
  std::string text;
  size_t size = 0;
  if (KxMolToMMCIFText(mol, text, size, options) && stream.HasStream()) {
    stream.GetStream().write(text.data(), size);
    if (stream) return true;
  }
  KxSystem::KxWarning("Unable to write %s to a %s", mol.GetTitle(), KxGetFormatName(stream.GetFormat()));
  return false;
}

bool KxCIFMetadata::UpdateFromMolecule(KxMolBase& mol, const KxCIFOptions& options) {
  KxSetCIFBlockData(mol, KxCIFMetadataWrite(*this));
  std::string text;
  size_t size = 0;
  if (!MolToText(mol, text, size, options, true)) return false;
  *this = KxCIFMetadata();
  KxClearCIFBlockData(mol);
  KxClearPDBData(mol);
  KxCIFMetadata fresh(text);
  *this = fresh;
  SetEntryIdsFromTitle(mol);
  if (HasCategory("_entity.")) GetCategory("_entity.").SortRowsBy("id");
  RemoveRestraintItems(options);
  return KxSetCIFBlockData(mol, KxCIFMetadataWrite(*this));
}

bool KxUpdateCIFMetadata(KxMolBase& mol, const KxCIFOptions& options) {
  KxCIFMetadata metadata(mol);
  return metadata.UpdateFromMolecule(mol, options);
}

}  // namespace KxChem
