#include "chem/formats/mdl/mdl_property_block.h"

#include <cstring>
#include <string>

#include "chem/formats/mdl/mdl_atom_record.h"
#include "chem/formats/mdl/mdl_fields.h"
#include "chem/model/atom_base.h"
#include "chem/io/mol_stream.h"
#include "chem/model/comments.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"

namespace KxChem {

using KxSystem::KxWarning;

namespace {

// The charges and masses an entry can give; a value beyond them is damage, not chemistry.
constexpr int kMaxCharge = 15;
constexpr int kMaxMass = 999;

struct BlockState {
  bool chargesReset = false;
  bool isotopesReset = false;
  bool sgroupReported = false;
  std::string fault;
};

void NoteFault(BlockState& st, const std::string& line, const char* why) {
  if (st.fault.empty()) st.fault = std::string(why) + " in \"" + line + "\"";
}

// Calls apply(record, value) for each (atom number, value) pair of an entry list: blank- or
// tab-separated tokens from column 7, the entry count first. A list with fewer pairs than its
// count, or a pair naming no atom of the table, is noted as the block's fault; the pairs that
// are whole are still applied.
template <typename Apply>
void ForEachEntry(BlockState& st, const std::string& line, KxMDLAtomRecord* records, unsigned count, Apply apply) {
  size_t pos = 6;
  auto next = [&](int& value) {
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t')) ++pos;
    if (pos >= line.size()) return false;
    const size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t') ++pos;
    value = KxReadMDLIntField(line.data(), pos, start, pos - start);
    return true;
  };
  int entries = 0;
  if (line.size() <= pos || !next(entries)) return;
  for (int i = 0; i < entries; ++i) {
    int atom = 0, value = 0;
    if (!next(atom) || !next(value)) return NoteFault(st, line, "fewer entries than the count gives");
    if (atom >= 1 && static_cast<unsigned>(atom) <= count)
      apply(records[atom - 1], value);
    else
      NoteFault(st, line, "an atom number beyond the table");
  }
}

void ResetChargesOnce(BlockState& st, KxMDLAtomRecord* records, unsigned count) {
  if (st.chargesReset) return;
  st.chargesReset = true;
  for (unsigned i = 0; i < count; ++i) {
    records[i].atom->SetFormalCharge(0);
    records[i].radical = 0;
  }
}

// "D" and "T" keep their isotopes unless the line names them: they are part of the symbol.
void ResetIsotopesOnce(BlockState& st, KxMDLAtomRecord* records, unsigned count) {
  if (st.isotopesReset) return;
  st.isotopesReset = true;
  for (unsigned i = 0; i < count; ++i)
    if (!records[i].symbolIsotope) records[i].atom->SetIsotope(0);
}

void ApplyPropertyLine(BlockState& st, const std::string& line, KxMDLAtomRecord* records, unsigned count) {
  const char* key = line.c_str() + 3;
  if (std::strncmp(key, "CHG", 3) == 0) {
    ResetChargesOnce(st, records, count);
    ForEachEntry(st, line, records, count, [&](KxMDLAtomRecord& r, int v) {
      if (v < -kMaxCharge || v > kMaxCharge) return NoteFault(st, line, "a charge no atom can have");
      if (v != 0) r.atom->SetFormalCharge(v);
    });
  } else if (std::strncmp(key, "RAD", 3) == 0) {
    ResetChargesOnce(st, records, count);
    ForEachEntry(st, line, records, count, [](KxMDLAtomRecord& r, int v) {
      if (v >= 1 && v <= 3) r.radical = static_cast<unsigned char>(v);
    });
  } else if (std::strncmp(key, "ISO", 3) == 0) {
    ResetIsotopesOnce(st, records, count);
    ForEachEntry(st, line, records, count, [&](KxMDLAtomRecord& r, int v) {
      if (v > kMaxMass) return NoteFault(st, line, "a mass no isotope has");
      if (v > 0) {
        r.atom->SetIsotope(static_cast<unsigned>(v));
        r.symbolIsotope = false;
      }
    });
  } else if (std::strncmp(key, "RGP", 3) == 0) {
    ForEachEntry(st, line, records, count, [&line](KxMDLAtomRecord& r, int v) {
      if (v < 0) return;
      if (r.rgroup != 0)
        KxWarning("Ignored unsupported multiple Rgroup labels at line: %s", line.c_str());
      else
        r.rgroup = static_cast<unsigned>(v);
    });
  } else if (std::strncmp(key, "STY", 3) == 0) {
    if (!st.sgroupReported) KxWarning("Unsupported Sgroup information ignored");
    st.sgroupReported = true;
  }
}

bool ReadBlock(kxmolistream& source, KxMDLAtomRecord* records, unsigned count, BlockState& st) {
  KxPlatform::kxistream& in = source.GetStream();
  std::string line, text;
  while (source.GetRecordLine(line)) {
    if (line.size() >= 6 && line.compare(0, 3, "M  ") == 0) {
      if (line.compare(3, 3, "END") == 0) return true;
      ApplyPropertyLine(st, line, records, count);
    } else if (line.compare(0, 3, "A  ") == 0) {
      const int atom = KxReadMDLIntField(line.data(), line.size(), 3, 3);
      if (!source.GetRecordLine(text)) return false;
      // An empty alias is an empty comment: the lines after it are still properties.
      if (atom >= 1 && static_cast<unsigned>(atom) <= count) KxSetAtomComment(records[atom - 1].atom, text);
    } else if (line.compare(0, 3, "G  ") == 0) {
      if (!in.skipline()) return false;
    }
  }
  return !source.RecordCut();
}

}  // namespace

bool KxReadMDLPropertyBlock(kxmolistream& in, KxMDLAtomRecord* records, unsigned count,
                            std::string& fault) {
  BlockState st;
  const bool whole = ReadBlock(in, records, count, st);
  fault = st.fault;
  return whole;
}

}  // namespace KxChem
