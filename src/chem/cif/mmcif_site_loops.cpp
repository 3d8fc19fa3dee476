// The atom-site loops of a macromolecular block written as text straight from gemmi's structure,
// without a string per value in the document.
#include "chem/cif/mmcif_site_loops.h"

#include <cstring>
#include <iterator>
#include <sstream>
#include <vector>

#include <gemmi/sprintf.hpp>
#include <gemmi/to_cif.hpp>

namespace KxChem {
namespace {

namespace cif = gemmi::cif;

// gemmi's atom-site columns with group_PDB first; the author names follow auth_seq_id, as the
// macromolecular writer has always put them.
const char* const kSiteColumns[] = {
    "group_PDB",       "id",          "type_symbol",       "label_atom_id",  "label_alt_id",       "label_comp_id",
    "label_asym_id",   "label_entity_id", "label_seq_id",  "pdbx_PDB_ins_code", "Cartn_x",         "Cartn_y",
    "Cartn_z",         "occupancy",   "B_iso_or_equiv",    "pdbx_formal_charge", "auth_seq_id",    "auth_comp_id",
    "auth_atom_id",    "auth_asym_id", "pdbx_PDB_model_num"};
const char* const kAnisoColumns[] = {"id",      "type_symbol", "U[1][1]", "U[2][2]",
                                     "U[3][3]", "U[1][2]",     "U[1][3]", "U[2][3]"};

template <size_t N>
std::vector<std::string> Columns(const char* const (&columns)[N]) {
  return std::vector<std::string>(std::begin(columns), std::end(columns));
}

// A value of the text, or a view of one the structure holds.
struct Value {
  const char* data;
  size_t size;
  Value(const char* d, size_t n) : data(d), size(n) {}
  Value(const std::string& s) : data(s.data()), size(s.size()) {}  // NOLINT: values are texts
  Value(const char* s) : data(s), size(std::strlen(s)) {}          // NOLINT
};

// gemmi's quoting (cif::quote) without a copy where the value goes as it is.
class Quoted {
 public:
  explicit Quoted(const std::string& v) {
    bool plain = !v.empty() && !cif::is_null(v);
    for (size_t i = 0; plain && i < v.size(); ++i) plain = cif::char_table(v[i]) == 1;
    if (plain) {
      m_value = &v;
    } else {
      m_quoted = cif::quote(v);
      m_value = &m_quoted;
    }
  }
  Quoted(const Quoted&) = delete;
  Quoted& operator=(const Quoted&) = delete;
  operator Value() const { return Value(*m_value); }  // NOLINT

 private:
  const std::string* m_value;
  std::string m_quoted;
};

// gemmi's to_str: nine significant digits of a double, six of a float.
struct GemmiNumber {
  char text[32];
  int size;
  explicit GemmiNumber(double d) : size(gstb_sprintf(text, "%.9g", d)) {}
  explicit GemmiNumber(float f) : size(gstb_sprintf(text, "%.6g", double(f))) {}
  operator Value() const { return Value(text, size > 0 ? size_t(size) : 0); }  // NOLINT
};

struct Integer {
  std::string text;
  explicit Integer(int n) : text(std::to_string(n)) {}
  operator Value() const { return Value(text); }  // NOLINT
};

bool IsGemmiTextField(const Value& v) {
  return v.size > 2 && v.data[0] == ';' && (v.data[v.size - 2] == '\n' || v.data[v.size - 2] == '\r');
}

// gemmi's write_text_field: a line end "\r\n" written as "\n".
void AppendTextField(std::string& text, const Value& v) {
  const char* p = v.data;
  const char* const end = v.data + v.size;
  while (const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(end - p)))) {
    if (cr + 1 != end && cr[1] == '\n') {
      text.append(p, size_t(cr - p));
      p = cr + 1;
    } else {
      text.append(p, size_t(cr + 1 - p));
      p = cr + 1;
    }
  }
  text.append(p, size_t(end - p));
}

// The rows of a loop of several, as gemmi's write_out_loop puts its values: a blank between
// the values of a row, a line end before each row, and a text field on lines of its own.
class LoopRows {
 public:
  explicit LoopRows(std::string& text) : m_text(text) {}
  void Add(const Value& v) {
    const bool field = IsGemmiTextField(v);
    m_text += m_newLine || field ? '\n' : ' ';
    m_newLine = field;
    if (field) AppendTextField(m_text, v);
    else m_text.append(v.data, v.size);
  }
  void EndRow() { m_newLine = true; }

 private:
  std::string& m_text;
  bool m_newLine = true;
};

// The values of a loop of one row, which gemmi writes as tag-value pairs.
class OneRow {
 public:
  void Add(const Value& v) { values.emplace_back(v.data, v.size); }
  void EndRow() {}
  std::vector<std::string> values;
};

template <class Rows>
void SiteRows(const gemmi::Structure& st, Rows& rows) {
  int serial = 0;
  for (const gemmi::Model& model : st.models) {
    const std::string modelName = model.name.empty() ? "?" : cif::quote(model.name);
    for (const gemmi::Chain& chain : model.chains) {
      const Quoted chainName(chain.name);
      for (const gemmi::Residue& res : chain.residues) {
        const std::string labelSeq = res.label_seq.str('.'), authSeq = res.seqid.num.str();
        std::string entity;
        if (const gemmi::Entity* ent = gemmi::find_entity_of_subchain(res.subchain, st.entities))
          entity = cif::quote(ent->name);
        else
          entity = res.entity_id.empty() ? "." : cif::quote(res.entity_id);
        const std::string subchain = res.subchain.empty() ? "." : cif::quote(res.subchain);
        const Quoted name(res.name);
        const char icode = res.seqid.has_icode() ? res.seqid.icode : '?';
        const char* const group = res.het_flag != 'H' ? "ATOM" : "HETATM";
        for (const gemmi::Atom& atom : res.atoms) {
          const Quoted atomName(atom.name);
          const char altloc = atom.altloc_or('.');
          rows.Add(group);
          rows.Add(Integer(++serial));
          rows.Add(atom.element.uname());
          rows.Add(atomName);
          rows.Add(Value(&altloc, 1));
          rows.Add(name);
          rows.Add(subchain);
          rows.Add(entity);
          rows.Add(labelSeq);
          rows.Add(Value(&icode, 1));
          rows.Add(GemmiNumber(atom.pos.x));
          rows.Add(GemmiNumber(atom.pos.y));
          rows.Add(GemmiNumber(atom.pos.z));
          rows.Add(GemmiNumber(atom.occ));
          rows.Add(GemmiNumber(atom.b_iso));
          if (atom.charge == 0) rows.Add("?");
          else rows.Add(Integer(atom.charge));
          rows.Add(authSeq);
          rows.Add(name);
          rows.Add(atomName);
          rows.Add(chainName);
          rows.Add(modelName);
          rows.EndRow();
        }
      }
    }
  }
}

template <class Rows>
void AddAnisoRows(const gemmi::Structure& st, Rows& rows) {
  int serial = 0;
  for (const gemmi::Model& model : st.models)
    for (const gemmi::Chain& chain : model.chains)
      for (const gemmi::Residue& res : chain.residues)
        for (const gemmi::Atom& atom : res.atoms) {
          ++serial;
          if (!atom.aniso.nonzero()) continue;
          rows.Add(Integer(serial));
          rows.Add(atom.element.uname());
          for (float u : {atom.aniso.u11, atom.aniso.u22, atom.aniso.u33, atom.aniso.u12, atom.aniso.u13, atom.aniso.u23})
            rows.Add(GemmiNumber(u));
          rows.EndRow();
        }
}

}  // namespace

KxSiteLoops::KxSiteLoops(const gemmi::Structure& st, cif::Block& block) : m_st(st) {
  for (const gemmi::Model& model : st.models)
    for (const gemmi::Chain& chain : model.chains)
      for (const gemmi::Residue& res : chain.residues)
        for (const gemmi::Atom& atom : res.atoms) {
          ++m_sites;
          if (atom.aniso.nonzero()) ++m_anisos;
        }
  m_siteTags = block.init_mmcif_loop("_atom_site.", Columns(kSiteColumns)).tags.data();
  // The first loop's tags keep their storage when a second item regrows the block's items.
  if (m_anisos == 0)
    block.find_mmcif_category("_atom_site_anisotrop.").erase();
  else
    m_anisoTags = block.init_mmcif_loop("_atom_site_anisotrop.", Columns(kAnisoColumns)).tags.data();
}

bool KxSiteLoops::Holds(const cif::Item& item) const {
  // Without atoms the loop stays as gemmi leaves it: tags without values.
  if (item.type != cif::ItemType::Loop || item.loop.tags.empty() || m_sites == 0) return false;
  const std::string* tags = item.loop.tags.data();
  return tags == m_siteTags || (m_anisoTags && tags == m_anisoTags);
}

void KxSiteLoops::Write(const cif::Item& item, std::string& text) const {
  const bool sites = item.loop.tags.data() == m_siteTags;
  const std::vector<std::string>& tags = item.loop.tags;
  if ((sites ? m_sites : m_anisos) == 1) {
    OneRow row;
    if (sites) SiteRows(m_st, row);
    else AddAnisoRows(m_st, row);
    std::ostringstream os;
    for (size_t i = 0; i < tags.size(); ++i) cif::write_out_pair(os, tags[i], row.values[i], cif::Style::Pdbx);
    text += os.str();
    return;
  }
  text += "loop_";
  for (const std::string& tag : tags) {
    text += '\n';
    text += tag;
  }
  LoopRows rows(text);
  if (sites) SiteRows(m_st, rows);
  else AddAnisoRows(m_st, rows);
  text += '\n';
}

}  // namespace KxChem
