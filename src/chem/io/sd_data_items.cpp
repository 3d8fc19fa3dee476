#include "chem/io/sd_data_items.h"

#include <ostream>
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
  KxPlatform::kxostream& s = out.GetStream();
  for (KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) {
    s << "> <" << it->name << ">";
    out << std::endl;
    const std::string& value = it->value;
    if (value.find("\n\n") != std::string::npos) {
      status = KxWriteStatus::BlankLineRemoved;
      std::string kept = WithoutBlankLines(value);
      if (!kept.empty()) {
        s << kept;
        out << std::endl;
      }
    } else if (!value.empty()) {
      s << value;
      out << std::endl;
    }
    out << std::endl;
  }
  s << "$$$$";
  out << std::endl;
  return out ? status : KxWriteStatus::StreamFailed;
}

}  // namespace KxChem
