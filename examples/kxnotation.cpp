// kxnotation: reads SMILES lines (one molecule each) as the SMILES or CXSMILES format reads them,
// or InChI lines as the InChI format does, and writes what was read, one block per input line,
// for comparison with other toolkits:
//
//   kxnotation [--strict] [--skip-kekule] [--cxsmiles | --from-inchi] [--write FLAVOUR]
//              [--inchi | --inchi-key] [--inchi-flavor=N] [in|-]
//
// With --write, each molecule read gets aromaticity model 2 and is written back as one SMILES
// text per input line, under the SMILES output flavour FLAVOUR (decimal, or hexadecimal after
// "0x"); an empty line when nothing could be read or written.
//
// With --inchi or --inchi-key (or both) each line gives a line of each instead, the InChI or key
// of what was read as the InChI formats write it (output flavour N, default 0x4082, which
// appends a blank and the title; decimal or 0x hexadecimal), empty when none was made:
//
//   inchi <line> <1 parsed|0 failed> <text>
//   inchikey <line> <1 parsed|0 failed> <text>
//
// Otherwise:
//
//   mol <line> <1 parsed|0 failed> <atoms> <bonds>
//   atom <idx> <Z> <charge> <isotope> <implicit H> <total H> <aromatic as written> <aromatic, model 2> <map>
//   bond <begin> <end> <order> <aromatic as written>
//   tetra <idx> <2 right|3 left> <neighbour>...      the value for the neighbours as listed
//   cistrans <begin> <end> <reference> <reference> <3 cis|4 trans>
//   group <abs|or|and> <atom>...
//   title <text>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/notation_writers.h"
#include "chem/model/default_mol.h"
#include "chem/model/group_base.h"
#include "chem/model/model_tags.h"
#include "chem/notation/smiles/smiles_writer.h"
#include "chem/perception/aromaticity.h"
#include "chem/perception/small_ring_stereo.h"
#include "platform/file_stream.h"
#include "platform/standard_streams.h"
#include "system/iter_handle.h"

using namespace KxChem;
using KxSystem::KxIter;

namespace {

void Usage() {
  KxPlatform::kxerr << "usage: kxnotation [--strict] [--skip-kekule] [--cxsmiles | --from-inchi] [--write FLAVOUR] "
                       "[--inchi | --inchi-key] [--inchi-flavor=N] [in|-]"
                    << KxPlatform::kxendl;
}

void Write(KxPlatform::kxostream& out, unsigned line, bool parsed, KxMolBase& mol) {
  std::vector<unsigned char> written(mol.GetMaxAtomIdx(), 0), writtenBond(mol.GetMaxBondIdx(), 0);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) written[(*it)->GetIdx()] = (*it)->IsAromatic();
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) writtenBond[(*it)->GetIdx()] = (*it)->IsAromatic();
  std::vector<std::string> records;
  std::string text = "mol " + std::to_string(line) + " " + (parsed ? "1 " : "0 ") + std::to_string(mol.NumAtoms()) +
                     " " + std::to_string(mol.NumBonds()) + "\n";
  // Stereo first: the aromaticity model does not touch it, but read it as the format left it.
  std::string stereo;
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase* atom = *it;
    if (!atom->HasStereoSpecified(KxStereoTetra)) continue;
    std::vector<KxAtomBase*> nbrs;
    for (KxIter<KxAtomBase> n(atom->GetAtoms()); n; ++n) nbrs.push_back(*n);
    stereo += "tetra " + std::to_string(atom->GetIdx()) + " " + std::to_string(atom->GetStereo(nbrs, KxStereoTetra));
    for (KxAtomBase* n : nbrs) stereo += " " + std::to_string(n->GetIdx());
    stereo += "\n";
  }
  std::vector<KxAtomBase*> refs;
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase* bond = *it;
    if (!bond->HasStereoSpecified(KxStereoCisTrans) || !KxGetBondEndNeighbours(refs, bond)) continue;
    stereo += "cistrans " + std::to_string(bond->GetBgnIdx()) + " " + std::to_string(bond->GetEndIdx()) + " " +
              std::to_string(refs[0]->GetIdx()) + " " + std::to_string(refs[1]->GetIdx()) + " " +
              std::to_string(bond->GetStereo(refs, KxStereoCisTrans)) + "\n";
  }

  KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    KxAtomBase* a = *it;
    text += "atom " + std::to_string(a->GetIdx()) + " " + std::to_string(a->GetAtomicNum()) + " " +
            std::to_string(a->GetFormalCharge()) + " " + std::to_string(a->GetIsotope()) + " " +
            std::to_string(a->GetImplicitHCount()) + " " + std::to_string(a->GetTotalHCount()) + " " +
            std::to_string(written[a->GetIdx()]) + " " + std::to_string(a->IsAromatic()) + " " +
            std::to_string(a->GetMapIdx()) + "\n";
  }
  for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) {
    KxBondBase* b = *it;
    text += "bond " + std::to_string(b->GetBgnIdx()) + " " + std::to_string(b->GetEndIdx()) + " " +
            std::to_string(b->GetOrder()) + " " + std::to_string(writtenBond[b->GetIdx()]) + "\n";
  }
  text += stereo;
  for (KxIter<KxGroupBase> it(mol.GetGroups()); it; ++it) {
    text += std::string("group ") + KxGroupTypeName((*it)->GetGroupType());
    for (KxIter<KxAtomBase> a((*it)->GetAtoms()); a; ++a) text += " " + std::to_string((*a)->GetIdx());
    text += "\n";
  }
  text += std::string("title ") + mol.GetTitle() + "\n";
  out << text;
}

// The InChI line of one molecule, as the InChI formats write it.
void WriteInChI(KxPlatform::kxostream& out, unsigned line, bool parsed, KxMolBase& mol, unsigned flavor,
                bool key) {
  std::string text;
  if (key)
    KxWriteInChIKeyFile(text, mol, flavor, "kxnotation");
  else
    KxWriteInChIFile(text, mol, flavor, "kxnotation");
  out << (key ? "inchikey " : "inchi ") + std::to_string(line) + (parsed ? " 1 " : " 0 ") + text + "\n";
}

bool ParseFlavor(const char* text, unsigned& flavor) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text, &end, 0);
  if (*text == '\0' || *end != '\0' || value > 0xFFFFFFFFul) return false;
  flavor = static_cast<unsigned>(value);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  unsigned flavor = 0, format = KxFormat::SMI, writeFlavor = 0, inchiFlavor = 0x4082;
  bool write = false, inchi = false, inchiKey = false;
  const char* path = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--write") == 0) {
      if (i + 1 == argc || !ParseFlavor(argv[++i], writeFlavor)) {
        Usage();
        return 2;
      }
      write = true;
    } else if (std::strcmp(argv[i], "--from-inchi") == 0) {
      format = KxFormat::INCHI;
    } else if (std::strcmp(argv[i], "--inchi") == 0) {
      inchi = true;
    } else if (std::strcmp(argv[i], "--inchi-key") == 0) {
      inchiKey = true;
    } else if (std::strncmp(argv[i], "--inchi-flavor=", 15) == 0) {
      if (!ParseFlavor(argv[i] + 15, inchiFlavor)) {
        Usage();
        return 2;
      }
    } else if (std::strcmp(argv[i], "--strict") == 0) {
      flavor |= 0x1;
    } else if (std::strcmp(argv[i], "--skip-kekule") == 0) {
      flavor |= 0x2;
    } else if (std::strcmp(argv[i], "--cxsmiles") == 0) {
      format = KxFormat::CXSMILES;
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      Usage();
      return 2;
    } else if (!path) {
      path = argv[i];
    } else {
      Usage();
      return 2;
    }
  }
  KxPlatform::kxifstream file;
  KxPlatform::kxistream* in = &KxPlatform::kxin;
  if (path && std::strcmp(path, "-") != 0) {
    if (!file.open(path)) {
      KxPlatform::kxerr << "kxnotation: cannot open " << path << KxPlatform::kxendl;
      return 1;
    }
    in = &file;
  }
  const KxLineParser parse = KxGetLineParser(format);
  std::string line;
  unsigned count = 0;
  while (in->getline(line)) {
    KxDefaultMol mol;
    const bool parsed = parse(mol, line, flavor);
    if (write) {
      std::string text;
      if (parsed) {
        KxAssignAromaticFlags(mol, KxAromaticityCorvane, true, 0, false);
        KxCreateSmiString(text, mol, writeFlavor);
      }
      KxPlatform::kxout << text << "\n";
      continue;
    }
    if (inchi) WriteInChI(KxPlatform::kxout, count, parsed, mol, inchiFlavor, false);
    if (inchiKey) WriteInChI(KxPlatform::kxout, count, parsed, mol, inchiFlavor, true);
    if (!inchi && !inchiKey) Write(KxPlatform::kxout, count, parsed, mol);
    ++count;
  }
  return KxPlatform::kxout.flush() ? 0 : 1;
}
