// The component table of a macromolecular block: components, their bonds and bond types from
// the "_chem_comp_atom." and "_chem_comp_bond." rows.
#include <cctype>
#include <stdexcept>

#include "chem/cif/cif_number.h"
#include "chem/cif/mmcif_gemmi.h"

namespace KxChem {
namespace {

namespace cif = gemmi::cif;

// Bond rows are collected before any component exists, so each one carries the name of the
// component it belongs to.
struct BondRow {
  std::string comp, id1, id2;
  gemmi::BondType type;
  bool aromatic;
};

// The two 1s are the component numbers of gemmi's atom ids. The NANs leave the ideal lengths and
// their deviations unset.
void AddBond(gemmi::ChemComp& cc, const std::string& id1, const std::string& id2, gemmi::BondType type,
             bool aromatic) {
  cc.rt.bonds.push_back({{1, id1}, {1, id2}, type, aromatic, NAN, NAN, NAN, NAN});
}

// Each bond to a hydrogen is also a bond to the deuterium of the same name.
void AddBonds(gemmi::ChemComp& cc, const std::vector<BondRow>& rows) {
  for (const BondRow& row : rows) {
    if (row.comp != cc.name) continue;
    AddBond(cc, row.id1, row.id2, row.type, row.aromatic);
    // The test goes by the first letter of the name, and one end at most is renamed: CA-HA adds
    // CA-DA, while H1-H2 adds D1-H2 but not H1-D2.
    if (!row.id1.empty() && row.id1[0] == 'H')
      AddBond(cc, "D" + row.id1.substr(1), row.id2, row.type, row.aromatic);
    else if (!row.id2.empty() && row.id2[0] == 'H')
      AddBond(cc, row.id1, "D" + row.id2.substr(1), row.type, row.aromatic);
  }
}

// The charge column wins over partial_charge, which is read when charge is absent or null.
double Charge(const cif::Table::Row& row) {
  double charge = 0;
  if (row.has(4) && !cif::is_null(row[4])) {
    KxParseCifNumber(row[4], charge);
  } else if (row.has(5)) {
    KxParseCifNumber(row[5], charge);
  }
  return charge;
}

}  // namespace

gemmi::BondType KxCIFValueOrder(const std::string& value) {
  if (value == "?" || value == ".") return gemmi::BondType::Unspec;
  // Four upper-cased characters decide, so "sing" and "SINGLE" are both Single. The lower limit is
  // three to let "1.5" through; shorter or unknown words throw.
  if (value.size() >= 3) {
    std::string word;
    for (size_t i = 0; i < 4 && i < value.size(); ++i)
      word += static_cast<char>(std::toupper(static_cast<unsigned char>(value[i])));
    static const struct {
      const char* word;
      gemmi::BondType type;
    } kWords[] = {{"SING", gemmi::BondType::Single}, {"DOUB", gemmi::BondType::Double},
                  {"TRIP", gemmi::BondType::Triple}, {"AROM", gemmi::BondType::Aromatic},
                  {"DELO", gemmi::BondType::Deloc},  {"1.5", gemmi::BondType::Deloc},
                  {"META", gemmi::BondType::Metal},  {"COVA", gemmi::BondType::Unspec}};
    for (const auto& w : kWords)
      if (word == w.word) return w.type;
  }
  throw std::runtime_error("Unexpected bond type: " + value);
}

// Reads the first block only. The bonds come first because a component receives all of its bonds
// when its first atom row turns up. False means there was no block or no atom row.
bool KxReadMMCIFChemComps(const cif::Document& doc, std::vector<gemmi::ChemComp>& table) {
  table.clear();
  if (doc.blocks.empty()) return false;
  cif::Block& block = const_cast<cif::Block&>(doc.blocks.front());
  std::vector<BondRow> bonds;
  for (auto row : block.find("_chem_comp_bond.", {"comp_id", "atom_id_1", "atom_id_2", "value_order",
                                                  "pdbx_aromatic_flag", "pdbx_stereo_config"})) {
    const std::string flag = row.str(4);
    bonds.push_back({row.str(0), row.str(1), row.str(2), KxCIFValueOrder(row.str(3)), !flag.empty() && flag[0] == 'Y'});
  }
  bool first = true;
  std::string previous;
  for (auto row : block.find("_chem_comp_atom.", {"comp_id", "atom_id", "type_symbol", "?type_energy", "?charge",
                                                  "?partial_charge", "?alt_atom_id"})) {
    const std::string comp = row.str(0);
    // A component is a run of neighbouring rows: the order ATP, HEM, ATP makes three entries, two
    // of them named ATP. The first flag opens an entry even when the first comp_id is empty and so
    // equals previous.
    if (first || comp != previous) {
      table.emplace_back();
      table.back().name = comp;
      AddBonds(table.back(), bonds);
      previous = comp;
      first = false;
    }
    table.back().atoms.push_back({row.str(1), gemmi::Element(row.str(2)), static_cast<float>(Charge(row)),
                                  row.has(3) ? row.str(3) : std::string()});
  }
  return !table.empty();
}

}  // namespace KxChem
