// Fuzz target: any text parsed into CIF metadata, edited (rows sorted, the entry named) and
// written; the written text must parse again into the same non-empty categories, with the same
// attributes and every value reading as the same text (what a CIF reader takes from the token).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chem/cif/cif_metadata.h"
#include "system/error_handler.h"

using namespace KxChem;

namespace {

// The text a CIF reader takes from a raw token: a quoted string without its quotes, a text
// field without its semicolons and final line feed.
std::string Content(const std::string& token) {
  const size_t n = token.size();
  if (n >= 2 && (token[0] == '\'' || token[0] == '"') && token[n - 1] == token[0]) return token.substr(1, n - 2);
  if (n >= 3 && token[0] == ';' && token[n - 2] == '\n' && token[n - 1] == ';') return token.substr(1, n - 3);
  return token;
}

// The categories that writing keeps: names, attributes and value contents.
struct Kept {
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> attributes, values;
};

Kept KeptOf(const KxCIFMetadata& metadata) {
  Kept kept;
  for (const auto& [name, category] : metadata.GetCategories()) {
    if (category.GetAttributes().empty() || category.GetAllValues().empty()) continue;
    kept.names.push_back(name);
    kept.attributes.push_back(category.GetAttributes());
    std::vector<std::string> values;
    for (const std::string& v : category.GetAllValues()) values.push_back(Content(v));
    kept.values.push_back(std::move(values));
  }
  return kept;
}

void Fail(const char* what, const std::string& text) {
  std::fprintf(stderr, "%s\n--- written ---\n%s\n", what, text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxSystem::KxSetErrorLevel(6);  // the messages of bad content are expected here
  const std::string text(reinterpret_cast<const char*>(data), size);
  KxCIFMetadata metadata;
  std::string name;
  if (!KxCIFMetadataParse(metadata, name, text, {})) return 0;
  for (const std::string& category : metadata.GetCategoryNames()) {
    KxCIFCategory& c = metadata.GetCategory(category);
    if (!c.GetAttributes().empty()) c.SortRowsBy(c.GetAttributes().front());
  }
  metadata.SetEntryId(name);
  const std::string written = KxCIFMetadataWrite(metadata);

  KxCIFMetadata again;
  std::string nameAgain;
  if (!KxCIFMetadataParse(again, nameAgain, written, {})) Fail("written text does not parse", written);
  const Kept before = KeptOf(metadata), after = KeptOf(again);
  if (before.names != after.names) Fail("categories differ", written);
  if (before.attributes != after.attributes) Fail("attributes differ", written);
  if (before.values != after.values) Fail("values differ", written);
  return 0;
}
