// The naming rules of CIF metadata: category names, attribute names and the splitting of an
// item's tag into the two.
#pragma once

#include <string>
#include <vector>

namespace KxChem {

// Not empty, begins with "_" and ends with "." ("_entity."); a Debug message when it fails.
bool KxIsCIFCategoryName(const std::string& name);

// At most one piece between "." characters: "id" and the empty name pass, "a.b" fails.
bool KxIsCIFAttributeName(const std::string& name);

// The non-empty pieces of a tag between "." characters; at least two are needed (a Debug
// message otherwise). The category is the first piece followed by ".", the attribute the
// second; further pieces are not used.
bool KxSplitCIFItemName(const std::string& tag, std::vector<std::string>& pieces);

// The item name without the category name in front, which goes only when the item name is
// longer and begins with it: "_entity.id" and "id" both name "id" of "_entity.".
std::string KxCIFAttributeOf(const std::string& category, const std::string& item);

}  // namespace KxChem
