/*
 * Residue records move between atoms and JSON here, in a form where the document lists distinct
 * records once and atoms point to them by position. For writing, a table is built from the whole
 * molecule, then its entries go out as an array, and each atom looks up its entry number in that
 * same table and adds the values of its own record. Reading runs the other way: the array is read
 * into a vector first, then an atom object copies the entry it names and lays its own members over
 * the copy. Both readers feed members through one small helper that remembers the first failure,
 * so they test it once after a chain of reads.
 */
#include "json/mol_json_residues.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "chem/model/anisou.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/stable_sort.h"
#include "json/json_getters.h"
#include "json/json_members.h"
#include "json/json_rapidjson.h"
#include "json/json_text.h"
#include "json/mol_json_names.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

namespace KxChem {

using KxSystem::KxJSONValue;
using KxSystem::KxJSONWriter;

// ---- writing ----

KxJSONResidueTable::KxJSONResidueTable(const KxMolBase& mol) {
  // Atoms of one residue mostly follow each other, so the records are sorted as runs: one
  // comparison per atom, and a sort of one item per residue.
  struct Run {
    // Borrowed from the first atom of the run. The indices kept beside it let the sort move whole
    // runs and still tell which atoms belong to them.
    const KxResidue* record;
    std::vector<unsigned> atomIdx;
  };
  std::vector<Run> runs;
  // One past the highest index that has a record; atoms after it need no slot, because EntryOf
  // answers kNone beyond the end.
  unsigned maxIdx = 0;
  for (KxSystem::KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) {
    const KxResidue* record = KxFindAtomResidue(**a);
    if (!record) continue;
    const unsigned idx = (*a)->GetIdx();
    maxIdx = std::max(maxIdx, idx + 1);
    // The comparison is with the latest run alone, so a residue whose atoms are interrupted opens
    // a second run: atoms of residues A A B A give three runs. The merge after the sort joins the
    // two runs of A.
    if (runs.empty() || !KxSameResidue(*runs.back().record, *record)) runs.push_back({record, {}});
    runs.back().atomIdx.push_back(idx);
  }
  if (runs.empty()) return;
  // KxResidueLess is no strict weak order when fragment numbers mix signs: a stable sort and
  // de-duplication of neighbours stay well defined, and equal runs keep the first atom's record.
  KxStableSort(runs.begin(), runs.end(),
               [](const Run& a, const Run& b) { return KxResidueLess(*a.record, *b.record); });
  // Slots start as kNone so that index gaps and atoms without a record report no entry.
  m_entryByAtomIdx.assign(maxIdx, kNone);
  for (const Run& run : runs) {
    // Equal runs that the sort made neighbours share one entry. If the order left equal runs
    // apart, each gets its own entry, and their atoms still point to an equal record.
    if (m_entries.empty() || !KxSameResidue(*m_entries.back(), *run.record)) m_entries.push_back(run.record);
    const unsigned entry = static_cast<unsigned>(m_entries.size() - 1);
    for (unsigned idx : run.atomIdx) m_entryByAtomIdx[idx] = entry;
  }
}

unsigned KxJSONResidueTable::EntryOf(const KxAtomBase& atom) const {
  const unsigned idx = atom.GetIdx();
  // An empty table has no slots, so this answers kNone for any atom of a molecule without
  // residues.
  return idx < m_entryByAtomIdx.size() ? m_entryByAtomIdx[idx] : kNone;
}

namespace {

void WriteChar(KxJSONWriter& writer, const char* key, char c) {
  writer.Key(key);
  // The length is passed because a lone character has no terminating zero.
  writer.String(&c, 1);
}

}  // namespace

void KxWriteJSONResidues(KxJSONWriter& writer, const KxJSONResidueTable& table, unsigned flags) {
  if (table.empty()) return;
  writer.Key("residues");
  writer.StartArray();
  // Entries go out in table order, so the place in this array is the number that EntryOf returns
  // and that atoms write as "resindex".
  for (const KxResidue* r : table.Entries()) {
    writer.StartObject();
    writer.Key("resnumber");
    writer.Int(r->GetResidueNumber());
    // This and the members below are left out when they equal the value of a fresh KxResidue,
    // which is where the reader starts. A changed default in the record must be followed here, or
    // absent members would read back differently.
    if (r->GetInsertCode() != ' ') WriteChar(writer, "insert", r->GetInsertCode());
    if (r->GetName() != "UNL") {
      // Escaping changes the text in place, so it works on a copy and the atom's record stays as
      // it is.
      std::string name = r->GetName();
      if (flags & KxSystem::KxJSONEscapeAngleBrackets) KxSystem::KxJSONEscapeText(name);
      writer.Key("resname");
      writer.Text(name);
    }
    if (r->GetModelNumber() != 0) {
      writer.Key("model");
      writer.Int(r->GetModelNumber());
    }
    if (r->GetChainID() != " ") {
      writer.Key("chain");
      writer.Text(r->GetChainID());
    }
    if (r->GetFragmentNumber() != 0) {
      writer.Key("fragment");
      writer.Int(r->GetFragmentNumber());
    }
    if (r->GetSecondaryStructure() != 0) {
      writer.Key("secondary");
      // The bits travel as a signed integer and the reader casts them back to uint32_t.
      writer.Int(static_cast<int>(r->GetSecondaryStructure()));
    }
    writer.EndObject();
  }
  writer.EndArray();
}

namespace {

// Ordered comparisons: a NaN value is not written. An infinite one has no JSON form, and the
// reader would not take null for a number.
void WriteUnlessDefault(KxJSONWriter& writer, unsigned position, const char* key, float value, float standard) {
  if (!(value < standard || value > standard)) return;
  if (std::isinf(value)) {
    KxSystem::KxWarning("JSON: %s[%d].%s is not finite (%s) and is not written", "atoms", int(position), key,
              KxSystem::KxJSONNonFiniteText(value));
    return;
  }
  writer.Key(key);
  // Five decimals are kept: 0.123456 becomes 0.12346. The test against the default came before the
  // rounding, so 1.000001 as an occupancy is still written, as a rounded 1.
  writer.Double(KxSystem::KxRoundToScale(value, 100000));
}

}  // namespace

void KxWriteJSONAtomResidue(KxJSONWriter& writer, const KxAtomBase& atom, unsigned position,
                            const KxJSONResidueTable& table) {
  // This stands before the early return below because an atom without a residue record can still
  // have these factors.
  if (KxHasAnisou()(atom)) {
    const KxAnisou u = KxGetAnisou(atom);
    writer.Key("anisou");
    writer.StartArray();
    for (int v : u) writer.Int(v);
    writer.EndArray();
  }
  const unsigned entry = table.EntryOf(atom);
  if (entry == KxJSONResidueTable::kNone) return;
  // The per-atom values come from the atom's own record, since the table entry is the record of
  // the residue's first atom. A nitrogen with occupancy 0.5 that shares its entry with a carbon at
  // 1 still writes its 0.5.
  const KxResidue& r = KxAtomGetResidue(atom);
  writer.Key("resindex");
  writer.Uint(entry);
  if (r.IsHetAtom()) {
    writer.Key("hetero");
    writer.Bool(true);
  }
  // 1 and 20 are what a fresh record holds. KxWriteJSONResidues puts neither member into an entry,
  // so their absence here reads back as these defaults.
  WriteUnlessDefault(writer, position, "occupancy", r.GetOccupancy(), 1.0f);
  WriteUnlessDefault(writer, position, "bfactor", r.GetBFactor(), 20.0f);
  if (r.GetSerialNumber() != 0) {
    writer.Key("serialnumber");
    writer.Int(r.GetSerialNumber());
  }
  if (r.GetAlternateLocation() != ' ') WriteChar(writer, "alternatelocation", r.GetAlternateLocation());
}

// ---- reading ----

namespace {

using KxSystem::KxJSONKeyIndex;
using KxSystem::KxJSONMembers;

// The members of residue objects and of atoms, by their place in the atom table.
constexpr unsigned kResIndex = KxJSONKeyIndex(KxMolJSONAtomKeys, "resindex");
// These positions fit a KxJSONMembers built over KxMolJSONAtomTable, which is why residue objects
// are opened with that table too.
constexpr unsigned kResNumber = KxJSONKeyIndex(KxMolJSONAtomKeys, "resnumber");
constexpr unsigned kResInsert = KxJSONKeyIndex(KxMolJSONAtomKeys, "insert");
constexpr unsigned kResName = KxJSONKeyIndex(KxMolJSONAtomKeys, "resname");
constexpr unsigned kResModel = KxJSONKeyIndex(KxMolJSONAtomKeys, "model");
constexpr unsigned kResChain = KxJSONKeyIndex(KxMolJSONAtomKeys, "chain");
constexpr unsigned kResFragment = KxJSONKeyIndex(KxMolJSONAtomKeys, "fragment");
constexpr unsigned kResSecondary = KxJSONKeyIndex(KxMolJSONAtomKeys, "secondary");
constexpr unsigned kResHetero = KxJSONKeyIndex(KxMolJSONAtomKeys, "hetero");
constexpr unsigned kResOccupancy = KxJSONKeyIndex(KxMolJSONAtomKeys, "occupancy");
constexpr unsigned kResBFactor = KxJSONKeyIndex(KxMolJSONAtomKeys, "bfactor");
constexpr unsigned kResSerialNumber = KxJSONKeyIndex(KxMolJSONAtomKeys, "serialnumber");
constexpr unsigned kResAltLoc = KxJSONKeyIndex(KxMolJSONAtomKeys, "alternatelocation");
constexpr unsigned kResAnisou = KxJSONKeyIndex(KxMolJSONAtomKeys, "anisou");

// Reads optional members of object in the order asked, handing each value to its setter; found tells whether
// any was present. False on a member of the wrong type (the getter warned).
class RecordReader {
 public:
  // The object is held by reference and must outlive the reader.
  explicit RecordReader(const KxJSONMembers& object) : m_object(object) {}

  bool found() const { return m_found; }
  bool failed() const { return m_failed; }

  template <class Set>
  RecordReader& Int(unsigned key, Set set) {
    // The getter runs before Take looks at m_failed. After a failure a later bad member can
    // therefore still warn, but no further setter is called.
    return Take(m_object.Int(key), set);
  }
  template <class Set>
  RecordReader& Double(unsigned key, Set set) {
    return Take(m_object.Double(key), set);
  }
  template <class Set>
  RecordReader& Bool(unsigned key, Set set) {
    return Take(m_object.Bool(key), set);
  }
  template <class Set>
  RecordReader& Text(unsigned key, Set set) {
    return Take(m_object.String(key), set);
  }
  // A one-character member: its first character, the empty text giving the character 0.
  template <class Set>
  RecordReader& Char(unsigned key, Set set) {
    // c_str() ends in a zero, so index 0 can be read for an empty text as well. A longer text is
    // cut: "AB" gives 'A'.
    return Text(key, [&](const std::string& text) { set(text.c_str()[0]); });
  }

 private:
  template <class T, class Set>
  RecordReader& Take(const KxSystem::KxJSONResult<T>& result, Set set) {
    // The first failure stops the later setters, but earlier ones have already changed the record,
    // so a caller must drop the record when failed() is true.
    if (m_failed) return *this;
    if (result.error) {
      m_failed = true;
    } else if (result.found) {
      // An absent member gets here with neither flag changed, and the record keeps its default or
      // the value copied from an entry.
      m_found = true;
      set(result.value);
    }
    return *this;
  }

  const KxJSONMembers& m_object;
  bool m_found = false;
  bool m_failed = false;
};

// The residue identity members in the order a reader takes them, after the per-atom ones.
void ReadIdentity(RecordReader& in, KxResidue& r) {
  // The chain is taken as one character although the record stores a text: "AB" is stored as "A",
  // and an empty text as a string holding one zero character.
  in.Int(kResNumber, [&](int v) { r.SetResidueNumber(v); })
      .Char(kResInsert, [&](char c) { r.SetInsertCode(c); })
      .Text(kResName, [&](const std::string& v) { r.SetName(v); })
      .Int(kResModel, [&](int v) { r.SetModelNumber(v); })
      .Char(kResChain, [&](char c) { r.SetChainID(std::string(1, c)); })
      .Int(kResFragment, [&](int v) { r.SetFragmentNumber(v); });
}

bool IsSixInts(const rapidjson::Value& value) {
  // The size is settled here so that the caller can index 0 to 5. IsInt accepts 32-bit integers,
  // so 1.5 and 2147483648 are refused.
  if (!value.IsArray() || value.Size() != 6) return false;
  for (const rapidjson::Value& v : value.GetArray())
    if (!v.IsInt()) return false;
  return true;
}

}  // namespace

bool KxReadJSONResidues(const KxJSONValue& document, std::vector<KxResidue>& residues) {
  // Emptied before the first return, so old entries do not survive an absent or bad array. After a
  // failure further down it may hold the entries read before the bad one.
  residues.clear();
  const auto array = KxSystem::KxJSONGetArray(document, "residues", false);
  if (array.error) return false;
  if (!array.found) return true;
  int position = 0;
  for (const rapidjson::Value& element : array.value->GetArray()) {
    if (!element.IsObject()) {
      KxSystem::KxWarning("JSON: %s[%d] must be an object", "residues", position);
      return false;
    }
    const KxJSONMembers object(KxSystem::KxAsJSONValue(element), KxMolJSONAtomTable);
    KxResidue r;
    RecordReader in(object);
    ReadIdentity(in, r);
    // The writer places most of these on atoms, yet an entry may carry them as well; an atom that
    // copies the entry then starts from them.
    in.Int(kResSecondary, [&](int v) { r.SetSecondaryStructure(static_cast<uint32_t>(v)); })
        .Bool(kResHetero, [&](bool v) { r.SetHetAtom(v); })
        .Double(kResOccupancy, [&](double v) { r.SetOccupancy(static_cast<float>(v)); })
        .Double(kResBFactor, [&](double v) { r.SetBFactor(static_cast<float>(v)); })
        .Int(kResSerialNumber, [&](int v) { r.SetSerialNumber(v); })
        .Char(kResAltLoc, [&](char c) { r.SetAlternateLocation(c); });
    if (in.failed()) return false;
    const auto anisou = object.Array(kResAnisou);
    if (anisou.error) return false;
    if (anisou.found)
      KxSystem::KxWarning("JSON: Anisou data in residues array ignored (for now), can't attach to atom; member: %d",
                          position);
    // One record per element, even for an empty object, keeps vector positions equal to the
    // numbers "resindex" uses.
    residues.push_back(std::move(r));
    ++position;
  }
  return true;
}

bool KxReadJSONAtomResidue(const KxJSONMembers& atomObject, KxAtomBase& atom, unsigned position,
                           const std::vector<KxResidue>& residues) {
  KxResidue r;
  bool found = false;
  const auto index = atomObject.Unsigned(kResIndex);
  if (index.error) return false;
  if (index.found) {
    // Entry numbers start at 0, so with three entries 2 is the last one accepted and 3 is refused.
    if (index.value >= residues.size()) {
      KxSystem::KxWarning("JSON: %s[%d] has an invalid residue index", "atoms", static_cast<int>(position));
      return false;
    }
    // This is a copy, so what the atom overrides below does not reach other atoms naming the same
    // entry.
    r = residues[index.value];
    found = true;
  }
  RecordReader in(atomObject);
  in.Bool(kResHetero, [&](bool v) { r.SetHetAtom(v); })
      .Double(kResOccupancy, [&](double v) { r.SetOccupancy(static_cast<float>(v)); })
      .Double(kResBFactor, [&](double v) { r.SetBFactor(static_cast<float>(v)); })
      .Int(kResSerialNumber, [&](int v) { r.SetSerialNumber(v); })
      .Int(kResSecondary, [&](int v) { r.SetSecondaryStructure(static_cast<uint32_t>(v)); })
      .Char(kResAltLoc, [&](char c) { r.SetAlternateLocation(c); });
  if (in.failed()) return false;

  // Find is used instead of a typed getter because a malformed value must not fail the atom: it is
  // warned about and the other members still count.
  if (const KxJSONValue* anisou = atomObject.Find(kResAnisou)) {
    const rapidjson::Value& u = *anisou;
    if (IsSixInts(u)) {
      KxSetAnisou(atom, u[0].GetInt(), u[1].GetInt(), u[2].GetInt(), u[3].GetInt(), u[4].GetInt(), u[5].GetInt());
    } else {
      KxSystem::KxWarning("JSON: %s[%d] has invalid anisou value; must be array of six ints", "atoms",
                          static_cast<int>(position));
    }
  }

  // Identity members are laid over the entry. With entry number 6, chain "B", an atom giving only
  // "chain":"XY" ends with number 6 and chain "X".
  ReadIdentity(in, r);
  if (in.failed()) return false;
  // Without an index or any member read through the reader nothing is stored, so the atom gains no
  // default record. Anisotropic factors do not count, as they bypass the reader.
  if (!found && !in.found()) return true;
  return KxAtomSetResidue(atom, r);
}

}  // namespace KxChem
