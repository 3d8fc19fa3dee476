#include "chem/io/pdb_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/io/expand_tabs.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/io/pdb_element.h"
#include "chem/model/anisou.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/model/read_atom_fields.h"
#include "chem/perception/link_bonds.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/secondary_structure.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

constexpr size_t kLineSize = 81;

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// One record with 1-based column access; columns past the end read as blanks.
struct Line {
  const char* text;
  size_t length;

  explicit Line(const char* t) : text(t), length(std::strlen(t)) {}
  Line(const char* t, size_t n) : text(t), length(n) {}
  char Col(size_t c) const { return c >= 1 && c <= length ? text[c - 1] : ' '; }
  // Columns a to b into out (NUL-terminated), blanks where the line is short.
  void Cols(size_t a, size_t b, char* out) const {
    size_t n = 0;
    for (size_t c = a; c <= b; ++c) out[n++] = Col(c);
    out[n] = 0;
  }
  std::string Str(size_t a, size_t b) const {
    std::string s;
    for (size_t c = a; c <= b; ++c) s += Col(c);
    return s;
  }
  bool ColsEqual(size_t a, const char* s) const {
    for (size_t i = 0; s[i]; ++i)
      if (Col(a + i) != s[i]) return false;
    return true;
  }
  template <size_t N>
  bool StartsWith(const char (&s)[N]) const {
    return length >= N - 1 && std::memcmp(text, s, N - 1) == 0;
  }

  // Decimal scan of the field: leading blanks, a sign, digits; 0 when there are none.
  int Int(size_t a, size_t b, bool* ok = nullptr) const {
    const char* p = text + std::min(a - 1, length);
    const char* const end = text + std::min(b, length);
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    int64_t v = 0;
    const char* const digits = p;
    for (unsigned d; p < end && (d = unsigned(*p) - '0') <= 9; ++p)
      if (v < INT32_MAX) v = v * 10 + d;
    if (v > INT32_MAX) v = INT32_MAX;
    if (ok) *ok = p != digits;
    return static_cast<int>(negative ? -v : v);
  }

  // The form PDB files write a fixed-point field in, D decimals in W columns within the line:
  // blanks, a sign and digits up to the point, digits after it; read as Real reads it, and
  // false for any other form, which Real then reads.
  template <size_t W, size_t D>
  bool FixedPoint(size_t a, double* value) const {
    static_assert(W <= 15 && D >= 1 && D < W, "the digits of a field must be exact in a double");
    constexpr size_t kPoint = W - 1 - D;
    if (a - 1 + W > length) return false;
    const char* const p = text + a - 1;
    if (p[kPoint] != '.') return false;
    size_t i = 0;
    while (i < kPoint && p[i] == ' ') ++i;
    bool negative = false;
    if (i < kPoint && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    uint64_t mantissa = 0;
    for (; i < kPoint; ++i) {
      const unsigned d = unsigned(p[i]) - '0';
      if (d > 9) return false;
      mantissa = mantissa * 10 + d;
    }
    for (i = kPoint + 1; i < W; ++i) {
      const unsigned d = unsigned(p[i]) - '0';
      if (d > 9) return false;
      mantissa = mantissa * 10 + d;
    }
    const double fixed = double(mantissa) / kPowersOfTen[D];
    *value = negative ? -fixed : fixed;
    return true;
  }
  template <size_t W, size_t D>
  double Real(size_t a) const {
    double v;
    return FixedPoint<W, D>(a, &v) ? v : Real(a, a + W - 1);
  }

  // Floating-point scan of the field; 0 when it holds no number. Columns past the end of the
  // line read as blanks, and a blank ends a number, so the scan stops at the line's end.
  double Real(size_t a, size_t b) const {
    const char* p = text + std::min(a - 1, length);
    const char* const end = text + std::min(b, length);
    while (p < end && *p == ' ') ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p < end && (*p == '-' || *p == '+')) return 0;
    // Fixed-point fields of up to 15 digits are exact integers over an exact power of ten, so
    // one division rounds them as from_chars does; anything else (exponents, inf, nan, longer
    // fields) is left to from_chars.
    uint64_t mantissa = 0;
    const char* q = p;
    for (unsigned d; q < end && (d = unsigned(*q) - '0') <= 9; ++q) mantissa = mantissa * 10 + d;
    int digits = int(q - p), decimals = 0;
    if (q < end && *q == '.') {
      const char* const fraction = ++q;
      for (unsigned d; q < end && (d = unsigned(*q) - '0') <= 9; ++q) mantissa = mantissa * 10 + d;
      decimals = int(q - fraction);
      digits += decimals;
    }
    if (digits > 0 && digits <= 15 && !(q < end && (*q == 'e' || *q == 'E'))) {
      const double fixed = double(mantissa) / kPowersOfTen[decimals];
      return negative ? -fixed : fixed;
    }
    double v = 0;
    auto res = std::from_chars(p, end, v);
    if (res.ec != std::errc()) return 0;
    return negative ? -v : v;
  }
};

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

// The atom of each serial number: a table indexed by the number, which a five-column field
// keeps within [-9999, 99999], grown as numbers come.
class SerialTable {
 public:
  KxAtomBase* Find(int serial) const {
    const size_t i = Index(serial);
    return i < m_atoms.size() ? m_atoms[i] : nullptr;
  }
  // A later atom of a serial replaces the earlier one unless it is a hydrogen.
  void Note(int serial, KxAtomBase* atom) {
    const size_t i = Index(serial);
    if (i >= kSize) return;
    if (i >= m_atoms.size()) m_atoms.resize(std::min(kSize, std::max(i + 1, 2 * m_atoms.size())), nullptr);
    if (!m_atoms[i] || atom->GetAtomicNum() != 1) m_atoms[i] = atom;
  }

  static constexpr int kLowest = -9999;
  static constexpr size_t kSize = size_t(99999 - kLowest) + 1;
  // Numbers outside the range index past the table.
  static size_t Index(int serial) { return serial < kLowest ? kSize : size_t(int64_t(serial) - kLowest); }

 private:

  std::vector<KxAtomBase*> m_atoms;
};

// Residue texts are a few characters long: compared in place rather than by a library call.
bool SameText(const std::string& s, const char* text, size_t n) {
  if (s.size() != n) return false;
  for (size_t i = 0; i < n; ++i)
    if (s[i] != text[i]) return false;
  return true;
}
bool SameText(const std::string& a, const std::string& b) { return SameText(a, b.data(), b.size()); }

// Which LINK atom an atom is: the four-character name and the residue fields must all match.
struct LinkAtom {
  char name[5];
  char alt;
  char resName[4];
  char chain;
  int resnum;
  char icode;

  bool Matches(const KxAtomBase& atom) const {
    const KxResidue& r = KxAtomGetResidue(atom);
    const std::string& c = r.GetChainID();
    return c.size() == 1 && c[0] == chain && r.GetResidueNumber() == resnum &&
           r.GetAlternateLocation() == alt && r.GetInsertCode() == icode && r.GetName() == resName &&
           std::strcmp(atom.GetName(), name) == 0;
  }
};

// The residues of each model and chain in the order that places secondary-structure ranges, so
// that a HELIX or SHEET record finds its residues by binary search instead of a scan of every
// atom. The bounds a record gives carry no fragment, and without one on either side the order
// of residue records is a strict weak order on entity, number, insert code and name; so each
// residue is keyed by a copy without its fragment, and a range is one contiguous run of keys.
// Atoms are added in the molecule's order, their records staying where they are until the
// index is dropped; Finish makes it ready.
class ResidueRangeIndex {
 public:
  void Add(KxAtomBase* atom, const KxResidue& record) {
    // Atoms of one residue mostly follow each other: they share an entry, found without a
    // lookup of the chain or a key of their own.
    if (!m_previous || !SameKey(*m_previous, record)) {
      if (!m_previous || !m_previous->SameChain(record))
        m_residues = &m_chains[{record.GetModelNumber(), record.GetChainID()}];
      const KxResidue& key = Unfragmented(record);
      if (m_residues->empty() || !KxSameResidue(*m_residues->back().key, key)) {
        m_residues->push_back({&key, uint32_t(m_first.size())});
        m_first.push_back(0);
      } else {
        m_keys.pop_back();
      }
    }
    m_previous = &record;
    m_added.push_back(atom);
    m_residueOf.push_back(m_residues->back().number);
    ++m_first[m_residues->back().number];
  }

  void Finish() {
    // The atoms of each residue together, in the molecule's order: counts turned into the
    // first position of each residue, then the atoms placed.
    uint32_t at = 0;
    for (uint32_t& first : m_first) at += std::exchange(first, at);
    m_first.push_back(at);
    m_atoms.resize(m_added.size());
    std::vector<uint32_t> next(m_first.begin(), m_first.end() - 1);
    for (size_t i = 0; i < m_added.size(); ++i) m_atoms[next[m_residueOf[i]]++] = m_added[i];
    std::vector<KxAtomBase*>().swap(m_added);
    std::vector<uint32_t>().swap(m_residueOf);
    // Keys without fragments are strictly weakly ordered, so a chain already in order (as
    // files mostly give them) is what the stable sort would leave.
    const auto less = [](const Residue& a, const Residue& b) { return KxResidueLess(*a.key, *b.key); };
    for (auto& [chain, residues] : m_chains)
      if (!std::is_sorted(residues.begin(), residues.end(), less)) std::stable_sort(residues.begin(), residues.end(), less);
  }

  // Calls f for every atom whose record is of the model and chain of start and lies in
  // [start, end], atoms of one residue in file order; start and end hold no fragment.
  template <class F>
  void ForEachAtomBetween(const KxResidue& start, const KxResidue& end, F f) const {
    const auto found = m_chains.find({start.GetModelNumber(), start.GetChainID()});
    if (found == m_chains.end()) return;
    const std::vector<Residue>& residues = found->second;
    auto first = std::lower_bound(residues.begin(), residues.end(), start,
                                  [](const Residue& r, const KxResidue& s) { return KxResidueLess(*r.key, s); });
    for (auto r = first; r != residues.end() && !KxResidueLess(end, *r->key); ++r)
      for (uint32_t i = m_first[r->number]; i < m_first[r->number + 1]; ++i) f(*m_atoms[i]);
  }

 private:
  struct Residue {
    const KxResidue* key;  // in m_keys
    uint32_t number;       // into m_first
  };
  // The records agree in every field of a key: neither key orders before the other.
  static bool SameKey(const KxResidue& a, const KxResidue& b) {
    return a.GetResidueNumber() == b.GetResidueNumber() && a.GetInsertCode() == b.GetInsertCode() &&
           a.GetModelNumber() == b.GetModelNumber() && SameText(a.GetName(), b.GetName()) &&
           SameText(a.GetChainID(), b.GetChainID()) && SameText(a.GetEntityID(), b.GetEntityID());
  }
  // A key in m_keys, which never moves its elements.
  const KxResidue& Unfragmented(const KxResidue& record) {
    KxResidue& key = m_keys.emplace_back();
    key.SetName(record.GetName());
    key.SetResidueNumber(record.GetResidueNumber());
    key.SetInsertCode(record.GetInsertCode());
    key.SetModelNumber(record.GetModelNumber());
    key.SetChainID(record.GetChainID());
    key.SetEntityID(record.GetEntityID());
    return key;
  }

  std::deque<KxResidue> m_keys;
  std::map<std::pair<int, std::string>, std::vector<Residue>> m_chains;
  std::vector<KxAtomBase*> m_atoms;  // of each residue in turn
  std::vector<uint32_t> m_first;     // position in m_atoms of each residue's first atom, and the end
  // While atoms are added: the last record, its chain's residues, and each atom with its residue.
  const KxResidue* m_previous = nullptr;
  std::vector<Residue>* m_residues = nullptr;
  std::vector<KxAtomBase*> m_added;
  std::vector<uint32_t> m_residueOf;
};

// The atoms of each one-character chain id and residue number, in the molecule's order: the
// only atoms a LINK atom can match, so that a record looks at a residue instead of every atom.
// The atoms are kept in the molecule's order and keyed by runs, as residues come in runs.
class LinkAtomIndex {
 public:
  // Atoms are added in the molecule's order; Finish makes the index ready.
  void Add(KxAtomBase* atom, const KxResidue& r) {
    if (r.GetChainID().size() != 1) return;
    const uint64_t key = Key(r.GetChainID()[0], r.GetResidueNumber());
    if (m_runs.empty() || m_runs.back().key != key) m_runs.push_back({key, m_atoms.size(), m_atoms.size()});
    m_atoms.push_back(atom);
    ++m_runs.back().end;
  }
  void Finish() {
    // Runs of one key stay in the molecule's order, and so do their atoms.
    const auto less = [](const Run& a, const Run& b) { return a.key < b.key; };
    if (!std::is_sorted(m_runs.begin(), m_runs.end(), less)) std::stable_sort(m_runs.begin(), m_runs.end(), less);
  }

  // The first atom in the molecule's order that matches and is not `other`; null when none.
  KxAtomBase* Find(const LinkAtom& link, const KxAtomBase* other) const {
    const uint64_t key = Key(link.chain, link.resnum);
    auto run = std::lower_bound(m_runs.begin(), m_runs.end(), key, [](const Run& r, uint64_t k) { return r.key < k; });
    for (; run != m_runs.end() && run->key == key; ++run)
      for (size_t i = run->begin; i < run->end; ++i)
        if (m_atoms[i] != other && link.Matches(*m_atoms[i])) return m_atoms[i];
    return nullptr;
  }

 private:
  struct Run {
    uint64_t key;
    size_t begin, end;  // into m_atoms
  };
  static uint64_t Key(char chain, int resnum) {
    return uint64_t(static_cast<unsigned char>(chain)) << 32 | static_cast<uint32_t>(resnum);
  }

  std::vector<KxAtomBase*> m_atoms;
  std::vector<Run> m_runs;
};

// The two indexes of an entry's atoms. Files give HELIX, SHEET and LINK records before the
// atoms: the reader then feeds the indexes each atom as it makes it, with its record at hand;
// otherwise, or when the molecule held atoms before, they are made from the molecule on first
// need. Atoms are neither added nor reordered, nor their records' keys changed, once used.
class EntryIndexes {
 public:
  explicit EntryIndexes(const KxMolBase& mol) : m_mol(mol) {}

  // Records that the indexes will be needed for, met before the first atom.
  void NoteSecondaryStructure() { m_rangesWanted = true; }
  void NoteLink() { m_linksWanted = true; }
  // Each atom the reader makes, in order, with its stored record.
  void Add(KxAtomBase* atom, const KxResidue& record) {
    if (!m_started) {
      m_started = true;
      if (m_mol.NumAtoms() == 1) {
        if (m_rangesWanted) m_ranges = std::make_unique<ResidueRangeIndex>();
        if (m_linksWanted) m_links = std::make_unique<LinkAtomIndex>();
      }
    }
    if (m_ranges) m_ranges->Add(atom, record);
    if (m_links) m_links->Add(atom, record);
  }

  const ResidueRangeIndex& Ranges() { return Ready(m_ranges, m_rangesDone); }
  const LinkAtomIndex& Links() { return Ready(m_links, m_linksDone); }

 private:
  template <class Index>
  const Index& Ready(std::unique_ptr<Index>& index, bool& done) {
    if (!index) {
      index = std::make_unique<Index>();
      for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) index->Add(*it, KxAtomGetResidue(**it));
    }
    if (!done) index->Finish();
    done = true;
    return *index;
  }

  const KxMolBase& m_mol;
  bool m_rangesWanted = false, m_linksWanted = false, m_started = false;
  bool m_rangesDone = false, m_linksDone = false;
  std::unique_ptr<ResidueRangeIndex> m_ranges;
  std::unique_ptr<LinkAtomIndex> m_links;
};

struct EntryState {
  explicit EntryState(const KxMolBase& mol) : indexes(mol) {}

  SerialTable serials;
  std::vector<AnisouRecord> anisou;  // in file order; the last of a serial holds
  std::vector<std::string> secondary;
  int model = 0;
  int fragment = 1;
  bool atomsSeen = false;
  bool titleLine = false;
  unsigned nonFinite = 0;  // atoms whose coordinates read as nan or inf
  KxResidue record;        // scratch of ReadAtom
  KxPDBElementMemo elements;
  EntryIndexes indexes;
  KxAtomFieldRecorder fields;  // what the atoms were given, for the selection columns
};

std::string TrimBlanks(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return std::string();
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

void StoreRecord(KxMolBase& mol, const Line& line, unsigned flavor) {
  if (!(flavor & KxPDBStoreRecords) && !line.StartsWith("CRYST1")) return;
  std::string name(line.text, line.length < 6 ? line.length : 6);
  std::string value;
  if (line.length > 6) {
    size_t end = line.length;
    while (end > 6 && line.text[end - 1] == ' ') --end;
    value.assign(line.text + 6, end - 6);
  }
  KxAddPDBData(mol, name, value);
}

// Reported as unreadable records are, up to the stream's cap.
void SkipShortRecord(kxmolistream& in, const Line& line) {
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

void ReadAtom(kxmolistream& in, KxMolBase& mol, EntryState& st, const Line& line, bool hetero,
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
  KxAtomBase* atom = mol.NewAtom(0u);
  if (!atom) return;
  const KxPDBElement element = st.elements.Of(line.text, line.length);
  atom->SetAtomicNum(element.atomicNum);
  if (element.isotope) atom->SetIsotope(element.isotope);
  float xyz[3] = {static_cast<float>(line.Real<8, 3>(31)), static_cast<float>(line.Real<8, 3>(39)),
                  static_cast<float>(line.Real<8, 3>(47))};
  mol.SetAtomCoords(atom, xyz);
  if (!std::isfinite(xyz[0]) || !std::isfinite(xyz[1]) || !std::isfinite(xyz[2])) ++st.nonFinite;
  const char name[5] = {text[12], text[13], text[14], text[15], 0};
  atom->SetName(name);
  int serial = line.Int(7, 11);
  st.serials.Note(serial, atom);

  // Every field is set below, or reset to the default of a new record: the record of the
  // last atom is reused, which saves building and destroying one per atom, and its texts are
  // only assigned where this atom's differ.
  static const KxResidue kDefaults;
  KxResidue& res = st.record;
  res.SetOccupancy(kDefaults.GetOccupancy());
  res.SetBFactor(kDefaults.GetBFactor());
  res.SetHetAtom(hetero);
  res.SetSerialNumber(serial);
  res.SetAlternateLocation(text[16]);
  if (!SameText(res.GetName(), text + 17, 3)) res.SetName(std::string(text + 17, 3));
  if (!SameText(res.GetChainID(), text + 21, 1)) res.SetChainID(std::string(1, text[21]));
  if (!SameText(res.GetSubchainID(), text + 21, 1)) res.SetSubchainID(res.GetChainID());
  int resnum = line.Int(23, 26);
  res.SetResidueNumber(resnum);
  res.SetLabelSeqNumber(resnum);
  res.SetInsertCode(text[26]);
  if (line.length >= 60) {
    double occupancy = line.Real<6, 2>(55);
    if (flavor & KxPDBOccupancyAsRadius)
      atom->SetRadius(occupancy);
    else
      res.SetOccupancy(static_cast<float>(occupancy));
  }
  if (line.length >= 66) {
    double b = line.Real<6, 2>(61);
    if (flavor & KxPDBBFactorAsCharge)
      atom->SetPartialCharge(static_cast<float>(b));
    else
      res.SetBFactor(static_cast<float>(b));
    if ((flavor & KxPDBFormalCharges) && line.length >= 79) {
      int charge = line.Int(79, 79);
      if (line.length >= 80 && line.Col(80) == '-') charge = -charge;
      atom->SetFormalCharge(charge);
    }
  }
  res.SetModelNumber(st.model);
  res.SetFragmentNumber(st.fragment);
  KxAtomSetResidue(*atom, res);
  st.indexes.Add(atom, KxAtomGetResidue(*atom));
  const std::string& chainId = res.GetChainID();
  st.fields.Note(atom->GetIdx(), atom->GetAtomicNum(), name,
                 {res.GetName(), res.GetResidueNumber(), res.GetSerialNumber(),
                  static_cast<uint32_t>(res.GetFragmentNumber()), res.GetBFactor(),
                  chainId.empty() ? ' ' : chainId[0], res.GetAlternateLocation(), res.GetInsertCode()});
}

void ReadAnisou(EntryState& st, const Line& line, unsigned flavor) {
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
void ApplyAnisou(EntryState& st) {
  if (st.anisou.empty()) return;
  std::vector<bool> done;
  KxResidue named;  // every field compared is set for each record
  for (auto e = st.anisou.rbegin(); e != st.anisou.rend(); ++e) {
    const size_t slot = SerialTable::Index(e->serial);
    if (slot >= SerialTable::kSize) continue;
    if (done.empty()) done.resize(SerialTable::kSize);
    if (done[slot]) continue;
    done[slot] = true;
    KxAtomBase* atom = st.serials.Find(e->serial);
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

void ReadConect(KxMolBase& mol, EntryState& st, const Line& line) {
  if (line.length < 16) return;
  int first = line.Int(7, 11);
  KxAtomBase* a = st.serials.Find(first);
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
    KxAtomBase* b = st.serials.Find(partner);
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

void TitleStep(KxMolBase& mol, EntryState& st, const Line& line) {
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

// Connectivity leaves such atoms unbonded; the report is made once per molecule.
void ReportNonFinite(const kxmolistream& in, const EntryState& st) {
  if (st.nonFinite == 0) return;
  KxSystem::KxWarning("%u atoms read from %s have non-finite coordinates (nan or inf).", st.nonFinite,
                      in.GetSourceName().c_str());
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

void ApplySecondaryStructure(KxMolBase& mol, EntryIndexes& indexes, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  std::map<std::string, unsigned> sheetNumbers;
  bool any = false;
  const ResidueRangeIndex& index = indexes.Ranges();
  for (const std::string& text : lines) {
    Line line(text.c_str(), text.size());
    if (line.length <= 13) {
      KxSystem::KxWarning("Skipping invalid secondary structure record: %s", text.c_str());
      continue;
    }
    bool sheet = line.StartsWith("SHEET ");
    unsigned sheetNumber = 0;
    if (sheet) {
      auto it = sheetNumbers.emplace(line.Str(12, 14), unsigned(sheetNumbers.size() + 1)).first;
      sheetNumber = it->second;
    }
    if (line.length <= 40) continue;
    KxResidue start, end;
    uint32_t value;
    if (sheet) {
      start.SetName(line.Str(18, 20));
      start.SetChainID(line.Str(22, 22));
      start.SetResidueNumber(line.Int(23, 26));
      start.SetInsertCode(line.Col(27));
      end.SetName(line.Str(29, 31));
      end.SetChainID(line.Str(33, 33));
      end.SetResidueNumber(line.Int(34, 37));
      end.SetInsertCode(line.Col(38));
      value = KxPackSecondaryStructure(line.Int(39, 40) < 0 ? 32 : 96, sheetNumber, unsigned(line.Int(8, 10)));
    } else {
      start.SetName(line.Str(16, 18));
      start.SetChainID(line.Str(20, 20));
      start.SetResidueNumber(line.Int(22, 25));
      start.SetInsertCode(line.Col(26));
      end.SetName(line.Str(28, 30));
      end.SetChainID(line.Str(32, 32));
      end.SetResidueNumber(line.Int(34, 37));
      end.SetInsertCode(line.Col(38));
      value = KxPackSecondaryStructure(HelixKind(line.Int(39, 40)), unsigned(line.Int(8, 10)), 0);
    }
    if (start.GetChainID() != end.GetChainID()) continue;
    index.ForEachAtomBetween(start, end, [&](KxAtomBase& atom) {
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

void ApplyLinks(KxMolBase& mol, EntryIndexes& indexes) {
  if (!KxHasPDBData(mol)) return;
  const LinkAtomIndex* index = nullptr;  // made at the first record that names its atoms
  for (KxIter<KxSDDataPair> it(KxGetPDBDataPairs(mol)); it; ++it) {
    if (it->name != "LINK  ") continue;
    const std::string& value = it->value;
    if (value.size() < 50) continue;
    // The value starts at column 7.
    std::string text = "      " + value;
    Line line(text.c_str(), text.size());
    LinkAtom a, b;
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

void FinishEntry(const kxmolistream& in, KxMolBase& mol, EntryState& st) {
  ReportNonFinite(in, st);
  ApplyAnisou(st);
  // Neither step changes what the other reads of the atoms' records.
  ApplySecondaryStructure(mol, st.indexes, st.secondary);
  ApplyLinks(mol, st.indexes);
  st.fields.KeepOn(mol);
}

}  // namespace

bool KxReadPDBFile(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  mol.SetDimension(3);
  return KxReadPDBRecords(in, mol, flavor);
}

bool KxReadPDBRecords(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  EntryState st(mol);
  static_assert(kLineSize <= kKxExpandedLineSize, "a line read must fit an expanded line");
  char buffer[kLineSize];
  KxPlatform::kxistream& stream = in.GetStream();
  while (stream.getline(buffer, kLineSize)) {
    in.CountLine();
    Line raw(buffer);
    bool col4Blank = raw.length < 4 || buffer[3] == ' ';
    if (raw.StartsWith("ATOM") || raw.StartsWith("HETA")) {
      // A line read into the buffer is shorter than an expanded line may be: only tabs change it.
      const bool tabs = std::memchr(buffer, '\t', raw.length) != nullptr;
      if (tabs) KxExpandTabs(buffer);
      ReadAtom(in, mol, st, tabs ? Line(buffer) : raw, buffer[0] == 'H', flavor);
      st.atomsSeen = true;
    } else if (raw.StartsWith("ANISOU")) {
      KxExpandTabs(buffer);
      ReadAnisou(st, Line(buffer), flavor);
    } else if (raw.StartsWith("CONE")) {
      KxExpandTabs(buffer);
      ReadConect(mol, st, Line(buffer));
    } else if (raw.StartsWith("COMPND")) {
      KxExpandTabs(buffer);
      Line line(buffer);
      TitleStep(mol, st, line);
      StoreRecord(mol, line, flavor);
    } else if (raw.StartsWith("END") && (col4Blank || raw.StartsWith("ENDM"))) {
      unsigned bit = col4Blank ? KxPDBEndAtEND : KxPDBEndAtENDMDL;
      KxExpandTabs(buffer);
      if (!(flavor & bit)) {
        ++st.fragment;
      } else if (st.atomsSeen) {
        FinishEntry(in, mol, st);
        return true;
      }
    } else if (raw.StartsWith("END")) {
      // Other END... records are not kept.
    } else if (raw.StartsWith("HELIX ") || raw.StartsWith("SHEET ")) {
      st.secondary.emplace_back(buffer);
      st.indexes.NoteSecondaryStructure();
      StoreRecord(mol, raw, flavor);
    } else if (raw.StartsWith("MODE")) {
      KxExpandTabs(buffer);
      Line line(buffer);
      st.model = line.length >= 14 ? line.Int(11, 14) : 0;
    } else if (raw.StartsWith("TER")) {
      if (!col4Blank) continue;
      KxExpandTabs(buffer);
      if (!(flavor & KxPDBEndAtTER)) {
        ++st.fragment;
      } else if (st.atomsSeen) {
        ReportNonFinite(in, st);
        ApplyAnisou(st);
        st.fields.KeepOn(mol);
        return true;
      }
    } else {
      if ((flavor & KxPDBStoreRecords) && raw.StartsWith("LINK  ")) st.indexes.NoteLink();
      StoreRecord(mol, raw, flavor);
    }
  }
  if (!st.atomsSeen) return false;
  FinishEntry(in, mol, st);
  return true;
}

void KxApplyPDBSecondaryStructure(KxMolBase& mol, const std::vector<std::string>& lines) {
  EntryIndexes indexes(mol);
  ApplySecondaryStructure(mol, indexes, lines);
}

void KxApplyPDBLinks(KxMolBase& mol) {
  EntryIndexes indexes(mol);
  ApplyLinks(mol, indexes);
}

namespace {
const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::PDB, KxReadPDBFile), true);
}

}  // namespace KxChem
