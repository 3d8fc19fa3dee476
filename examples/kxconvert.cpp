// kxconvert: reads a molecule file and writes each molecule either as one JSON line (the
// default) or in another format through the write dispatch:
//
//   kxconvert [--help] [--in-format N] [--in-flavor N] [--out-flavor N] in [out]
//
// The input format comes from the extension of in (".gz" for gzip, ".zst" for zstd) unless
// --in-format gives it; with out, every molecule goes to out in the format of its extension.
// An extension that names no format that can be read (or written) is refused with the list of
// the known ones, which --help prints. Flavours are decimal or hexadecimal after "0x". Without
// out, one JSON object per molecule on standard output:
//
//   {"title": text, "comment": text, "dimension": 0|2|3,
//    "weight" (an atom of a given isotope weighs that isotope's mass, any other the element's
//              average mass),
//    "chiral_flag": true|false|null,
//    "atoms": [{"z", "charge", "isotope", "map", "h" (implicit), "total_h", "name",
//               "aromatic", "parity" (MDL atom parity, 0 none),
//               "xyz": [x, y, z] (null for a coordinate that is not finite)}],
//    "bonds": [{"begin", "end", "order", "aromatic", "mark" (tag 55, 0 none)}],
//    "stereo": [{"atom", "nbrs" (ascending index), "value" (2 right, 3 left), "cip" "R"|"S"|"-"}],
//    "cistrans": [{"begin", "end", "refs": [a, b], "value" (3 cis, 4 trans)}],
//    "groups": [{"type": "abs"|"or"|"and"|"comp"|"user", "atoms": [...]}],
//    "sd": [[name, value], ...]}
//
// Exit status 1 when the input cannot be opened, when no molecule could be read from it, or when
// a molecule could not be written (a format without a writer stops at the first molecule, with
// one warning) or printed; the last two say how many. A record too large for the memory left
// counts, with a warning, as one that could not be read, written or printed: an abort it never
// is. 2 for a usage error or an unknown extension.
#include <strings.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/quiet_warnings.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/io/write_status.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/comments.h"
#include "chem/model/default_mol.h"
#include "chem/model/group_base.h"
#include "chem/model/mdl_parity.h"
#include "chem/model/mol_formula.h"
#include "chem/model/model_tags.h"
#include "chem/perception/cip_tree.h"
#include "chem/perception/small_ring_stereo.h"
#include "platform/buffer_compression.h"
#include "system/iter_handle.h"
#include "system/tag_data.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

void Usage() {
  std::fprintf(stderr, "usage: kxconvert [--help] [--in-format N] [--in-flavor N] [--out-flavor N] in [out]\n");
}

// "sdf 8 (MDL SDF), ..." for the extensions that can be read (or written).
std::string ExtensionList(bool reading) {
  std::string list;
  for (const KxFileExtension& e : KxGetFileExtensions()) {
    if (reading ? !KxIsReadableFormat(e.format) : !KxIsWriteableFormat(e.format)) continue;
    if (!list.empty()) list += ", ";
    list += std::string(".") + e.word + " (" + KxGetFormatName(e.format) + ")";
  }
  return list;
}

void Help() {
  std::printf("usage: kxconvert [--help] [--in-format N] [--in-flavor N] [--out-flavor N] in [out]\n");
  std::printf("Input extensions: %s; \".gz\" after one reads gzip, \".zst\" zstd.\n",
              ExtensionList(true).c_str());
  std::printf("Output extensions: %s; \".gz\" after one writes gzip.\n", ExtensionList(false).c_str());
}

bool HasZstdExtension(const char* path) {
  const size_t n = std::strlen(path);
  return n > 4 && strcasecmp(path + n - 4, ".zst") == 0;
}

// False, with the list of the extensions that are known, when the path's extension names no
// format that can be read (or written).
bool KnownExtension(const char* path, bool reading) {
  if (std::strcmp(path, "-") == 0) return true;
  const unsigned format = KxGetFileFormat(KxGetFileExtension(path));
  if (reading ? KxIsReadableFormat(format) : KxIsWriteableFormat(format)) return true;
  std::fprintf(stderr, "kxconvert: %s: the extension names no format that can be %s; known: %s\n", path,
               reading ? "read" : "written", ExtensionList(reading).c_str());
  return false;
}

// The byte streams decompress zstd one block at a time: the file is read whole, decompressed and
// read from memory in the format of the name without ".zst".
bool OpenZstd(kxmolistream& in, const char* path, const std::string& inner) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  const std::string packed((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::string text;
  if (!KxPlatform::KxDecompressData(text, packed.data(), packed.size(), "zstd")) {
    std::fprintf(stderr, "kxconvert: %s: the zstd data are damaged or truncated\n", path);
    return false;
  }
  in.SetGzip(KxHasGzipExtension(inner.c_str()));
  // An inner name without a known extension leaves the format to --in-format.
  const unsigned format = KxGetFileFormat(KxGetFileExtension(inner.c_str()));
  return (!KxIsReadableFormat(format) || in.SetFormat(format)) && in.openstring(text);
}

bool ParseNumber(const char* text, unsigned& value) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(text, &end, 0);
  if (!*text || *end || v > 0xFFFFFFFFul) return false;
  value = static_cast<unsigned>(v);
  return true;
}

void Quote(std::string& out, const char* text) {
  out += '"';
  for (const char* p = text; *p; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

void Key(std::string& out, const char* key) {
  if (out.back() != '{') out += ", ";
  Quote(out, key);
  out += ": ";
}

void Number(std::string& out, const char* key, long long value) {
  Key(out, key);
  out += std::to_string(value);
}

void Bool(std::string& out, const char* key, bool value) {
  Key(out, key);
  out += value ? "true" : "false";
}

void Text(std::string& out, const char* key, const char* value) {
  Key(out, key);
  Quote(out, value);
}

// The opening of the next item of a JSON list.
void OpenItem(std::string& out, bool& first, char open = '{') {
  if (!first) out += ", ";
  out += open;
  first = false;
}

void IndexList(std::string& out, const std::vector<KxAtomBase*>& atoms) {
  out += '[';
  for (size_t i = 0; i < atoms.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(atoms[i]->GetIdx());
  }
  out += ']';
}

const char* CipLabel(KxMolBase& mol, KxAtomBase& atom) {
  const unsigned descriptor = KxGetCIPStereo(mol, atom);
  return descriptor == 2 ? "R" : descriptor == 1 ? "S" : "-";
}

const char* GroupTypeName(int type) {
  static const char* const kNames[] = {"none", "abs", "or", "and", "comp", "user"};
  return type >= 1 && type <= 5 ? kNames[type] : "none";
}

void WriteAtoms(std::string& out, KxMolBase& mol) {
  Key(out, "atoms");
  out += '[';
  bool first = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& a = **it;
    OpenItem(out, first);
    Number(out, "z", a.GetAtomicNum());
    Number(out, "charge", a.GetFormalCharge());
    Number(out, "isotope", a.GetIsotope());
    Number(out, "map", a.GetMapIdx());
    Number(out, "h", a.GetImplicitHCount());
    Number(out, "total_h", a.GetTotalHCount());
    Text(out, "name", a.GetName());
    Bool(out, "aromatic", a.IsAromatic());
    Number(out, "parity", KxGetAtomMDLParity(a));
    double xyz[3] = {0, 0, 0};
    mol.GetAtomCoords(&a, xyz);
    Key(out, "xyz");
    out += '[';
    for (int k = 0; k < 3; ++k) {
      if (k) out += ", ";
      // JSON has no number for NaN or infinity.
      char buf[400];
      if (std::isfinite(xyz[k]))
        std::snprintf(buf, sizeof buf, "%.5f", xyz[k]);
      else
        std::snprintf(buf, sizeof buf, "null");
      out += buf;
    }
    out += "]}";
  }
  out += ']';
}

void WriteBonds(std::string& out, const KxMolBase& mol) {
  Key(out, "bonds");
  out += '[';
  bool first = true;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    OpenItem(out, first);
    Number(out, "begin", it->GetBgnIdx());
    Number(out, "end", it->GetEndIdx());
    Number(out, "order", it->GetOrder());
    Bool(out, "aromatic", it->IsAromatic());
    Number(out, "mark", it->GetData<unsigned>(KxTagBondMark));
    out += '}';
  }
  out += ']';
}

void WriteStereo(std::string& out, KxMolBase& mol) {
  Key(out, "stereo");
  out += '[';
  bool first = true;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase& a = **it;
    if (!a.HasStereoSpecified(KxStereoTetra)) continue;
    std::vector<KxAtomBase*> nbrs;
    for (KxIter<KxAtomBase> n(a.GetAtoms()); n; ++n) nbrs.push_back(*n);
    std::sort(nbrs.begin(), nbrs.end(), [](KxAtomBase* x, KxAtomBase* y) { return x->GetIdx() < y->GetIdx(); });
    const unsigned value = a.GetStereo(nbrs, KxStereoTetra);
    OpenItem(out, first);
    Number(out, "atom", a.GetIdx());
    Key(out, "nbrs");
    IndexList(out, nbrs);
    Number(out, "value", value);
    Text(out, "cip", value ? CipLabel(mol, a) : "-");
    out += '}';
  }
  out += ']';
  Key(out, "cistrans");
  out += '[';
  first = true;
  std::vector<KxAtomBase*> refs;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    if (!it->HasStereoSpecified(KxStereoCisTrans) || !KxGetBondEndNeighbours(refs, *it)) continue;
    OpenItem(out, first);
    Number(out, "begin", it->GetBgnIdx());
    Number(out, "end", it->GetEndIdx());
    Key(out, "refs");
    IndexList(out, refs);
    Number(out, "value", it->GetStereo(refs, KxStereoCisTrans));
    out += '}';
  }
  out += ']';
}

void WriteGroupsAndData(std::string& out, const KxMolBase& mol) {
  Key(out, "groups");
  out += '[';
  bool first = true;
  for (KxIter<KxGroupBase> it(mol.GetGroups()); it; ++it) {
    std::vector<KxAtomBase*> atoms;
    for (KxIter<KxAtomBase> a(it->GetAtoms()); a; ++a) atoms.push_back(*a);
    OpenItem(out, first);
    Text(out, "type", GroupTypeName(it->GetGroupType()));
    Key(out, "atoms");
    IndexList(out, atoms);
    out += '}';
  }
  out += ']';
  Key(out, "sd");
  out += '[';
  first = true;
  for (KxIter<KxSDDataPair> it(KxGetSDDataPairs(mol)); it; ++it) {
    OpenItem(out, first, '[');
    Quote(out, it->name.c_str());
    out += ", ";
    Quote(out, it->value.c_str());
    out += ']';
  }
  out += ']';
}

std::string Json(KxMolBase& mol) {
  std::string out = "{";
  Text(out, "title", mol.GetTitle());
  Text(out, "comment", KxGetMolComment(mol));
  Number(out, "dimension", mol.GetDimension());
  char weight[64];
  std::snprintf(weight, sizeof weight, "%.6f", KxCalculateMolecularWeight(mol, true));
  Key(out, "weight");
  out += weight;
  Key(out, "chiral_flag");
  out += KxHasMDLParity(mol) ? (mol.GetData<bool>(KxGetMDLParityTag()) ? "true" : "false") : "null";
  WriteAtoms(out, mol);
  WriteBonds(out, mol);
  WriteStereo(out, mol);
  WriteGroupsAndData(out, mol);
  out += "}\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned inFormat = 0, inFlavor = 0, outFlavor = 0;
  bool haveInFlavor = false, haveOutFlavor = false;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    const bool valued = i + 1 < argc;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Help();
      return 0;
    } else if (std::strcmp(argv[i], "--in-format") == 0 && valued) {
      if (!ParseNumber(argv[++i], inFormat)) return Usage(), 2;
    } else if (std::strcmp(argv[i], "--in-flavor") == 0 && valued) {
      if (!ParseNumber(argv[++i], inFlavor)) return Usage(), 2;
      haveInFlavor = true;
    } else if (std::strcmp(argv[i], "--out-flavor") == 0 && valued) {
      if (!ParseNumber(argv[++i], outFlavor)) return Usage(), 2;
      haveOutFlavor = true;
    } else if (argv[i][0] == '-' && argv[i][1] == '-') {
      return Usage(), 2;
    } else {
      paths.push_back(argv[i]);
    }
  }
  if (paths.empty() || paths.size() > 2) return Usage(), 2;
  // An extension nothing knows is refused before anything is opened: read as SMILES or written
  // as SMILES under that name, the file would be nonsense without a word said.
  const bool zstd = HasZstdExtension(paths[0]);
  const std::string inName = zstd ? std::string(paths[0], std::strlen(paths[0]) - 4) : paths[0];
  if (!inFormat && !KnownExtension(inName.c_str(), true)) return 2;
  if (paths.size() == 2 && !KnownExtension(paths[1], false)) return 2;
  kxmolistream in;
  if (inFormat && !in.SetFormat(inFormat)) return Usage(), 2;
  bool opened = false;
  {
    // The given format stands for an extension that names none: the stream would say it keeps
    // its format as if nothing had been given.
    const bool named = KxIsReadableFormat(KxGetFileFormat(KxGetFileExtension(inName.c_str())));
    KxQuietWarnings quiet(inFormat && !named);
    opened = zstd ? OpenZstd(in, paths[0], inName) : in.open(paths[0]);
  }
  if (!opened) {
    std::fprintf(stderr, "kxconvert: cannot open %s\n", paths[0]);
    return 1;
  }
  if (inFormat) in.SetFormat(inFormat);
  if (haveInFlavor && !in.SetFlavor(in.GetFormat(), inFlavor)) return Usage(), 2;
  kxmolostream out;
  if (paths.size() == 2) {
    if (!out.open(paths[1])) {
      std::fprintf(stderr, "kxconvert: cannot open %s\n", paths[1]);
      return 1;
    }
    if (haveOutFlavor && !out.SetFlavor(out.GetFormat(), outFlavor)) return Usage(), 2;
  }
  KxDefaultMol mol;
  unsigned read = 0, failed = 0;
  bool unwritable = false;
  while (KxReadMolecule(in, mol)) {
    ++read;
    if (paths.size() == 2) {
      const unsigned written = KxWriteMoleculeByFormat(out, mol);
      if (written != KxWriteStatus::Written && written != KxWriteStatus::BlankLineRemoved) ++failed;
      // The writer said once that the format cannot be written: so will every other molecule.
      if (written == KxWriteStatus::NotWritable) {
        unwritable = true;
        break;
      }
    } else {
      // The line of a molecule too large for the memory left is left out, as a molecule the
      // writer cannot write.
      try {
        const std::string line = Json(mol);
        std::fwrite(line.data(), 1, line.size(), stdout);
      } catch (const std::bad_alloc&) {
        std::fprintf(stderr, "kxconvert: not enough memory to print molecule %u\n", read);
        ++failed;
      }
    }
  }
  if (read == 0) {
    std::fprintf(stderr, "kxconvert: %s: no molecule could be read\n", paths[0]);
    return 1;
  }
  if (unwritable) {
    std::fprintf(stderr, "kxconvert: %s: the format cannot be written; no molecule written\n", paths[1]);
    return 1;
  }
  if (failed) {
    std::fprintf(stderr, "kxconvert: %s: %u of %u molecules could not be written\n",
                 paths.size() == 2 ? paths[1] : "standard output", failed, read);
    return 1;
  }
  return 0;
}
