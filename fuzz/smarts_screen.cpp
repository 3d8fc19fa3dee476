// Fuzz target: a SMARTS text from the bytes (at most 256 of them), parsed as the screens parse
// queries, then the SMARTS screen's query check, preparation and query screen, refused queries
// included. A screen must have the type's 896 bits and none of the twenty bits no feature owns.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screen_creator_base.h"
#include "chem/search/screens/screen_type_registry.h"

#include "fuzz_messages.h"

using namespace KxChem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  if (size > 256) return 0;
  static const KxSubSearchScreenCreatorBase* creator = KxGetScreenTypeRegistry().FindCreator(3);
  const std::string text(reinterpret_cast<const char*>(data), size);
  KxDefaultQMol query;
  if (!KxParseSmarts(query, text.c_str(), 3)) return 0;
  creator->CheckQuery(query, "fuzz");
  creator->PrepareQuery(query);
  KxSubSearchScreen screen;
  if (!creator->SetQueryScreen(screen, query) || screen.GetSize() != 896) std::abort();
  for (unsigned bit = 873; bit <= 893; ++bit)
    if (bit != 885 && screen.IsBitOn(bit)) std::abort();
  return 0;
}
