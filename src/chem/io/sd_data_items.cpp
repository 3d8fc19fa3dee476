#include "chem/io/sd_data_items.h"

#include <string>

#include "chem/io/mol_stream.h"
#include "chem/io/write_status.h"
#include "chem/model/mol_base.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Removing "\n\n" anywhere may join two line feeds again; restarting from the start after each
// removal finds those too, so a run of n line feeds keeps n mod 2.
std::string WithoutBlankLines(std::string value) {
  size_t at;
  while ((at = value.find("\n\n")) != std::string::npos) value.erase(at, 2);
  return value;
}

}  // namespace

unsigned KxWriteSDDataItems(kxmolostream& out, const KxMolBase& mol) {
  unsigned status = KxWriteStatus::Written;
  std::string text;
  for (KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) {
    text += "> <";
    text += it->name;
    text += ">\n";
    const std::string& value = it->value;
    if (value.find("\n\n") != std::string::npos) {
      status = KxWriteStatus::BlankLineRemoved;
      const std::string kept = WithoutBlankLines(value);
      if (!kept.empty()) text += kept + '\n';
    } else if (!value.empty()) {
      text += value;
      text += '\n';
    }
    text += '\n';
  }
  // The items and "$$$$" in one write; the last line end goes through the stream, which
  // flushes once per record.
  text += "$$$$";
  out.GetStream().write(text.data(), text.size());
  out << std::endl;
  return out ? status : KxWriteStatus::StreamFailed;
}

}  // namespace KxChem
