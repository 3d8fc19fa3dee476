// The atom sites of a macromolecular block as gemmi's make_structure_from_block groups them,
// without its structure: every value it turns into a field goes through the same gemmi
// conversion, so each field and each refusal is the one gemmi's structure gave.
#include "chem/cif/mmcif_atom_sites.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include <gemmi/mmcif.hpp>

namespace KxChem {
namespace {

namespace cif = gemmi::cif;

// gemmi's columns of "_atom_site.", in its order.
enum {
  kId = 0, kGroupPdb, kSymbol, kLabelAtomId, kAltId, kLabelCompId, kLabelAsymId, kLabelEntityId, kLabelSeqId,
  kInsCode, kX, kY, kZ, kOcc, kBiso, kCharge, kAuthSeqId, kAuthCompId, kAuthAsymId, kAuthAtomId, kModelNum,
  kCalcFlag, kTlsGroupId, kHdMixture
};

// The tables of tags are never destroyed: a read from a static object's destructor still finds
// them.
const std::vector<std::string>& SiteTags() {
  static const std::vector<std::string>& tags = *new std::vector<std::string>{
      "id", "?group_PDB", "type_symbol", "?label_atom_id", "label_alt_id", "?label_comp_id", "label_asym_id",
      "?label_entity_id", "?label_seq_id", "?pdbx_PDB_ins_code", "Cartn_x", "Cartn_y", "Cartn_z", "occupancy",
      "B_iso_or_equiv", "?pdbx_formal_charge", "auth_seq_id", "?auth_comp_id", "?auth_asym_id", "?auth_atom_id",
      "?pdbx_PDB_model_num", "?calc_flag", "?pdbx_tls_group_id", "?ccp4_hd_mixture"};
  return tags;
}

const std::vector<std::string>& AnisoTags() {
  static const std::vector<std::string>& tags =
      *new std::vector<std::string>{"id", "U[1][1]", "U[2][2]", "U[3][3]", "U[1][2]", "U[1][3]", "U[2][3]"};
  return tags;
}

bool IsNull(std::string_view v) { return v.size() == 1 && (v[0] == '?' || v[0] == '.'); }

// A value as the std::string that gemmi's conversions take, in a string kept for the purpose.
class Scratch {
 public:
  const std::string& operator()(std::string_view v) {
    m_text.assign(v.data(), v.size());
    return m_text;
  }

 private:
  std::string m_text;
};

// An id of digits without a leading zero, short enough for its value: equal ids of this form
// are equal numbers.
bool CanonicalNumber(std::string_view id, uint64_t& value) {
  if (id.empty() || id.size() > 18 || (id[0] == '0' && id.size() > 1)) return false;
  value = 0;
  for (char c : id) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + uint64_t(c - '0');
  }
  return true;
}

}  // namespace

std::string_view KxCifText(std::string_view value) {
  if (value.empty() || IsNull(value)) return {};
  if (value[0] == '"' || value[0] == '\'') return value.substr(1, value.size() - 2);
  if (value[0] == ';' && value.size() > 2 && value[value.size() - 2] == '\n') {
    const bool crlf = value[value.size() - 3] == '\r';
    return value.substr(1, value.size() - 1 - (crlf ? 3 : 2));
  }
  return value;
}

// The values of gemmi's table of a category: from the views of its loop when the reading kept
// them, else from the document's loop or pairs.
class KxMMCIFSites::Cells {
 public:
  Cells(cif::Block& block, const std::string& prefix, const std::vector<std::string>& tags,
        const std::vector<KxCifLoopViews>& views)
      : m_block(block), m_table(block.find(prefix, tags)) {
    if (!m_table.ok()) return;
    if (const cif::Item* item = m_table.loop_item) {
      m_width = item->loop.width();
      const size_t index = static_cast<size_t>(item - block.items.data());
      for (const KxCifLoopViews& loop : views)
        if (loop.item == index) m_views = &loop.values;
      m_rows = m_views ? m_views->size() / m_width : item->loop.length();
    } else {
      m_rows = 1;
    }
  }

  size_t Rows() const { return m_rows; }
  const cif::Table& Table() const { return m_table; }
  // Whether the table has the column (the table must have rows).
  bool Has(int column) const { return m_table.positions[size_t(column)] >= 0; }
  std::string_view At(size_t row, int column) const {
    const size_t position = size_t(m_table.positions[size_t(column)]);
    if (m_views) return (*m_views)[row * m_width + position];
    if (m_table.loop_item) return m_table.loop_item->loop.values[row * m_width + position];
    return m_block.items[position].pair[1];
  }
  bool Has2(size_t row, int column) const { return Has(column) && !IsNull(At(row, column)); }

 private:
  cif::Block& m_block;
  cif::Table m_table;
  const std::vector<std::string_view>* m_views = nullptr;
  size_t m_width = 0, m_rows = 0;
};

namespace {

// gemmi's map of anisotropic factors by the text of the atom id, where the first row of an id
// counts: ids that are increasing numbers (as written files give them) are searched in order,
// others looked up in a map.
class AnisoRows {
 public:
  template <class Cells>
  explicit AnisoRows(const Cells& cells) {
    const size_t rows = cells.Rows();
    m_numbers.reserve(rows);
    uint64_t value = 0;
    for (size_t r = 0; r < rows; ++r) {
      if (!CanonicalNumber(cells.At(r, 0), value) || (!m_numbers.empty() && value <= m_numbers.back())) {
        m_numbers.clear();
        m_byText.reserve(rows);
        for (size_t k = 0; k < rows; ++k) m_byText.emplace(cells.At(k, 0), int32_t(k));
        return;
      }
      m_numbers.push_back(value);
    }
  }

  int32_t Find(std::string_view id) {
    if (!m_byText.empty()) {
      const auto it = m_byText.find(id);
      return it == m_byText.end() ? -1 : it->second;
    }
    uint64_t value = 0;
    if (m_numbers.empty() || !CanonicalNumber(id, value)) return -1;
    if (m_next < m_numbers.size() && m_numbers[m_next] == value) return int32_t(m_next++);
    const auto it = std::lower_bound(m_numbers.begin(), m_numbers.end(), value);
    if (it == m_numbers.end() || *it != value) return -1;
    m_next = size_t(it - m_numbers.begin()) + 1;
    return int32_t(m_next - 1);
  }

 private:
  std::vector<uint64_t> m_numbers;
  size_t m_next = 0;
  std::unordered_map<std::string_view, int32_t> m_byText;
};

// A residue's identity within its chain: gemmi's sequence id (insertion codes without regard
// to case) and name.
struct ResidueKey {
  int num;
  char icode;
  std::string_view name;
  bool operator==(const ResidueKey& o) const { return num == o.num && icode == o.icode && name == o.name; }
};

struct ResidueKeyHash {
  size_t operator()(const ResidueKey& k) const {
    return std::hash<std::string_view>()(k.name) ^ (size_t(uint32_t(k.num)) * 0x9e3779b97f4a7c15ull) ^ size_t(k.icode);
  }
};

ResidueKey KeyOf(const gemmi::SeqId& seqid, std::string_view name) {
  return {seqid.num.value, char(seqid.icode | 0x20), name};
}

// Positions of items in the order of their keys (0 to keys), keeping the order of equal keys;
// empty when the items are in that order already.
std::vector<uint32_t> StableOrder(const std::vector<uint32_t>& keyOf, size_t keys) {
  if (std::is_sorted(keyOf.begin(), keyOf.end())) return {};
  std::vector<uint32_t> start(keys + 1, 0);
  for (uint32_t k : keyOf) ++start[k + 1];
  for (size_t k = 0; k < keys; ++k) start[k + 1] += start[k];
  std::vector<uint32_t> order(keyOf.size());
  for (size_t i = 0; i < keyOf.size(); ++i) order[start[keyOf[i]]++] = uint32_t(i);
  return order;
}

template <class T>
void Reorder(std::vector<T>& items, const std::vector<uint32_t>& order) {
  if (order.empty()) return;
  std::vector<T> sorted;
  sorted.reserve(items.size());
  for (uint32_t i : order) sorted.push_back(std::move(items[i]));
  items = std::move(sorted);
}

}  // namespace

KxMMCIFSites::KxMMCIFSites(cif::Block& block, const std::vector<KxCifLoopViews>& views)
    : m_sites(new Cells(block, "_atom_site.", SiteTags(), views)),
      m_aniso(new Cells(block, "_atom_site_anisotrop.", AnisoTags(), views)) {
  const Cells& t = *m_sites;
  if (t.Rows() == 0) return;
  AnisoRows aniso(*m_aniso);
  const cif::Table& table = t.Table();
  const int kAsymId = table.first_of(kAuthAsymId, kLabelAsymId);
  const int kCompId = table.first_of(kAuthCompId, kLabelCompId);
  const int kAtomId = table.first_of(kAuthAtomId, kLabelAtomId);
  if (!table.has_column(kCompId)) gemmi::fail("Neither _atom_site.label_comp_id nor auth_comp_id found");
  if (!table.has_column(kAtomId)) gemmi::fail("Neither _atom_site.label_atom_id nor auth_atom_id found");

  Scratch scratch, icodeScratch;
  // In order of making, as gemmi makes them; each chain's model, each residue's chain and each
  // atom's residue.
  std::vector<uint32_t> chainModel, residueChain, atomResidue;
  auto model = [&](std::string name) {
    for (size_t m = 0; m < models.size(); ++m)
      if (models[m].name == name) return uint32_t(m);
    models.push_back({std::move(name), 0, 0});
    return uint32_t(models.size() - 1);
  };
  uint32_t currentModel = model(t.Has(kModelNum) ? std::string(KxCifText(t.At(0, kModelNum))) : "1");
  bool inChain = false, inResidue = false;
  uint32_t currentResidue = 0;
  std::unordered_map<ResidueKey, uint32_t, ResidueKeyHash> chainResidues;
  std::string_view lastComp, lastSeq, lastIcode;
  const size_t rows = t.Rows();
  atoms.reserve(rows);
  atomResidue.reserve(rows);
  for (size_t row = 0; row < rows; ++row) {
    if (t.Has(kModelNum) && t.At(row, kModelNum) != models[currentModel].name) {
      currentModel = model(std::string(KxCifText(t.At(row, kModelNum))));
      inChain = false;
    }
    const std::string_view asym = KxCifText(t.At(row, kAsymId));
    if (!inChain || asym != chains.back().name) {
      chains.push_back({asym, 0, 0});
      chainModel.push_back(currentModel);
      chainResidues.clear();
      inChain = true;
      inResidue = false;
    }
    // The same texts as the row before give the same residue id: gemmi's conversion is left
    // to the rows that open a residue.
    const std::string_view comp = t.At(row, kCompId), seq = t.At(row, kAuthSeqId);
    const std::string_view icode = t.Has(kInsCode) ? t.At(row, kInsCode) : std::string_view();
    if (!inResidue || comp != lastComp || seq != lastSeq || icode != lastIcode) {
      const std::string* icodeText = t.Has(kInsCode) ? &icodeScratch(icode) : nullptr;
      const gemmi::SeqId seqid = gemmi::impl::make_seqid(scratch(KxCifText(seq)), icodeText);
      const std::string_view name = KxCifText(comp);
      if (!inResidue || !(residues[currentResidue].seqid == seqid && residues[currentResidue].name == name)) {
        const auto found = chainResidues.emplace(KeyOf(seqid, name), uint32_t(residues.size()));
        if (found.second) {
          KxMMCIFSiteResidue r;
          r.name = name;
          r.seqid = seqid;
          if (t.Has2(row, kLabelSeqId)) r.labelSeq = cif::as_int(scratch(t.At(row, kLabelSeqId)));
          r.subchain = KxCifText(t.At(row, kLabelAsymId));
          if (t.Has2(row, kLabelEntityId)) r.entity = KxCifText(t.At(row, kLabelEntityId));
          if (t.Has2(row, kGroupPdb)) {
            const std::string_view group = t.At(row, kGroupPdb);
            for (size_t i = 0; i < 2; ++i) {  // the first character may be a quote
              const char c = gemmi::alpha_up(i < group.size() ? group[i] : '\0');
              if (c == 'A' || c == 'H' || c == '\0') r.hetFlag = c;
            }
          }
          residues.push_back(r);
          residueChain.push_back(uint32_t(chains.size() - 1));
        }
        currentResidue = found.first->second;
      }
      inResidue = true;
      lastComp = comp;
      lastSeq = seq;
      lastIcode = icode;
    }
    KxMMCIFSiteAtom atom;
    atom.row = uint32_t(row);
    atom.altloc = cif::as_char(scratch(t.At(row, kAltId)), '\0');
    atom.charge = static_cast<signed char>(t.Has2(row, kCharge) ? cif::as_int(scratch(t.At(row, kCharge))) : 0);
    atom.element = gemmi::Element(scratch(KxCifText(t.At(row, kSymbol))));
    atom.serial = gemmi::string_to_int(scratch(t.At(row, kId)), false);
    atom.occupancy = float(cif::as_number(scratch(t.At(row, kOcc)), 1.0));
    atom.aniso = m_aniso->Rows() ? aniso.Find(t.At(row, kId)) : -1;
    atoms.push_back(atom);
    atomResidue.push_back(currentResidue);
    if (t.Has(kHdMixture) && atom.element.elem == gemmi::El::H) {
      // gemmi's apply_hd_mixture on the atom just added.
      const double mixture = cif::as_number(scratch(t.At(row, kHdMixture)));
      KxMMCIFSiteAtom& last = atoms.back();
      if (mixture <= 0 || mixture >= 1) {
        last.element = mixture <= 0 ? gemmi::El::D : gemmi::El::H;
        continue;
      }
      int offset = last.altloc;
      if (offset) {
        offset -= 'A';
        if (offset < 0 || offset >= 3) continue;
      }
      KxMMCIFSiteAtom deuterium = last;
      last.element = gemmi::El::H;
      deuterium.element = gemmi::El::D;
      last.occupancy = float(last.occupancy * mixture);
      deuterium.occupancy = float(deuterium.occupancy * (1 - mixture));
      last.altloc = char('A' + offset);
      deuterium.altloc = char('D' + offset);
      atoms.push_back(deuterium);
      atomResidue.push_back(currentResidue);
    }
  }
  m_atomName = kAtomId;

  // gemmi's order: models as met, each with its chains, each chain with its residues, each
  // residue with its atoms, every list in the order its items were made.
  const std::vector<uint32_t> chainOrder = StableOrder(chainModel, models.size());
  std::vector<uint32_t> chainAt(chains.size());
  for (size_t i = 0; i < chains.size(); ++i) chainAt[chainOrder.empty() ? i : chainOrder[i]] = uint32_t(i);
  for (uint32_t& c : residueChain) c = chainAt[c];
  const std::vector<uint32_t> residueOrder = StableOrder(residueChain, chains.size());
  std::vector<uint32_t> residueAt(residues.size());
  for (size_t i = 0; i < residues.size(); ++i) residueAt[residueOrder.empty() ? i : residueOrder[i]] = uint32_t(i);
  for (uint32_t& r : atomResidue) r = residueAt[r];
  const std::vector<uint32_t> atomOrder = StableOrder(atomResidue, residues.size());
  Reorder(chains, chainOrder);
  Reorder(chainModel, chainOrder);
  Reorder(residues, residueOrder);
  Reorder(residueChain, residueOrder);
  Reorder(atoms, atomOrder);
  Reorder(atomResidue, atomOrder);
  for (size_t c = chains.size(); c-- > 0;) {
    models[chainModel[c]].firstChain = uint32_t(c);
    ++models[chainModel[c]].chains;
  }
  for (size_t r = residues.size(); r-- > 0;) {
    chains[residueChain[r]].firstResidue = uint32_t(r);
    ++chains[residueChain[r]].residues;
  }
  for (size_t a = atoms.size(); a-- > 0;) {
    residues[atomResidue[a]].firstAtom = uint32_t(a);
    ++residues[atomResidue[a]].atoms;
  }
}

KxMMCIFSites::~KxMMCIFSites() = default;

std::string_view KxMMCIFSites::Name(const KxMMCIFSiteAtom& atom) const {
  return KxCifText(m_sites->At(atom.row, m_atomName));
}

gemmi::Position KxMMCIFSites::Position(const KxMMCIFSiteAtom& atom) const {
  return gemmi::Position(cif::as_number(std::string(m_sites->At(atom.row, kX))),
                         cif::as_number(std::string(m_sites->At(atom.row, kY))),
                         cif::as_number(std::string(m_sites->At(atom.row, kZ))));
}

float KxMMCIFSites::BIso(const KxMMCIFSiteAtom& atom) const {
  return float(cif::as_number(std::string(m_sites->At(atom.row, kBiso)), 50.0));
}

gemmi::SMat33<float> KxMMCIFSites::Aniso(const KxMMCIFSiteAtom& atom) const {
  if (atom.aniso < 0) return {0, 0, 0, 0, 0, 0};
  float u[6];
  for (int i = 0; i < 6; ++i) u[i] = float(cif::as_number(std::string(m_aniso->At(size_t(atom.aniso), i + 1))));
  return {u[0], u[1], u[2], u[3], u[4], u[5]};
}

void KxMMCIFSites::AddSkeletonModels(gemmi::Structure& st) const {
  for (const KxMMCIFSiteModel& m : models) {
    st.models.emplace_back(m.name);
    gemmi::Model& model = st.models.back();
    model.chains.reserve(m.chains);
    for (uint32_t c = m.firstChain; c < m.firstChain + m.chains; ++c) {
      model.chains.emplace_back(std::string(chains[c].name));
      gemmi::Chain& chain = model.chains.back();
      chain.residues.reserve(chains[c].residues);
      for (uint32_t r = chains[c].firstResidue; r < chains[c].firstResidue + chains[c].residues; ++r) {
        const KxMMCIFSiteResidue& site = residues[r];
        chain.residues.emplace_back(gemmi::ResidueId{site.seqid, {}, std::string(site.name)});
        gemmi::Residue& res = chain.residues.back();
        res.subchain = std::string(site.subchain);
        res.entity_id = std::string(site.entity);
        res.label_seq = site.labelSeq;
        res.het_flag = site.hetFlag;
      }
    }
  }
}

}  // namespace KxChem
