// KxCIFMetadata: the CIF data block a molecule carries, parsed into categories of items and
// loops, edited under the CIF naming rules, and written back to text.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "chem/cif/cif_category.h"

namespace KxChem {

class KxCIFOptions;
class KxMolBase;

// One data block: its name (without "data_") and its categories by name, in byte order of the
// names, which is the order they are listed and written in. Built on the stack of the
// operation that uses it; no shared state.
class KxCIFMetadata {
 public:
  KxCIFMetadata() = default;
  // Parses the text (a failure leaves what was taken before it) and makes the block name the
  // entry id.
  explicit KxCIFMetadata(const std::string& text);
  // Parses the molecule's stored CIF text, warning when it cannot be read, and makes the
  // molecule's title the entry id.
  explicit KxCIFMetadata(const KxMolBase& mol);

  const std::string& GetBlockName() const { return m_blockName; }
  void SetBlockName(const std::string& name) { m_blockName = name; }
  const std::map<std::string, KxCIFCategory>& GetCategories() const { return m_categories; }

  // A copy stored under its name; false for a bad name (Debug message) or a name in use.
  bool AddCategory(const KxCIFCategory& category);
  bool RemoveCategory(const std::string& name);
  bool HasCategory(const std::string& name) const { return m_categories.count(name) != 0; }
  // Created empty under the name when missing.
  KxCIFCategory& GetCategory(const std::string& name);
  std::vector<std::string> GetCategoryNames() const;

  // Blanks in id become "_" (the caller's text changes too); id is then the block name and
  // the value of "_entry.id".
  void SetEntryId(std::string& id);
  // The title as entry id, and as "entry_id" in every row of every category that has one.
  void SetEntryIdsFromTitle(const KxMolBase& mol);
  // With "-perceive_chem_comp" on, the restraint attributes of "_chem_comp_atom." and
  // "_chem_comp_bond." go.
  void RemoveRestraintItems(const KxCIFOptions& options);
  // Replaces the model and the molecule's stored CIF data by what the macromolecular CIF
  // writer makes of the molecule with the model as its stored data, and removes the
  // molecule's PDB data pairs. False when that conversion fails (the molecule keeps the model's
  // text) or the final text cannot be stored.
  bool UpdateFromMolecule(KxMolBase& mol, const KxCIFOptions& options);

 private:
  std::string m_blockName;
  std::map<std::string, KxCIFCategory> m_categories;
};

// Reads the first data block of text into the model, leaving out the categories in skip;
// name receives the block name. False when the text is not CIF or has no block; categories
// taken before a failure stay. Items whose tags do not name a category and attribute are left
// out (Debug), as are second loops of a category (Debug) and items whose tags, CIF tags being
// case-blind, would repeat one already taken; a loop that cannot form a category is kept
// empty under its name (warning).
bool KxCIFMetadataParse(KxCIFMetadata& metadata, std::string& name, const std::string& text,
                        const std::vector<std::string>& skip);

// The text of the model: "data_" with the block name ("molecule" when it has none), then each
// category that has values, fewer than 2 rows as items and more as a loop, with "#" lines
// between categories.
std::string KxCIFMetadataWrite(const KxCIFMetadata& metadata);

}  // namespace KxChem
