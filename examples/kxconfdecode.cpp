// kxconfdecode: conformer record payloads decoded into molecules built from descriptions, for
// the tests that rebuild conformers independently.
//
//   kxconfdecode FILE
//     FILE holds descriptions separated by "end" lines (the last needs none), one item per line:
//       atoms N                         N atoms, indices 0 to N - 1
//       bond A B                        a single bond between atoms A and B
//       rotor ANCHOR MOVING             a rotor mark on the bond of these two atoms
//       refs float|double|half V...     the reference coordinates, 3N values per reference
//       record NAME keep|default        the conformer record (its KXB tag name) and flavour
//       payload HEX                     the record's payload
//     The molecule stores coordinates in the precision of the record's values.
//     Each molecule is decoded on its own, so many run in one call.
//     out, per description in order: "status <s>", "confs <n>", "active <idx>", then per
//          conformer "conf <idx>", with " torsion <ref> <offset>..." when it carries a
//          KxConfTorsion, and one "x y z" line per atom index (%.17g); then "end".
// The exit code is 0 when every decoder ran (whatever its status), 2 for a bad description,
// which stops the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/mcmol_tmplt.h"
#include "kxb/conf_torsion.h"
#include "kxb/conformer_decoders.h"
#include "kxb/rotor_offset_tags.h"
#include "kxb/strip_rotor_data.h"
#include "platform/half_float.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxConfBase;
using KxChem::KxMCMolBase;
using KxPlatform::KxHalfFloat;

namespace {

struct Description {
  unsigned atoms = 0;
  std::vector<std::pair<unsigned, unsigned>> bonds, rotors;
  std::string refsType, record, flavour;
  std::vector<double> refs;
  std::string payload;
};

bool Fail(const char* what) {
  std::fprintf(stderr, "kxconfdecode: %s\n", what);
  return false;
}

bool ReadHex(const std::string& hex, std::string& out) {
  if (hex.size() % 2) return false;
  for (size_t i = 0; i < hex.size(); i += 2) {
    char* end = nullptr;
    const std::string pair = hex.substr(i, 2);
    const long byte = std::strtol(pair.c_str(), &end, 16);
    if (end != pair.c_str() + 2) return false;
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

// The next description, up to an "end" line or the end of the file; `found` tells whether there
// was one. False for a bad description.
bool ReadDescription(std::istream& in, Description& d, bool& found) {
  found = false;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    words.imbue(std::locale::classic());
    std::string key;
    if (!(words >> key)) continue;
    if (key == "end") break;
    found = true;
    if (key == "atoms") {
      if (!(words >> d.atoms)) return Fail("bad atoms line");
    } else if (key == "bond" || key == "rotor") {
      unsigned a, b;
      if (!(words >> a >> b) || a >= d.atoms || b >= d.atoms) return Fail("bad bond or rotor line");
      (key == "bond" ? d.bonds : d.rotors).emplace_back(a, b);
    } else if (key == "refs") {
      if (!(words >> d.refsType)) return Fail("bad refs line");
      // Values are given with enough digits to be exact in their type.
      std::string value;
      while (words >> value) {
        char* end = nullptr;
        d.refs.push_back(std::strtod(value.c_str(), &end));
        if (*end) return Fail("bad reference value");
      }
    } else if (key == "record") {
      if (!(words >> d.record >> d.flavour)) return Fail("bad record line");
    } else if (key == "payload") {
      std::string hex;
      words >> hex;
      if (!ReadHex(hex, d.payload)) return Fail("bad payload");
    } else {
      return Fail("unknown line");
    }
  }
  return !found || (d.atoms > 0 && !d.record.empty()) ? true : Fail("no atoms or no record");
}

template <typename T>
void AddRefs(KxMCMolBase& mol, const std::vector<double>& refs) {
  std::vector<T> values;
  for (double v : refs) values.push_back(T(v));
  mol.AddData<T>(KxSystem::KxGetRotorCartTag(), values.data(), unsigned(values.size()));
}

bool Build(const Description& d, KxMCMolBase& mol) {
  std::vector<KxAtomBase*> atoms;
  for (unsigned i = 0; i < d.atoms; ++i) atoms.push_back(mol.NewAtom(6));
  std::map<std::pair<unsigned, unsigned>, KxBondBase*> bonds;
  for (auto [a, b] : d.bonds) bonds[{std::min(a, b), std::max(a, b)}] = mol.NewBond(atoms[a], atoms[b], 1);
  for (auto [anchor, moving] : d.rotors) {
    auto bond = bonds.find({std::min(anchor, moving), std::max(anchor, moving)});
    if (bond == bonds.end()) return Fail("rotor without its bond");
    bond->second->SetData<std::pair<unsigned, unsigned>>(KxSystem::KxGetRotorTag(), {anchor, moving});
  }
  if (d.refsType == "float") AddRefs<float>(mol, d.refs);
  else if (d.refsType == "double") AddRefs<double>(mol, d.refs);
  else if (d.refsType == "half") AddRefs<KxHalfFloat>(mol, d.refs);
  else if (!d.refsType.empty()) return Fail("unknown refs type");
  mol.NewConf();  // the conformer the record replaces
  return true;
}

// The decoder of a record tag name: its value type T and encoding.
template <typename T>
bool Decode(const std::string& encoding, KxPlatform::kxistream& in, KxMCMolBase& mol, uint64_t length, bool keep,
            unsigned& status) {
  if (encoding == "cart") status = KxSystem::KxReadCartConfs<T>(in, mol, length);
  else if (encoding == "torsion") status = KxSystem::KxReadTorsionConfs<T>(in, mol, length, keep);
  else if (encoding == "compressed") status = KxSystem::KxReadCompressedTorsionConfs<T>(in, mol, length, keep);
  else return false;
  return true;
}

struct Record {
  const char* name;
  const char* encoding;
  const char* type;
};

const Record kRecords[] = {
    {"KxMCMolCartConf", "cart", "float"},
    {"KxMCMolCartConfDouble", "cart", "double"},
    {"KxMCMolCartConfHalfFloat", "cart", "half"},
    {"KxConfTorsion", "torsion", "float"},
    {"KxConfTorsionDouble", "torsion", "double"},
    {"KxConfTorsionHalfFloat", "torsion", "half"},
    {"KxConfTorsionCompressed", "compressed", "float"},
    {"KxConfTorsionDoubleCompressed", "compressed", "double"},
    {"KxConfTorsionHalfFloatCompressed", "compressed", "half"},
};

template <typename T>
int Run(const Description& d, const Record& record) {
  KxChem::KxMCMolOf<T> mol;
  if (!Build(d, mol)) return 2;
  KxPlatform::kxisstream in;
  in.open(d.payload);
  unsigned status = 0;
  if (!Decode<T>(record.encoding, in, mol, d.payload.size(), d.flavour == "keep", status)) return 2;
  if (d.flavour != "keep") KxSystem::KxStripRotorData(mol);

  const KxConfBase* active = mol.GetActive();
  std::printf("status %u\nconfs %u\nactive %d\n", status, mol.NumConfs(), active ? int(active->GetIdx()) : -1);
  const unsigned m = mol.GetMaxAtomIdx();
  std::vector<double> xyz(3 * size_t(m));
  for (KxSystem::KxIter<KxConfBase> it(mol.GetConfs()); it; ++it) {
    std::printf("conf %u", it->GetIdx());
    if (it->HasData(KxSystem::KxGetConfTorsionTag())) {
      const auto& torsion = it->GetData<KxSystem::KxConfTorsion>(KxSystem::KxGetConfTorsionTag());
      std::printf(" torsion %d", torsion.reference);
      for (double t : torsion.torsions) std::printf(" %.17g", t);
    }
    std::printf("\n");
    if (!it->GetCoords(xyz.data())) continue;  // a conformer without coordinates prints none
    for (unsigned i = 0; i < m; ++i) std::printf("%.17g %.17g %.17g\n", xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
  }
  std::printf("end\n");
  return 0;
}

int RunDescription(const Description& d) {
  for (const Record& record : kRecords) {
    if (d.record != record.name) continue;
    const std::string type = record.type;
    if (type == "float") return Run<float>(d, record);
    if (type == "double") return Run<double>(d, record);
    return Run<KxHalfFloat>(d, record);
  }
  Fail("unknown record");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: kxconfdecode FILE\n");
    return 2;
  }
  std::ifstream file(argv[1]);
  if (!file) {
    Fail("cannot open the file");
    return 2;
  }
  for (;;) {
    Description d;
    bool found = false;
    if (!ReadDescription(file, d, found)) return 2;
    if (!found) return 0;
    if (const int code = RunDescription(d)) return code;
  }
}
