// KxCIFMetadata to and from CIF text, through gemmi's document model.
#include <algorithm>
#include <exception>
#include <sstream>
#include <unordered_set>
#include <utility>

#include <gemmi/cifdoc.hpp>
#include <gemmi/to_cif.hpp>

#include "chem/cif/cif_items.h"
#include "chem/cif/cif_metadata.h"
#include "chem/cif/cif_names.h"
#include "system/error_handler.h"
#include "system/string_edit.h"

namespace KxChem {
namespace {

namespace cif = gemmi::cif;

// The category and attribute a tag names; false (Debug) when it names none.
bool SplitTag(const std::string& tag, std::string& category, std::string& attribute) {
  std::vector<std::string> pieces;
  if (!KxSplitCIFItemName(tag, pieces)) return false;
  category = pieces[0] + ".";
  if (!KxIsCIFCategoryName(category)) category.clear();
  attribute = pieces[1];
  return true;
}

bool Skipped(const std::vector<std::string>& skip, const std::string& category) {
  return std::find(skip.begin(), skip.end(), category) != skip.end();
}

// The tags the model writes, lowered: CIF tags are case-blind, and a text repeating one
// would not be read again.
class WrittenTags {
 public:
  WrittenTags() = default;
  explicit WrittenTags(const KxCIFMetadata& metadata) {
    for (const auto& entry : metadata.GetCategories())
      for (const std::string& attribute : entry.second.GetAttributes()) Add(entry.first, attribute);
  }
  bool Has(const std::string& category, const std::string& attribute) const {
    return m_tags.count(Key(category, attribute)) != 0;
  }
  // False when the tag was there.
  bool Add(const std::string& category, const std::string& attribute) {
    return m_tags.insert(Key(category, attribute)).second;
  }

 private:
  static std::string Key(const std::string& category, const std::string& attribute) {
    return KxSystem::KxToLower(category + attribute);
  }
  std::unordered_set<std::string> m_tags;
};

void TakePair(KxCIFMetadata& metadata, WrittenTags& written, cif::Item& item, const std::vector<std::string>& skip) {
  std::string category, attribute;
  if (!SplitTag(item.pair[0], category, attribute) || Skipped(skip, category)) return;
  if (!written.Add(category, attribute)) return;
  if (metadata.HasCategory(category))
    metadata.GetCategory(category).AddItem(attribute, item.pair[1]);
  else
    metadata.GetCategory(category) = KxCIFCategory(category, attribute, item.pair[1]);
}

// Loop tags that repeat a tag already taken, or one another, make the loop unusable.
bool RepeatsTags(const WrittenTags& written, const std::vector<std::string>& attributes, const std::string& name) {
  WrittenTags own;
  for (const std::string& attribute : attributes)
    if (written.Has(name, attribute) || !own.Add(name, attribute)) return true;
  return false;
}

// Each tag is the category name and a plain attribute, as an item's tag reads: a tag of
// another category, or one with more pieces, would be written back under another name.
bool AllOwnTags(const std::vector<std::string>& tags, const std::string& category) {
  for (const std::string& tag : tags)
    if (tag.size() <= category.size() || tag.compare(0, category.size(), category) != 0 ||
        tag.find('.', category.size()) != std::string::npos)
      return false;
  return true;
}

void TakeLoop(KxCIFMetadata& metadata, WrittenTags& written, cif::Loop& loop, const std::vector<std::string>& skip) {
  std::string category, attribute;
  if (loop.tags.empty() || !SplitTag(loop.tags[0], category, attribute) || Skipped(skip, category)) return;
  if (metadata.HasCategory(category)) {
    KxSystem::KxDebug("Multiple copies of Loop type %s, skipping.\n", category.c_str());
    return;
  }
  std::vector<std::string> attributes;
  attributes.reserve(loop.tags.size());
  for (const std::string& tag : loop.tags) attributes.push_back(KxCIFAttributeOf(category, tag));
  KxCIFCategory built(category, std::move(attributes), std::move(loop.values));
  if (!built.IsValid() || !AllOwnTags(loop.tags, category) || RepeatsTags(written, built.GetAttributes(), category)) {
    KxSystem::KxWarning("Invalid content for CIF metadata for %s, skipping", category.c_str());
    metadata.GetCategory(category) = KxCIFCategory();
    return;
  }
  for (const std::string& a : built.GetAttributes()) written.Add(category, a);
  metadata.GetCategory(category) = std::move(built);
}

// Block names are read up to the first blank or byte outside printable ASCII.
std::string WritableBlockName(const std::string& name) {
  if (name.empty()) return "molecule";
  std::string out = name;
  for (char& c : out)
    if (c < '!' || c > '~') c = '_';
  return out;
}

}  // namespace

bool KxCIFMetadataParse(KxCIFMetadata& metadata, std::string& name, const std::string& text,
                        const std::vector<std::string>& skip) {
  try {
    cif::Document doc = KxReadCifText(text);
    if (doc.blocks.empty()) return false;
    cif::Block& block = doc.blocks.front();
    name = block.name;
    WrittenTags written(metadata);
    for (cif::Item& item : block.items) {
      if (item.type == cif::ItemType::Pair)
        TakePair(metadata, written, item, skip);
      else if (item.type == cif::ItemType::Loop)
        TakeLoop(metadata, written, item.loop, skip);
    }
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string KxCIFMetadataWrite(const KxCIFMetadata& metadata) {
  cif::Document doc;
  doc.source = "KX Generated Header";
  doc.blocks.emplace_back(WritableBlockName(metadata.GetBlockName()));
  cif::Block& block = doc.blocks.back();
  for (const auto& entry : metadata.GetCategories()) {
    const std::string& name = entry.first;
    const KxCIFCategory& category = entry.second;
    const std::vector<std::string>& attributes = category.GetAttributes();
    const std::vector<std::string>& values = category.GetAllValues();
    if (attributes.empty() || values.empty()) continue;
    if (category.NumRows() < 2) {
      for (size_t a = 0; a < attributes.size() && a < values.size(); ++a)
        block.items.emplace_back(name + attributes[a], values[a]);
      continue;
    }
    block.items.emplace_back(cif::LoopArg{});
    cif::Loop& loop = block.items.back().loop;
    for (const std::string& attribute : attributes) loop.tags.push_back(name + attribute);
    // Only whole rows: a partial one would not read back as a loop.
    loop.values.assign(values.begin(), values.begin() + category.NumRows() * attributes.size());
  }
  std::ostringstream out;
  cif::write_cif_block_to_stream(out, block, cif::Style::Pdbx);
  return out.str();
}

}  // namespace KxChem
