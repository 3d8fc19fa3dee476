/*
 * Turns collection lines into stereo groups of the molecule and back again. Reading takes one
 * logical line at a time, checks its tokens and atom numbers, then starts a group or extends one
 * made earlier in the same block; the state that links the lines lives only as long as the block.
 * Writing gathers the lines in a buffer first, so that the begin and end lines appear only around
 * content. Group types 1, 2 and 3 stand for STEABS, STEREL and STERAC in both directions.
 */
#include "chem/formats/mdl/mdl_collections.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "chem/formats/mdl/mdl_atom_record.h"
#include "chem/formats/mdl/mdl_index_map.h"
#include "chem/formats/mdl/mdl_stereo_groups.h"
#include "chem/formats/mdl/mdl_text.h"
#include "chem/formats/mdl/mdl_v30_syntax.h"
#include "chem/model/atom_base.h"
#include "chem/model/atom_bond_set.h"
#include "chem/model/group_base.h"
#include "chem/model/group_predicates.h"
#include "chem/model/mdl_stereo_data.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

constexpr size_t kMaxLine = 80;

// The count comes before the numbers: 4 and 7 give " ATOMS=(2 4 7)".
void AppendAtomList(std::string& line, const std::vector<unsigned>& numbers) {
  line += " ATOMS=(";
  KxMDLAppendInt(line, static_cast<long long>(numbers.size()));
  for (unsigned n : numbers) {
    line += ' ';
    KxMDLAppendInt(line, n);
  }
  line += ')';
}


// A group number or count: blanks skipped, digits accumulated, a '-' anywhere negating, other
// characters passed over; 0 for nothing.
int64_t LooseNumber(const char* s) {
  while (*s == ' ') ++s;
  int64_t v = 0;
  bool negative = false;
  for (; *s; ++s) {
    if (*s == '-') negative = true;
    // The test on v before each step bounds it near 2.1e10, so the product cannot overflow 64
    // bits. "1-2" reads as -12.
    if (*s >= '0' && *s <= '9' && v < INT32_MAX) v = v * 10 + (*s - '0');
  }
  return negative ? -v : v;
}

struct NumberedGroup {
  int64_t number;
  KxGroupBase* group;
};

KxGroupBase* FindGroup(const std::vector<NumberedGroup>& list, int64_t number) {
  for (const NumberedGroup& g : list)
    if (g.number == number) return g.group;
  return nullptr;
}

// Next covers lines that were used and lines that were passed over; Failed ends the block and
// makes the reader return false.
enum class LineOutcome { Next, Done, Failed };

// What one collection block has made so far.
struct CollectionState {
  std::vector<bool> placed;  // by line position: the atom stands in a stereo collection
  // Later STEABS lines of the block add their atoms to this group.
  KxGroupBase* absGroup = nullptr;
  std::vector<NumberedGroup> orGroups, andGroups;
};

LineOutcome ReadCollectionLine(const std::string& line, KxMolBase& mol, const KxMDLIndexMap& atomMap,
                               const std::vector<KxMDLAtomRecord>& records, CollectionState& state) {
  if (line == "END COLLECTION") return LineOutcome::Done;
  std::vector<std::string> tokens;
  KxSplitMDLV30Tokens(line.c_str(), tokens);
  if (tokens.size() < 2) {
    KxWarning("Invalid collection block format at line: M  V30%s", line.c_str());
    return LineOutcome::Next;
  }
  // The whole-line test above catches the plain form; this one catches other spacing between the
  // two words.
  if (tokens[0] == "END" && tokens[1] == "COLLECTION") return LineOutcome::Done;
  const std::string& name = tokens[0];
  if (name.compare(0, 7, "MDLV30/") != 0) {
    KxWarning("Skipping unknown collection type, %s", name.c_str());
    return LineOutcome::Next;
  }
  if (name.compare(7, 6, "HILITE") == 0) return LineOutcome::Next;
  unsigned type = 0;
  int64_t number = 0;
  // Seven characters of prefix and six of kind, then the number: "MDLV30/STERAC2" gives type 3 and
  // number 2. A number after STEABS is not read.
  if (name.size() >= 13) {
    const std::string kind = name.substr(7, 6);
    if (kind == "STEABS") type = 1;
    if (kind == "STEREL") type = 2;
    if (kind == "STERAC") type = 3;
    if (type != 1) number = LooseNumber(name.c_str() + 13);
  }
  if (type == 0) {
    KxWarning("Unknown stereo collection type");
    return LineOutcome::Failed;
  }
  if (tokens[1] != "ATOMS") {
    KxWarning("Unknown stereo collection basis type: %s: %s", name.c_str(), tokens[1].c_str());
    return LineOutcome::Failed;
  }
  // "MDLV30/STERAC1 ATOMS=(2 4 7)" is expected as the tokens name, ATOMS, =(, 2, 4, 7 and ), so
  // the count is token 3 and the atoms start at token 4.
  if (tokens.size() < 4 || tokens[2] != "=(") {
    KxWarning("Malformed stereo collection basis list %s", name.c_str());
    return LineOutcome::Failed;
  }
  const int64_t count = LooseNumber(tokens[3].c_str());
  if (count <= 0) {
    KxWarning("Cannot initialize an empty stereo collection");
    return count < 0 ? LineOutcome::Failed : LineOutcome::Next;
  }
  // This bound keeps tokens[4 + k] inside the list; whether a closing token follows the atoms is
  // checked after the loop.
  if (static_cast<int64_t>(tokens.size()) - 4 < count) {
    KxWarning("Ignoring invalid stereo collection list");
    return LineOutcome::Next;
  }
  std::vector<KxAtomBase*> atoms;
  std::vector<uint32_t> onLine;
  // The loop goes on after a bad number so that each one gets its warning; the line as a whole
  // then makes no group.
  bool refused = false;
  for (int64_t k = 0; k < count; ++k) {
    const int64_t n = LooseNumber(tokens[4 + k].c_str());
    uint32_t pos = 0;
    if (n < 1 || !atomMap.Lookup(n, pos) || pos >= records.size() || !records[pos].atom) {
      KxWarning("Illegal atom index in stereo collection, %d", static_cast<int>(n));
      refused = true;
      continue;
    }
    // A number repeated on its own line is dropped here, before the overlap test could take it for
    // an atom of another collection.
    if (std::find(onLine.begin(), onLine.end(), pos) != onLine.end()) continue;
    onLine.push_back(pos);
    if (state.placed[pos]) {
      KxWarning("Illegal overlapping stereo collection basis");
      refused = true;
      continue;
    }
    state.placed[pos] = true;
    atoms.push_back(records[pos].atom);
  }
  const size_t end = 4 + static_cast<size_t>(count);
  if (end >= tokens.size()) {
    KxWarning("Unable to find collection terminator: %s", name.c_str());
    return LineOutcome::Failed;
  }
  if (tokens[end] != ")") KxWarning("Malformed stereo collection basis list: %s", name.c_str());
  if (refused) {
    KxWarning("Cannot initialize stereo collection");
    return LineOutcome::Next;
  }
  std::vector<NumberedGroup>* list = type == 2 ? &state.orGroups : type == 3 ? &state.andGroups : nullptr;
  // The list is null just for type 1, which does not reach FindGroup. A number of 0 or less
  // matches nothing, so such a line gets a group of its own.
  KxGroupBase* group = type == 1 ? state.absGroup : number > 0 ? FindGroup(*list, number) : nullptr;
  if (group) {
    for (KxAtomBase* a : atoms) group->AddAtom(a);
    return LineOutcome::Next;
  }
  group = mol.NewGroup(type, atoms);
  if (!group) {
    KxWarning("Cannot initialize stereo collection");
  } else if (type == 1) {
    state.absGroup = group;
  } else if (number > 0) {
    list->push_back({number, group});
  }
  return LineOutcome::Next;
}

}  // namespace

bool KxReadMDLV3000Collections(kxmolistream& in, KxMolBase& mol, const KxMDLIndexMap& atomMap,
                               const std::vector<KxMDLAtomRecord>& records) {
  CollectionState state;
  // ReadCollectionLine indexes this with positions it has checked against records.size(), so both
  // must have the same length.
  state.placed.assign(records.size(), false);
  std::string line;
  for (;;) {
    if (!KxReadMDLV30Line(in, line, false)) return false;
    switch (ReadCollectionLine(line, mol, atomMap, records, state)) {
      case LineOutcome::Done: return true;
      case LineOutcome::Failed: return false;
      case LineOutcome::Next: break;
    }
  }
}

bool KxWriteMDLV30Line(std::string& text, const char* prefix, const std::string& line) {
  const size_t p = std::strlen(prefix), n = line.size();
  if (n == 0) return false;
  if (n + p <= kMaxLine) {
    text += prefix;
    text += line;
    text += '\n';
    return true;
  }
  size_t start = 0;
  for (;;) {
    if (n - start + p < kMaxLine) break;
    // Leaves room for the prefix and the '-': with a prefix of 7 characters a piece has at most
    // 72, its blank included, and 7 + 72 + 1 is 80.
    size_t limit = start + (kMaxLine - 2 - p);
    if (limit > n - 1) limit = n - 1;
    size_t blank = line.rfind(' ', limit);
    // A blank at or before start would make no progress, so the rest then goes out in one piece.
    if (blank == std::string::npos || blank <= start) break;
    text += prefix;
    // The blank stays in front of the '-', so joining the pieces restores the line.
    text.append(line, start, blank - start + 1);
    text += "-\n";
    start = blank + 1;
  }
  text += prefix;
  text.append(line, start, std::string::npos);
  text += '\n';
  return true;
}

void KxWriteMDLV3000Collections(std::string& text, const KxMolBase& mol, const std::vector<unsigned>& fileNumbers,
                                bool writeUngrouped) {
  KxAtomBondSet grouped;
  std::vector<KxAtomBase*> ungrouped;
  KxGetMDLUngroupedStereoCenters(mol, grouped, ungrouped);
  std::string lines, line;
  std::vector<unsigned> numbers;
  // Numbers are counted afresh for each kind in writing order: two type 2 groups and one type 3
  // group become STEREL1, STEREL2 and STERAC1, and ungrouped centres without the chiral flag then
  // become STERAC2.
  unsigned orNumber = 0, andNumber = 0;
  for (KxIter<KxGroupBase> g(mol.GetGroups(KxIsMDLStereoGroup())); g; ++g) {
    numbers.clear();
    // Atoms with file number 0, or with an index past the table, are left out.
    for (KxIter<KxAtomBase> a(g->GetAtoms()); a; ++a)
      if (a->GetIdx() < fileNumbers.size() && fileNumbers[a->GetIdx()] != 0)
        numbers.push_back(fileNumbers[a->GetIdx()]);
    // A reader refuses an empty collection.
    if (numbers.empty()) continue;
    line = "MDLV30/";
    switch (g->GetGroupType()) {
      case 1: line += "STEABS"; break;
      case 2: line += "STEREL"; KxMDLAppendInt(line, ++orNumber); break;
      default: line += "STERAC"; KxMDLAppendInt(line, ++andNumber); break;
    }
    AppendAtomList(line, numbers);
    KxWriteMDLV30Line(lines, KxMDLV30Prefix, line);
  }
  if (writeUngrouped && !ungrouped.empty()) {
    numbers.clear();
    for (const KxAtomBase* a : ungrouped) numbers.push_back(fileNumbers[a->GetIdx()]);
    line = "MDLV30/";
    if (KxGetMDLChiralFlag(mol)) {
      line += "STEABS";
    } else {
      line += "STERAC";
      KxMDLAppendInt(line, ++andNumber);
    }
    AppendAtomList(line, numbers);
    KxWriteMDLV30Line(lines, KxMDLV30Prefix, line);
  }
  if (lines.empty()) return;
  text += "M  V30 BEGIN COLLECTION\n";
  text += lines;
  text += "M  V30 END COLLECTION\n";
}

}  // namespace KxChem
