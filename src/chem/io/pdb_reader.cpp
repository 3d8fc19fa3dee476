#include "chem/io/pdb_reader.h"

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "chem/io/expand_tabs.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/pdb_element.h"
#include "chem/io/pdb_entry_indexes.h"
#include "chem/io/pdb_line.h"
#include "chem/model/anisou.h"
#include "chem/model/member_walk.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/model/read_atom_fields.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/secondary_structure.h"
#include "platform/file_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_format.h"
#include "system/base_data.h"
#include "system/tag_data.h"
#include "system/tag_registry.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr size_t kLineSize = 81;

// The fields of an ANISOU record that name its atom's residue, and the six factors.
struct AnisouRecord {
  int serial;
  char resName[4];
  char alt;
  char chain;
  char icode;
  int resnum;
  int model;
  int fragment;
  int u[6];
};

// Coordinates end at column 54: a shorter record cannot place its atom.
constexpr size_t kCoordinatesEnd = 54;

// The atom of each serial number, for CONECT and ANISOU records: a table indexed by the number,
// which a five-column field keeps within [-9999, 99999]. It is made on first need from the
// serials the field recorder noted for the entry's atoms so far, over the numbers they span, and
// kept up from then on: a file without such records pays nothing for it.
class SerialTable {
 public:
  KxAtomBase* Find(const KxMolBase& mol, const KxAtomFieldRecorder& fields, int serial) {
    if (!m_made) Make(mol, fields);
    const size_t i = Index(serial);
    return i >= m_low && i - m_low < m_atoms.size() ? m_atoms[i - m_low] : nullptr;
  }
  // An atom made for the entry, which the field recorder notes with its serial too.
  void Note(int serial, KxAtomBase* atom) {
    const size_t i = Index(serial);
    if (i < kSize && m_made) Put(i, atom);
  }

  static constexpr int kLowest = -9999;
  static constexpr size_t kSize = size_t(99999 - kLowest) + 1;
  // Numbers outside the range index past the table.
  static size_t Index(int serial) { return serial < kLowest ? kSize : size_t(int64_t(serial) - kLowest); }

 private:
  // The atoms the recorder noted are the molecule's last ones, in the order noted: the table is
  // made from the molecule's atom list and the recorder's serials, without a look at the atoms.
  void Make(const KxMolBase& mol, const KxAtomFieldRecorder& fields) {
    m_made = true;
    const size_t noted = fields.NotedCount();
    if (noted == 0) return;
    KxAtomBase* const* atoms = nullptr;
    size_t count = 0;
    std::vector<KxAtomBase*> listed;
    if (!KxFindAtomArray(mol, atoms, count)) {
      for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) listed.push_back(*it);
      atoms = listed.data();
      count = listed.size();
    }
    if (count < noted) return;
    KxAtomBase* const* entry = atoms + (count - noted);
    // Twice over the serials, first for their span, so that the table is sized once.
    size_t low = kSize, high = 0;
    fields.ForEachNotedSerial([&](size_t, int32_t serial) {
      const size_t i = Index(serial);
      if (i >= kSize) return;
      low = std::min(low, i);
      high = std::max(high, i);
    });
    if (low > high) return;
    m_low = low;
    m_atoms.assign(high - low + 1, nullptr);
    fields.ForEachNotedSerial([&](size_t k, int32_t serial) {
      const size_t i = Index(serial);
      if (i < kSize) Put(i, entry[k]);
    });
  }
  // A later atom of a serial replaces the earlier one unless it is a hydrogen.
  void Put(size_t i, KxAtomBase* atom) {
    if (m_atoms.empty()) m_low = i;
    if (i < m_low) {
      m_atoms.insert(m_atoms.begin(), m_low - i, nullptr);
      m_low = i;
    } else if (i - m_low >= m_atoms.size()) {
      m_atoms.resize(i - m_low + 1, nullptr);
    }
    KxAtomBase*& slot = m_atoms[i - m_low];
    if (!slot || atom->GetAtomicNum() != 1) slot = atom;
  }

  bool m_made = false;
  size_t m_low = 0;
  std::vector<KxAtomBase*> m_atoms;  // by serial index less m_low
};

// An entry this large takes room for its atoms at once from the bytes left in the file, at the
// density of atom records so far: the lists and columns then never grow, and neither the
// blocks they would grow out of nor the copy of a last step are held beside them. Smaller
// entries grow as before, so that a file of many small entries reserves nothing.
constexpr uint32_t kRoomPlanAtoms = 16384;

// The bytes of the regular file the stream reads plainly, -1 when that is not known cheaply (a
// compressed stream knows its size only at its end, and a pipe not at all).
int64_t PlainFileBytes(kxmolistream& in) {
  if (in.GetGzip()) return -1;
  const auto* file = dynamic_cast<const KxPlatform::kxifstream*>(&in.GetStream());
  struct stat info;
  if (!file || file->descriptor() < 0 || fstat(file->descriptor(), &info) != 0 || !S_ISREG(info.st_mode))
    return -1;
  return int64_t(info.st_size);
}

// The residues a HELIX or SHEET record spans, bounds included, and the value it gives them.
struct SecondaryRange {
  KxResidue start, end;
  uint32_t value;
  int lowNumber, highNumber;  // the bounds' residue numbers: a residue outside lies outside
};

// The ranges of the records met before an entry's first atom, by model and chain: a new
// residue takes the value of the last record that spans it as its atoms are read, instead of
// every spanned atom being changed once all are read. The reader gives no entity id, so within
// a chain a residue numbered strictly between a range's bound numbers lies in it whatever its
// insert code and name; only residues of a bound's number are compared in full.
class SecondaryRanges {
 public:
  // In file order; then Finish once.
  void Add(SecondaryRange range) {
    m_chains[{range.start.GetModelNumber(), range.start.GetChainID()}].ranges.push_back(std::move(range));
  }
  void Finish() {
    for (auto& [key, chain] : m_chains) chain.Finish();
  }
  bool Empty() const { return m_chains.empty(); }
  // The range that gives a residue with this record its value, null when none spans it; the
  // record's model and chain are looked up only when they differ from the last record's.
  const SecondaryRange* Spanning(const KxResidue& record) {
    if (!m_looked || m_lastModel != record.GetModelNumber() || m_lastChain != record.GetChainID()) {
      m_looked = true;
      m_lastModel = record.GetModelNumber();
      m_lastChain = record.GetChainID();
      const auto found = m_chains.find({m_lastModel, m_lastChain});
      m_last = found == m_chains.end() ? nullptr : &found->second;
    }
    return m_last ? m_last->Spanning(record) : nullptr;
  }

 private:
  struct Chain {
    std::vector<SecondaryRange> ranges;  // in file order
    int base = 0;                        // the number of inner[0]
    std::vector<int32_t> inner;  // by number: the last range holding it strictly inside its bounds, or -1
    std::vector<std::pair<int, int32_t>> bounds;  // (bound number, range), by number, latest range first

    void Finish() {
      // Residue numbers are four columns wide: the span of numbers is small.
      int low = INT32_MAX, high = INT32_MIN;
      for (const SecondaryRange& r : ranges) {
        if (r.highNumber - r.lowNumber >= 2) {
          low = std::min(low, r.lowNumber + 1);
          high = std::max(high, r.highNumber - 1);
        }
        if (r.lowNumber <= r.highNumber) {
          const int32_t i = int32_t(&r - ranges.data());
          bounds.emplace_back(r.lowNumber, i);
          if (r.highNumber != r.lowNumber) bounds.emplace_back(r.highNumber, i);
        }
      }
      std::sort(bounds.begin(), bounds.end(), [](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : a.second > b.second;
      });
      if (low > high) return;
      base = low;
      const size_t n = size_t(int64_t(high) - low + 1);
      inner.assign(n, -1);
      // The latest range first, each number set once: next[i] is the first number from i on
      // not yet set (n when none).
      std::vector<uint32_t> next(n + 1);
      for (size_t i = 0; i <= n; ++i) next[i] = uint32_t(i);
      const auto unset = [&](uint32_t i) {
        while (next[i] != i) i = next[i] = next[next[i]];
        return i;
      };
      for (size_t k = ranges.size(); k-- > 0;) {
        const SecondaryRange& r = ranges[k];
        if (r.highNumber - r.lowNumber < 2) continue;
        const uint32_t last = uint32_t(r.highNumber - 1 - base);
        for (uint32_t i = unset(uint32_t(r.lowNumber + 1 - base)); i <= last; i = unset(i + 1)) {
          inner[i] = int32_t(k);
          next[i] = i + 1;
        }
      }
    }

    const SecondaryRange* Spanning(const KxResidue& record) const {
      const int number = record.GetResidueNumber();
      int32_t best = -1;
      if (number >= base && int64_t(number) - base < int64_t(inner.size())) best = inner[size_t(number - base)];
      auto b = std::lower_bound(bounds.begin(), bounds.end(), number,
                                [](const std::pair<int, int32_t>& e, int n) { return e.first < n; });
      for (; b != bounds.end() && b->first == number && b->second > best; ++b) {
        const SecondaryRange& r = ranges[size_t(b->second)];
        if (!KxResidueLessUnfragmented(record, r.start) && !KxResidueLessUnfragmented(r.end, record)) {
          best = b->second;
          break;
        }
      }
      return best < 0 ? nullptr : &ranges[size_t(best)];
    }
  };

  std::map<std::pair<int, std::string>, Chain> m_chains;
  bool m_looked = false;
  const Chain* m_last = nullptr;  // of m_lastModel and m_lastChain, null when no range is
  int m_lastModel = 0;
  std::string m_lastChain;
};

// Records of one name come in runs (REMARK, SEQRES, ATOM in a file of many entries): the tag of
// the last name is kept rather than looked up for each.
struct RecordTag {
  char name[6];
  size_t length = 0;  // of name; none yet when 0, as a record's name is never empty
  unsigned tag = 0;
};

struct EntryState {
  explicit EntryState(const KxMolBase& mol, unsigned flavor)
      : secondaryOnRead(!(flavor & KxPDBEndAtTER)), indexes(mol) {}

  SerialTable serials;
  std::vector<AnisouRecord> anisou;  // in file order; the last of a serial holds
  std::vector<std::string> secondary;  // HELIX and SHEET records in file order
  std::map<std::string, unsigned> sheetNumbers;  // of the records parsed so far
  // Whether the records met before the first atom are given to the atoms as they are read: not
  // when an entry ends at TER, which keeps no secondary structure, nor when the molecule held
  // atoms before, which the records span too.
  bool secondaryOnRead;
  bool firstAtomMade = false;
  size_t secondaryGiven = 0;  // records of `secondary` given to atoms as they were read
  bool secondaryAny = false;  // some atom was given a value so
  SecondaryRanges ranges;
  int model = 0;
  int fragment = 1;
  bool atomsSeen = false;
  bool titleLine = false;
  KxResidue record;        // scratch of ReadAtom
  char atomName[5];        // scratch of ReadAtom
  bool recordUsed = false;  // record holds the last atom's fields
  RecordTag recordTag;      // of the last record stored
  KxPDBElementMemo elements;
  KxPDBEntryIndexes indexes;
  KxAtomFieldRecorder fields;  // what the atoms were given, for the selection columns
  // The file's bytes and where the entry began in them, for the room taken at kRoomPlanAtoms
  // atoms; -1 bytes when no room is to be planned.
  int64_t fileBytes = -1;
  int64_t entryBegin = 0;
};

// The room for the entry's atoms, planned once at kRoomPlanAtoms. Only for the first entry of a
// file that is not a set of models: the bytes left are then the entry's own.
void PlanAtomRoom(kxmolistream& in, KxMolBase& mol, EntryState& st) {
  const int64_t here = in.GetStream().tell();
  const int64_t read = here - st.entryBegin, left = st.fileBytes - here;
  st.fileBytes = -1;
  if (st.model != 0 || read <= 0 || left <= 0) return;
  // A thirty-second more than the density so far gives, but never more atoms than the lines the
  // bytes left can hold: an atom record reaches the end of its coordinates.
  const double atoms = kRoomPlanAtoms;
  const double expected = atoms + double(left) / double(read) * atoms * (33.0 / 32.0);
  const double most = atoms + double(left) / double(kCoordinatesEnd + 1);
  const double room = std::min({expected, most, double(UINT32_MAX / 2)});
  if (room <= 2 * atoms) return;  // the next growth step holds them
  mol.ReserveAtoms(static_cast<unsigned>(room));
  st.fields.Reserve(static_cast<uint32_t>(room));
}

std::string TrimBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

void StoreRecord(KxMolBase& mol, const KxPDBLine& line, unsigned flavor, RecordTag& last) {
  if (!(flavor & KxPDBStoreRecords) && !line.StartsWith("CRYST1")) return;
  const size_t length = line.length < 6 ? line.length : 6;
  if (length != last.length || std::memcmp(last.name, line.text, length) != 0) {
    std::memcpy(last.name, line.text, length);
    last.length = length;
    last.tag = KxSystem::KxGetTag(std::string(line.text, length));
  }
  std::string value;
  if (line.length > 6) {
    size_t end = line.length;
    while (end > 6 && line.text[end - 1] == ' ') --end;
    value.assign(line.text + 6, end - 6);
  }
  KxAddTagDataPair(mol, last.tag, value, KxGetPDBDataTag());
}

// The record with its tabs expanded: as it stands when it holds none, else expanded into
// buffer (of kLineSize), which may already hold it.
KxPDBLine Expanded(const KxPDBLine& raw, bool hasTab, char* buffer) {
  if (!hasTab) return raw;
  if (raw.text != buffer) std::memcpy(buffer, raw.text, raw.length);
  buffer[raw.length] = 0;
  KxExpandTabs(buffer);
  return KxPDBLine(buffer);
}

// Reported as unreadable records are, up to the stream's cap.
void SkipShortRecord(kxmolistream& in, const KxPDBLine& line) {
  if (!in.ReportUnreadableRecord()) return;
  const char* record = line.StartsWith("ATOM") ? "ATOM" : "HETATM";
  if (uint64_t number = in.GetLineNumber())
    KxSystem::KxWarning("Skipping the %s record on line %llu of %s: it ends before column %zu, "
                        "the end of its coordinates.",
                        record, static_cast<unsigned long long>(number), in.GetSourceName().c_str(),
                        kCoordinatesEnd);
  else
    KxSystem::KxWarning("Skipping a %s record of %s: it ends before column %zu, the end of its "
                        "coordinates.",
                        record, in.GetSourceName().c_str(), kCoordinatesEnd);
}

// A record whose coordinates read as nan or inf (or beyond a float) places its atom nowhere:
// no atom is made of it, reported as unreadable records are.
__attribute__((noinline, cold)) void SkipNonFiniteRecord(kxmolistream& in, const KxPDBLine& line) {
  if (!in.ReportUnreadableRecord()) return;
  const char* record = line.StartsWith("ATOM") ? "ATOM" : "HETATM";
  const char* text = line.text;
  // The atom as its record names it: name, residue name, number with insertion code, chain.
  std::string number(text + 22, 5);
  number.erase(0, number.find_first_not_of(' '));
  number.erase(number.find_last_not_of(' ') + 1);
  const std::string atom =
      KxSystem::KxStringPrintf("atom \"%.4s\" of %.3s %s chain %c", text + 12, text + 17, number.c_str(), text[21]);
  if (uint64_t lineNumber = in.GetLineNumber())
    KxSystem::KxWarning("Skipping the %s record on line %llu of %s (%s): its coordinates \"%.24s\" are not all "
                        "finite numbers.",
                        record, static_cast<unsigned long long>(lineNumber), in.GetSourceName().c_str(), atom.c_str(),
                        text + 30);
  else
    KxSystem::KxWarning("Skipping a %s record of %s (%s): its coordinates \"%.24s\" are not all finite numbers.",
                        record, in.GetSourceName().c_str(), atom.c_str(), text + 30);
}

void StartSecondaryStructure(const KxMolBase& mol, EntryState& st);

void ReadAtom(kxmolistream& in, KxMolBase& mol, EntryState& st, const KxPDBLine& line, bool hetero,
              unsigned flavor) {
  if (line.length < kCoordinatesEnd) {
    SkipShortRecord(in, line);
    return;
  }
  // Columns up to the end of the coordinates lie within the line.
  const char* const text = line.text;
  if (!(flavor & KxPDBKeepAllAtoms)) {
    const char alt = text[16];
    if (alt != ' ' && alt != '1' && alt != 'A') return;
    if (std::memcmp(text + 12, " Q", 2) == 0 || std::memcmp(text + 17, "DUM", 3) == 0 ||
        std::memcmp(text + 30, "9999.0009999.0009999.000", 24) == 0)
      return;
  }
  // The name is written well before the atom's copies of it read it back whole: a wide read
  // of bytes just stored waits for the stores to leave the store buffer.
  const float xyz[3] = {line.RealAsFloat<8, 3>(31), line.RealAsFloat<8, 3>(39), line.RealAsFloat<8, 3>(47)};
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) {
    SkipNonFiniteRecord(in, line);
    return;
  }
  char* const name = st.atomName;
  std::memcpy(name, text + 12, 4);
  name[4] = 0;
  KxAtomBase* atom = mol.NewAtom(0u);
  if (!atom) return;
  if (atom->GetIdx() + 1 == kRoomPlanAtoms && st.fileBytes >= 0) PlanAtomRoom(in, mol, st);
  if (!st.firstAtomMade) StartSecondaryStructure(mol, st);
  const KxPDBElement element = st.elements.Of(line.text, line.length);
  if (element.shifted && in.FirstReportOf("pdb shifted atom names"))
    KxSystem::KxWarning("Atom names of standard residues in %s start one column early (\"%.4s\" in %.3s): their "
                        "elements are read from the first letter of the name.",
                        in.GetSourceName().c_str(), text + 12, text + 17);
  atom->SetAtomicNum(element.atomicNum);
  if (element.isotope) atom->SetIsotope(element.isotope);
  mol.SetAtomCoords(atom, xyz);
  atom->SetName(name);
  int serial = line.FieldInt<5>(7);
  st.serials.Note(serial, atom);

  // Every field is set below, or reset to the default of a new record: the record of the
  // last atom is reused, which saves building and destroying one per atom, and its texts are
  // only assigned where this atom's differ.
  static const KxResidue kDefaults;
  KxResidue& res = st.record;
  res.SetOccupancy(kDefaults.GetOccupancy());
  res.SetBFactor(kDefaults.GetBFactor());
  res.SetSerialNumber(serial);
  const bool sameName = KxSameShortText(res.GetName(), text + 17, 3);
  const bool sameChain = KxSameShortText(res.GetChainID(), text + 21, 1);
  if (!sameName) res.SetName(std::string(text + 17, 3));
  if (!sameChain) res.SetChainID(std::string(1, text[21]));
  if (!KxSameShortText(res.GetSubchainID(), text + 21, 1)) res.SetSubchainID(res.GetChainID());
  int resnum = line.FieldInt<4>(23);
  // The last atom's residue, when every field of the indexes' keys agrees (the reader gives
  // no entity id), so that they need not compare the records.
  const bool sameResidue = st.recordUsed && sameName && sameChain && res.GetResidueNumber() == resnum &&
                           res.GetInsertCode() == text[26] && res.GetModelNumber() == st.model;
  st.recordUsed = true;
  res.SetResidueNumber(resnum);
  res.SetLabelSeqNumber(resnum);
  res.SetInsertCode(text[26]);
  // After the residue's fields: a new residue's part is then made once and changed in place.
  res.SetHetAtom(hetero);
  res.SetAlternateLocation(text[16]);
  if (line.length >= 60) {
    if (flavor & KxPDBOccupancyAsRadius)
      atom->SetRadius(line.Real<6, 2>(55));
    else
      res.SetOccupancy(line.RealAsFloat<6, 2>(55));
  }
  if (line.length >= 66) {
    const float b = line.RealAsFloat<6, 2>(61);
    if (flavor & KxPDBBFactorAsCharge)
      atom->SetPartialCharge(b);
    else
      res.SetBFactor(b);
    if ((flavor & KxPDBFormalCharges) && line.length >= 79) {
      int charge = line.Int(79, 79);
      if (line.length >= 80 && line.Col(80) == '-') charge = -charge;
      atom->SetFormalCharge(charge);
    }
  }
  res.SetModelNumber(st.model);
  res.SetFragmentNumber(st.fragment);
  // Every field a range compares is set; a residue's atoms all take the value of its first.
  if (!sameResidue && st.secondaryOnRead && !st.ranges.Empty()) {
    const SecondaryRange* range = st.ranges.Spanning(res);
    res.SetSecondaryStructure(range ? range->value : 0);
    st.secondaryAny = st.secondaryAny || range;
  }
  KxAtomSetResidue(*atom, res);
  st.indexes.Add(atom, res, sameResidue);
  const std::string& chainId = res.GetChainID();
  // Lines hold no NUL, so the name is its four columns.
  st.fields.Note(atom->GetIdx(), atom->GetAtomicNum(), std::string_view(name, 4),
                 {res.GetName(), res.GetResidueNumber(), res.GetSerialNumber(),
                  static_cast<uint32_t>(res.GetFragmentNumber()), res.GetBFactor(),
                  chainId.empty() ? ' ' : chainId[0], res.GetAlternateLocation(), res.GetInsertCode()});
}

void ReadAnisou(EntryState& st, const KxPDBLine& line, unsigned flavor) {
  if (!(flavor & KxPDBStoreRecords) || line.length < 70) return;
  AnisouRecord& e = st.anisou.emplace_back();
  e.serial = line.Int(7, 11);
  line.Cols(18, 20, e.resName);
  e.alt = line.Col(17);
  e.chain = line.Col(22);
  e.icode = line.Col(27);
  e.resnum = line.Int(23, 26);
  e.model = st.model;
  e.fragment = st.fragment;
  for (int i = 0; i < 6; ++i) e.u[i] = line.Int(29 + 7 * i, 35 + 7 * i);
}

// Each serial's last record is given to the atom of the serial when it names the atom's residue.
void ApplyAnisou(const KxMolBase& mol, EntryState& st) {
  if (st.anisou.empty()) return;
  std::vector<bool> done;
  KxResidue named;  // every field compared is set for each record
  for (auto e = st.anisou.rbegin(); e != st.anisou.rend(); ++e) {
    const size_t slot = SerialTable::Index(e->serial);
    if (slot >= SerialTable::kSize) continue;
    if (done.empty()) done.resize(SerialTable::kSize);
    if (done[slot]) continue;
    done[slot] = true;
    KxAtomBase* atom = st.serials.Find(mol, st.fields, e->serial);
    if (!atom) continue;
    named.SetName(e->resName);
    named.SetResidueNumber(e->resnum);
    named.SetSerialNumber(e->serial);
    named.SetAlternateLocation(e->alt);
    named.SetChainID(std::string(1, e->chain));
    named.SetInsertCode(e->icode);
    named.SetModelNumber(e->model);
    named.SetFragmentNumber(e->fragment);
    if (KxSameResidue(KxAtomGetResidue(*atom), named))
      KxSetAnisou(*atom, e->u[0], e->u[1], e->u[2], e->u[3], e->u[4], e->u[5]);
  }
}

void ReadConect(KxMolBase& mol, EntryState& st, const KxPDBLine& line) {
  if (line.length < 16) return;
  int first = line.Int(7, 11);
  KxAtomBase* a = st.serials.Find(mol, st.fields, first);
  if (first == 0 || !a) return;
  KxBondBase* lastBond = nullptr;
  int lastPartner = 0;
  unsigned repeats = 0;
  for (size_t j = 0; j < 6 && line.length >= 16 + 5 * j; ++j) {
    int partner = line.Int(12 + 5 * j, 16 + 5 * j);
    if (partner == 0) break;
    if (partner == first) continue;
    if (lastBond && partner == lastPartner) {
      if (repeats < 4) lastBond->SetOrder(++repeats);
      continue;
    }
    KxAtomBase* b = st.serials.Find(mol, st.fields, partner);
    if (!b) continue;
    KxBondBase* bond = mol.GetBond(a, b);
    if (!bond) {
      if ((a->IsMetal() || b->IsMetal()) && !KxSameResidue(KxAtomGetResidue(*a), KxAtomGetResidue(*b))) continue;
      bond = mol.NewBond(a, b, 0);
      if (!bond) continue;
    }
    bond->SetOrder(1);
    lastBond = bond;
    lastPartner = partner;
    repeats = 1;
  }
}

void TitleStep(KxMolBase& mol, EntryState& st, const KxPDBLine& line) {
  if (line.ColsEqual(7, "    ") && !line.ColsEqual(11, "MOL_ID:")) {
    std::string text = TrimBlanks(line.Str(11, 72));
    if (!text.empty()) mol.SetTitle(text);
    st.titleLine = true;
  } else if (!st.titleLine && line.ColsEqual(11, " MOLECULE:")) {
    std::string text = TrimBlanks(line.Str(21, 72));
    if (!text.empty() && text.back() == ';') text.pop_back();
    text = TrimBlanks(text);
    if (!text.empty()) mol.SetTitle(text);
    st.titleLine = true;
  }
}



unsigned HelixKind(int helixClass) {
  switch (helixClass) {
    case 1: return 10;
    case 3: return 12;
    case 5: return 9;
    case 6: return 138;
    case 7: case 8: return 136;
    default: return 8;
  }
}

// The range a HELIX or SHEET record gives, numbering sheets as met; false when it gives none,
// warned (with warn) when it is too short to be a record.
bool SecondaryRecordRange(const std::string& text, std::map<std::string, unsigned>& sheetNumbers,
                          SecondaryRange& range, bool warn) {
  KxPDBLine line(text.c_str(), text.size());
  if (line.length <= 13) {
    if (warn) KxSystem::KxWarning("Skipping invalid secondary structure record: %s", text.c_str());
    return false;
  }
  bool sheet = line.StartsWith("SHEET ");
  unsigned sheetNumber = 0;
  if (sheet) {
    auto it = sheetNumbers.emplace(line.Str(12, 14), unsigned(sheetNumbers.size() + 1)).first;
    sheetNumber = it->second;
  }
  if (line.length <= 40) return false;
  KxResidue& start = range.start;
  KxResidue& end = range.end;
  if (sheet) {
    start.SetName(line.Str(18, 20));
    start.SetChainID(line.Str(22, 22));
    start.SetResidueNumber(line.Int(23, 26));
    start.SetInsertCode(line.Col(27));
    end.SetName(line.Str(29, 31));
    end.SetChainID(line.Str(33, 33));
    end.SetResidueNumber(line.Int(34, 37));
    end.SetInsertCode(line.Col(38));
    range.value = KxPackSecondaryStructure(line.Int(39, 40) < 0 ? 32 : 96, sheetNumber, unsigned(line.Int(8, 10)));
  } else {
    start.SetName(line.Str(16, 18));
    start.SetChainID(line.Str(20, 20));
    start.SetResidueNumber(line.Int(22, 25));
    start.SetInsertCode(line.Col(26));
    end.SetName(line.Str(28, 30));
    end.SetChainID(line.Str(32, 32));
    end.SetResidueNumber(line.Int(34, 37));
    end.SetInsertCode(line.Col(38));
    range.value = KxPackSecondaryStructure(HelixKind(line.Int(39, 40)), unsigned(line.Int(8, 10)), 0);
  }
  range.lowNumber = start.GetResidueNumber();
  range.highNumber = end.GetResidueNumber();
  return start.GetChainID() == end.GetChainID();
}

// Applies the records from `given` on to the atoms; the earlier ones were given as the atoms
// were read and are only checked again for the warning they earn.
void ApplySecondaryStructure(KxMolBase& mol, KxPDBEntryIndexes& indexes, const std::vector<std::string>& lines,
                             std::map<std::string, unsigned>& sheetNumbers, size_t given, bool any) {
  for (size_t i = 0; i < given; ++i)
    if (lines[i].size() <= 13) KxSystem::KxWarning("Skipping invalid secondary structure record: %s", lines[i].c_str());
  for (size_t i = given; i < lines.size(); ++i) {
    SecondaryRange range;
    if (!SecondaryRecordRange(lines[i], sheetNumbers, range, true)) continue;
    const uint32_t value = range.value;
    indexes.Ranges().ForEachAtomBetween(range.start, range.end, [&](KxAtomBase& atom) {
      if (KxResidue* stored = KxAtomEditResidue(atom)) {
        stored->SetSecondaryStructure(value);
      } else {
        KxResidue changed = KxAtomGetResidue(atom);
        changed.SetSecondaryStructure(value);
        KxAtomSetResidue(atom, changed);
      }
      any = true;
    });
  }
  if (any) mol.SetPerceived(KxPerceivedSecondaryStructure, true);
}

// A cut entry keeps no secondary structure, as one read whole gets it only at its end.
void ForgetGivenSecondaryStructure(KxMolBase& mol, const EntryState& st) {
  if (!st.secondaryAny) return;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (KxResidue* stored = KxAtomEditResidue(**it)) stored->SetSecondaryStructure(0);
}

// At the entry's first atom: the records met so far become the ranges its atoms are given
// values from, when they may be.
void StartSecondaryStructure(const KxMolBase& mol, EntryState& st) {
  st.firstAtomMade = true;
  if (!st.secondaryOnRead) return;
  if (mol.NumAtoms() != 1) {
    st.secondaryOnRead = false;
    return;
  }
  // Their warnings wait for the end of the entry, in the order of all the records.
  for (const std::string& text : st.secondary) {
    SecondaryRange range;
    if (SecondaryRecordRange(text, st.sheetNumbers, range, false)) st.ranges.Add(std::move(range));
  }
  st.ranges.Finish();
  st.secondaryGiven = st.secondary.size();
}

// The values of the molecule's stored "LINK  " records in their order, the other records left
// where they are: an entry stores many more.
std::vector<std::string> StoredLinks(const KxMolBase& mol) {
  std::vector<std::string> links;
  // Records of one name come in runs: each run's name is looked at once.
  bool known = false, isLink = false;
  unsigned lastTag = 0;
  for (KxIter<KxSystem::KxBaseData> it(KxGetPDBDataIter(mol)); it; ++it) {
    if (!known || it->GetTag() != lastTag) {
      known = true;
      lastTag = it->GetTag();
      isLink = std::strcmp(KxSystem::KxGetTagName(lastTag), "LINK  ") == 0;
    }
    if (isLink)
      if (const std::string* value = KxSystem::KxDataValue<std::string>(*it, false)) links.push_back(*value);
  }
  return links;
}

void ApplyLinks(KxMolBase& mol, KxPDBEntryIndexes& indexes) {
  if (!KxHasPDBData(mol)) return;
  const KxPDBLinkAtoms* index = nullptr;  // made at the first record that names its atoms
  for (const std::string& value : StoredLinks(mol)) {
    if (value.size() < 50) continue;
    // The value starts at column 7.
    std::string text = "      " + value;
    KxPDBLine line(text.c_str(), text.size());
    KxPDBLinkAtom a, b;
    line.Cols(13, 16, a.name);
    a.alt = line.Col(17);
    line.Cols(18, 20, a.resName);
    a.chain = line.Col(22);
    a.icode = line.Col(27);
    line.Cols(43, 46, b.name);
    b.alt = line.Col(47);
    line.Cols(48, 50, b.resName);
    b.chain = line.Col(52);
    b.icode = line.Col(57);
    bool okA = false, okB = false;
    a.resnum = line.Int(23, 27, &okA);
    b.resnum = line.Int(53, 57, &okB);
    if (!okA || !okB) {
      KxSystem::KxWarning("Invalid residue number read from LINK record: %s", "no digits in the residue number");
      KxSystem::KxWarning("  Skipping invalid LINK record: %s", value.c_str());
      continue;
    }
    // The first atom matching a, and the first other atom matching b.
    if (!index) index = &indexes.Links();
    KxAtomBase* first = index->Find(a, nullptr);
    KxAtomBase* second = index->Find(b, first);
    if (first && second)
      KxApplyLinkBond(first, second, mol);
    else
      KxSystem::KxDebug("Failed to find atoms matching LINK %s", value.c_str());
  }
}

void FinishEntry(KxMolBase& mol, EntryState& st) {
  ApplyAnisou(mol, st);
  // Neither step changes what the other reads of the atoms' records.
  ApplySecondaryStructure(mol, st.indexes, st.secondary, st.sheetNumbers, st.secondaryGiven, st.secondaryAny);
  ApplyLinks(mol, st.indexes);
  st.fields.KeepOn(mol);
}

// Whether the record ends the entry under the flavour, once the entry has held an atom: the
// END, ENDMDL or TER record the flavour ends entries at.
bool EndsEntry(const KxPDBLine& line, unsigned flavor) {
  const bool col4Blank = line.length < 4 || line.text[3] == ' ';
  if (line.StartsWith("END")) {
    if (col4Blank) return flavor & KxPDBEndAtEND;
    return line.StartsWith("ENDM") && (flavor & KxPDBEndAtENDMDL);
  }
  return col4Blank && line.StartsWith("TER") && (flavor & KxPDBEndAtTER);
}

// The rest of an entry cut at the stream's record limit, from the line the cut was made at up
// to the record that ends the entry, so that the next read starts at the next entry. Lines are
// only looked at, never kept.
void SkipCutEntry(kxmolistream& in, const char* text, size_t length, bool atomsSeen, unsigned flavor,
                  char* buffer) {
  KxPlatform::kxistream& stream = in.GetStream();
  bool hasTab;
  for (;;) {
    const KxPDBLine line(text, length);
    if (line.StartsWith("ATOM") || line.StartsWith("HETA"))
      atomsSeen = true;
    else if (atomsSeen && EndsEntry(line, flavor))
      return;
    if (!stream.getline(text, length, buffer, kLineSize, hasTab)) return;
    in.CountLine();
  }
}

}  // namespace

bool KxReadPDBFile(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  mol.SetDimension(3);
  return KxReadPDBRecords(in, mol, flavor);
}

bool KxReadPDBRecords(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  EntryState st(mol, flavor);
  st.entryBegin = in.GetStream().tell();
  if (st.entryBegin == 0 && mol.NumAtoms() == 0) st.fileBytes = PlainFileBytes(in);
  static_assert(kLineSize <= kKxExpandedLineSize, "a line read must fit an expanded line");
  // Lines are read as views into the stream's buffer where they lie whole in it; the buffer
  // holds those that do not, and lines whose tabs are expanded.
  char buffer[kLineSize];
  const char* text;
  size_t length;
  bool hasTab;
  KxPlatform::kxistream& stream = in.GetStream();
  while (stream.getline(text, length, buffer, kLineSize, hasTab)) {
    in.CountLine();
    // Lines longer than the buffer are cut to it; the limit counts the bytes the stream gave.
    if (!in.WithinRecordLimit()) {
      SkipCutEntry(in, text, length, st.atomsSeen, flavor, buffer);
      ForgetGivenSecondaryStructure(mol, st);
      return false;
    }
    const KxPDBLine raw(text, length);
    const bool col4Blank = length < 4 || text[3] == ' ';
    if (raw.StartsWith("ATOM") || raw.StartsWith("HETA")) {
      ReadAtom(in, mol, st, Expanded(raw, hasTab, buffer), text[0] == 'H', flavor);
      st.atomsSeen = true;
    } else if (raw.StartsWith("ANISOU")) {
      ReadAnisou(st, Expanded(raw, hasTab, buffer), flavor);
    } else if (raw.StartsWith("CONE")) {
      ReadConect(mol, st, Expanded(raw, hasTab, buffer));
    } else if (raw.StartsWith("COMPND")) {
      const KxPDBLine line = Expanded(raw, hasTab, buffer);
      TitleStep(mol, st, line);
      StoreRecord(mol, line, flavor, st.recordTag);
    } else if (raw.StartsWith("END") && (col4Blank || raw.StartsWith("ENDM"))) {
      const unsigned bit = col4Blank ? KxPDBEndAtEND : KxPDBEndAtENDMDL;
      if (!(flavor & bit)) {
        ++st.fragment;
      } else if (st.atomsSeen) {
        FinishEntry(mol, st);
        return true;
      }
    } else if (raw.StartsWith("END")) {
      // Other END... records are not kept.
    } else if (raw.StartsWith("HELIX ") || raw.StartsWith("SHEET ")) {
      st.secondary.emplace_back(text, length);
      if (!st.secondaryOnRead || st.firstAtomMade) st.indexes.NoteSecondaryStructure();
      StoreRecord(mol, raw, flavor, st.recordTag);
    } else if (raw.StartsWith("MODE")) {
      const KxPDBLine line = Expanded(raw, hasTab, buffer);
      st.model = line.length >= 14 ? line.Int(11, 14) : 0;
    } else if (raw.StartsWith("TER")) {
      if (!col4Blank) continue;
      if (!(flavor & KxPDBEndAtTER)) {
        ++st.fragment;
      } else if (st.atomsSeen) {
        ApplyAnisou(mol, st);
        st.fields.KeepOn(mol);
        return true;
      }
    } else {
      if ((flavor & KxPDBStoreRecords) && raw.StartsWith("LINK  ")) st.indexes.NoteLink();
      StoreRecord(mol, raw, flavor, st.recordTag);
    }
  }
  if (!st.atomsSeen) return false;
  FinishEntry(mol, st);
  return true;
}

void KxApplyPDBSecondaryStructure(KxMolBase& mol, const std::vector<std::string>& lines) {
  KxPDBEntryIndexes indexes(mol);
  std::map<std::string, unsigned> sheetNumbers;
  ApplySecondaryStructure(mol, indexes, lines, sheetNumbers, 0, false);
}

void KxApplyPDBLinks(KxMolBase& mol) {
  KxPDBEntryIndexes indexes(mol);
  ApplyLinks(mol, indexes);
}

namespace {
const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::PDB, KxReadPDBFile), true);
}

}  // namespace KxChem
