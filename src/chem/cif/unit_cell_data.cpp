/*
 * Keeps a crystal record on a molecule as named generic data and rebuilds it from there. Storing
 * and reading share the names below; the operators and the extra fields are each kept as a count
 * entry plus elements numbered from 0. Reading checks the cell before it turns to the lists and
 * stops at the first missing element. The constructor at the end collects such a reading in local
 * variables and builds the record from them once the reading has succeeded.
 */
#include "chem/cif/unit_cell_data.h"

#include "chem/model/mol_base.h"
#include "chem/perception/components.h"
#include "system/error_handler.h"
#include "system/named_data.h"

namespace KxChem {
namespace {

const char kCellSetting[] = "SymmetryCellSetting";
const char kHermannMauguin[] = "SpaceGroupNameHM";
const char kHall[] = "SpaceGroupNameHall";
const char kNumber[] = "SpaceGroupNumber";
const char kCell[] = "ABCAlphaBetaGamma";
const char kOperatorCount[] = "VecOfSymmopStrings::VecSize";
// The trailing blank belongs to the name: the index is appended directly after it.
const char kOperatorElement[] = "VecOfSymmopStrings::VecElement ";
const char kExtraCount[] = "ExtraCifFields::VecSize";
const char kExtraElement[] = "ExtraCifFields::VecElement ";

// Index 3 with the operator prefix gives "VecOfSymmopStrings::VecElement 3".
std::string Element(const char* prefix, size_t index) { return prefix + std::to_string(index); }

// The string of a numbered element; false with the warning when it is absent.
bool ReadElement(const KxMolBase& mol, const std::string& name, std::string& value) {
  const unsigned tag = KxSystem::KxGetTag(name);
  if (!mol.HasData(tag)) {
    KxSystem::KxWarning("KxCifFileEntry: %s missing from mol!", name.c_str());
    return false;
  }
  value = mol.GetData<std::string>(tag);
  return true;
}

// The cell vector of the entry, or the shared empty vector (warned when the entry holds another
// type).
const std::vector<double>& StoredCell(const KxMolBase& mol, unsigned tag) {
  if (KxSystem::KxBaseData* entry = mol.FindEntry(tag)) {
    // This refers to the vector inside the molecule's entry, so a caller must copy it before that
    // entry is replaced or deleted.
    if (const std::vector<double>* held = KxSystem::KxDataValue<std::vector<double>>(entry, false)) return *held;
    KxSystem::KxWarnDataTypeMismatch();
  }
  return KxSystem::KxEmptyDoubleVector();
}

}  // namespace

// Nothing is rolled back when a store is refused: the title and the entries stored before it keep
// their new values.
bool KxSetUnitCellInfoOnMol(const KxUnitCellInfo& record, KxMolBase& mol) {
  using KxSystem::KxSetIntDataByName;
  mol.SetTitle(record.name);
  if (!mol.SetData<std::string>(KxSystem::KxGetTag(kCellSetting), record.cellSetting)) return false;
  if (!KxSetDataString(mol, kHermannMauguin, record.hermannMauguin)) return false;
  if (!KxSetDataString(mol, kHall, record.hall)) return false;
  if (!KxSetIntDataByName(mol, kNumber, static_cast<unsigned>(record.spaceGroupNumber))) return false;
  if (!mol.SetData<std::vector<double>>(KxSystem::KxGetTag(kCell), record.cellParameters)) return false;
  if (!KxSetIntDataByName(mol, kOperatorCount, static_cast<unsigned>(record.symmetryOperators.size()))) return false;
  // Elements of an earlier, longer list are not removed. After 4 operators and then 2, elements 2
  // and 3 remain, but the count of 2 keeps the read away from them.
  for (size_t i = 0; i < record.symmetryOperators.size(); ++i)
    if (!KxSetDataString(mol, Element(kOperatorElement, i).c_str(), record.symmetryOperators[i])) return false;
  if (!KxSetIntDataByName(mol, kExtraCount, static_cast<unsigned>(record.extraFields.size()))) return false;
  for (size_t i = 0; i < record.extraFields.size(); ++i) {
    const auto& [tag, value] = record.extraFields[i];
    // Tag and value share one string, as in "_cell_volume::930.1". The read splits at the first
    // "::", so a tag must not contain it, while a value may.
    if (!KxSetDataString(mol, Element(kExtraElement, i).c_str(), tag + "::" + value)) return false;
  }
  return true;
}

bool KxGetUnitCellInfoFromMol(const KxMolBase& mol, std::string& name, std::string& cellSetting,
                              std::string& hermannMauguin, std::string& hall, int& number,
                              std::vector<double>& cell, std::vector<std::string>& operators,
                              std::vector<std::pair<std::string, std::string>>& extraFields) {
  using KxSystem::KxGetTag;
  name.clear();
  cellSetting.clear();
  hermannMauguin.clear();
  hall.clear();
  number = 0;
  cell.clear();
  operators.clear();
  extraFields.clear();

  // Taken before the first check, so the name is filled even when the function returns false.
  name = mol.GetTitle();
  const unsigned settingTag = KxGetTag(kCellSetting);
  // This entry marks whether the molecule carries crystal data at all, which is why its absence
  // gives no warning.
  if (!mol.HasData(settingTag)) return false;
  cellSetting = mol.GetData<std::string>(settingTag);
  // These three are fetched without a presence test, so a missing one does not fail the read.
  hermannMauguin = mol.GetData<std::string>(kHermannMauguin);
  hall = mol.GetData<std::string>(kHall);
  number = mol.GetData<int>(kNumber);

  const unsigned cellTag = KxGetTag(kCell);
  if (!mol.HasData(cellTag)) {
    KxSystem::KxWarning("KxGetUnitCellInfoFromMol: ABCAlphaBetaGamma missing from mol!");
    return false;
  }
  cell = StoredCell(mol, cellTag);
  // An entry of another type arrives here as the empty vector, which this check refuses.
  if (!KxCheckUnitCellParameters(cell)) return false;

  if (!mol.HasData(kOperatorCount)) {
    KxSystem::KxWarning("KxCifFileEntry: %s missing from mol!", kOperatorCount);
    return false;
  }
  const int operatorCount = mol.GetData<int>(kOperatorCount);
  // A count of zero or less skips the loop, and the read still succeeds with no operators.
  for (int i = 0; i < operatorCount; ++i) {
    std::string op;
    // On failure the outputs keep what was read so far, so a caller must not use them after false.
    if (!ReadElement(mol, Element(kOperatorElement, static_cast<size_t>(i)), op)) return false;
    operators.push_back(std::move(op));
  }

  // The extra fields are optional: without their count entry the read is already complete.
  if (!mol.HasData(kExtraCount)) return true;
  const int extraCount = mol.GetData<int>(kExtraCount);
  for (int i = 0; i < extraCount; ++i) {
    std::string field;
    if (!ReadElement(mol, Element(kExtraElement, static_cast<size_t>(i)), field)) return false;
    const size_t split = field.find("::");
    // In "_cell_volume::930.1" the split is at 12, giving "_cell_volume" and, from 14 on, "930.1".
    // "a::b::c" gives "a" and "b::c".
    if (field.size() > 1 && split != std::string::npos)
      extraFields.emplace_back(field.substr(0, split), field.substr(split + 2));
  }
  return true;
}

KxUnitCellInfo::KxUnitCellInfo(const KxMolBase& mol) {
  std::string entryName, setting, hm, hallSymbol;
  int number = 0;
  std::vector<double> cell;
  std::vector<std::string> operators;
  std::vector<std::pair<std::string, std::string>> extras;
  // Returning here leaves the members at their initial values; the partly filled locals are
  // discarded.
  if (!KxGetUnitCellInfoFromMol(mol, entryName, setting, hm, hallSymbol, number, cell, operators, extras)) return;
  *this = KxUnitCellInfo(std::move(entryName), setting, std::move(hm), std::move(hallSymbol), number, cell, operators,
                         std::move(extras));
}

}  // namespace KxChem
