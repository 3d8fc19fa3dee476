/*
 * Builds and edits the in-memory form of one CIF data block, a map from category name to category.
 * Both constructors fill the map through KxCIFMetadataParse and finish with SetEntryId, which
 * keeps the block name and the entry id item equal. SetEntryIdsFromTitle builds on SetEntryId and
 * carries the same id into the other categories.
 */
#include "chem/cif/cif_metadata.h"

#include <algorithm>

#include "chem/cif/cif_block_data.h"
#include "chem/cif/cif_names.h"
#include "chem/cif/cif_options.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/string_edit.h"

namespace KxChem {

// The parse result is not checked, and SetEntryId runs either way.
KxCIFMetadata::KxCIFMetadata(const std::string& text) {
  std::string name;
  KxCIFMetadataParse(*this, name, text, {});
  SetEntryId(name);
}

KxCIFMetadata::KxCIFMetadata(const KxMolBase& mol) {
  const std::string text = KxGetCIFBlockData(mol);
  std::string name;
  // A molecule without stored text is not an error: it skips the parse and the warning. The parsed
  // block name is dropped, as the title replaces it below.
  if (!text.empty() && !KxCIFMetadataParse(*this, name, text, {}))
    KxSystem::KxWarning("Unable to read CIF metadata for: %s, invalid content", mol.GetTitle());
  std::string title = mol.GetTitle();
  SetEntryId(title);
}

bool KxCIFMetadata::AddCategory(const KxCIFCategory& category) {
  if (!KxIsCIFCategoryName(category.GetName())) return false;
  // emplace does not overwrite, so a category already under that name stays as it was.
  return m_categories.emplace(category.GetName(), category).second;
}

bool KxCIFMetadata::RemoveCategory(const std::string& name) {
  if (!KxIsCIFCategoryName(name)) return false;
  return m_categories.erase(name) != 0;
}

// The reference survives later additions, because map nodes do not move, but not the removal of
// this category.
KxCIFCategory& KxCIFMetadata::GetCategory(const std::string& name) {
  auto it = m_categories.find(name);
  if (it == m_categories.end()) it = m_categories.emplace(name, KxCIFCategory(name)).first;
  return it->second;
}

std::vector<std::string> KxCIFMetadata::GetCategoryNames() const {
  std::vector<std::string> names;
  names.reserve(m_categories.size());
  for (const auto& entry : m_categories) names.push_back(entry.first);
  return names;
}

void KxCIFMetadata::SetEntryId(std::string& id) {
  // Whitespace would end the name after "data_", so "My Mol 1" becomes "My_Mol_1".
  std::replace(id.begin(), id.end(), ' ', '_');
  m_blockName = id;
  // CIF names are case-blind: a file's "_ENTRY.ID" is the entry id, and a second one beside it
  // would make the written block unreadable.
  for (auto& entry : m_categories) {
    if (KxSystem::KxToLower(entry.first) != "_entry.") continue;
    for (const std::string& attribute : entry.second.GetAttributes()) {
      if (KxSystem::KxToLower(attribute) != "id") continue;
      // Passing the attribute in the file's own spelling overwrites that item instead of adding a
      // second one.
      entry.second.SetItem(std::string(attribute), id);
      return;
    }
  }
  auto it = m_categories.find("_entry.");
  if (it == m_categories.end())
    AddCategory(KxCIFCategory("_entry.", "_entry.id", id));
  else
    it->second.SetItem("id", id);
}

void KxCIFMetadata::SetEntryIdsFromTitle(const KxMolBase& mol) {
  std::string id = mol.GetTitle();
  // Must come first: it replaces the blanks in id, and the rows below are compared with and set to
  // that form.
  SetEntryId(id);
  for (auto& entry : m_categories) {
    KxCIFCategory& category = entry.second;
    if (!category.HasAttribute("entry_id")) continue;
    // A separate copy, so writing to the category does not disturb the walk over its rows.
    const std::vector<std::string> ids = category.GetValues("entry_id", false);
    for (unsigned row = 0; row < ids.size(); ++row)
      if (ids[row] != id) category.SetLoopValue("entry_id", row, id, "?");
  }
}

void KxCIFMetadata::RemoveRestraintItems(const KxCIFOptions& options) {
  if (!options.IsOn(kKxCIFPerceiveChemComp)) return;
  const struct {
    const char* category;
    const char* attribute;
  } restraints[] = {{"_chem_comp_atom.", "type_energy"},
                    {"_chem_comp_bond.", "value_dist_esd"},
                    {"_chem_comp_bond.", "value_dist_nucleus"},
                    {"_chem_comp_bond.", "value_dist_nucleus_esd"}};
  for (const auto& r : restraints) {
    // Missing categories and attributes are skipped, so calling this twice is harmless.
    auto it = m_categories.find(r.category);
    if (it != m_categories.end() && it->second.HasAttribute(r.attribute)) it->second.RemoveAttribute(r.attribute);
  }
}

}  // namespace KxChem
