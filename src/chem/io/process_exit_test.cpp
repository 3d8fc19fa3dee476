// Molecules kept in static objects are still written, read and compressed by their destructors:
// the services those reach (tag registry, record handlers, the tables and per-thread streams of
// the formats) outlive every static object, also one made before any of them was first used.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/io/write_dispatch.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_factory.h"
#include "system/tag_data.h"

namespace KxChem {
namespace process_exit_test {

// What one format gives for the molecule: the text written and the atoms read back from it.
struct FormatRun {
  const KxMCMolBase* mol;
  unsigned format;
  bool written = false;
  std::string text;
  unsigned atomsBack = 0;
};

FormatRun WriteAndReadBack(unsigned format, const KxMCMolBase& mol) {
  FormatRun run;
  run.mol = &mol;
  run.format = format;
  run.written = KxWriteMoleculeToString(run.text, format, KxGetDefaultOFlavor(format), false, mol);
  std::unique_ptr<KxMCMolBase> back(KxCreateMCMol(1));
  if (run.written && KxReadMoleculeFromString(*back, format, KxGetDefaultIFlavor(format), false, run.text))
    run.atomsBack = back->NumAtoms();
  return run;
}

// The formats both written and read here, but CDX (written with a 2D layout, whose ring tables
// are kept as ordinary statics) and the small-molecule CIF (its writer wants a unit cell; its
// reader shares the mmCIF text parser).
const unsigned kFormats[] = {KxFormat::SMI,  KxFormat::ISM,   KxFormat::MDL,  KxFormat::SDF,  KxFormat::PDB,
                             KxFormat::MOL2, KxFormat::XYZ,   KxFormat::KXB,  KxFormat::MMOD, KxFormat::INCHI,
                             KxFormat::CSV,  KxFormat::JSON,  KxFormat::KXZ,  KxFormat::CXSMILES,
                             KxFormat::MMCIF};

// Made first in a fresh process, before any tag, table or per-thread stream: each of them is
// then made after this object and, were it destroyed at exit like an ordinary static, would be
// gone before this destructor runs.
struct KeptToTheEnd {
  std::unique_ptr<KxMolBase> compact{KxCreateMol(2)};
  std::unique_ptr<KxMCMolBase> compactConfs{KxCreateMCMol(5)};
  std::unique_ptr<KxMCMolBase> mol{KxCreateMCMol(1)};
  // Of several residues: written as a macromolecule, which takes the mmCIF writer's kept room.
  std::unique_ptr<KxMCMolBase> peptide{KxCreateMCMol(1)};
  std::vector<FormatRun> before;

  ~KeptToTheEnd() {
    unsigned same = 0, total = 0;
    for (KxMolBase* m : {compact.get(), static_cast<KxMolBase*>(compactConfs.get())}) {
      ++total;
      const unsigned atoms = m->NumAtoms();
      if (m->Compress() && m->UnCompress() && m->NumAtoms() == atoms && atoms > 0)
        ++same;
      else
        std::fprintf(stderr, "a compact molecule did not come back\n");
    }
    for (const FormatRun& earlier : before) {
      ++total;
      const FormatRun now = WriteAndReadBack(earlier.format, *earlier.mol);
      if (now.written == earlier.written && now.text == earlier.text && now.atomsBack == earlier.atomsBack)
        ++same;
      else
        std::fprintf(stderr, "%s: not as before exit\n", KxGetFormatName(earlier.format));
    }
    std::fprintf(stderr, "%u of %u as before exit\n", same, total);
  }
};

TEST(ProcessExitDeathTest, StaticObjectsMadeFirstStillWriteReadAndCompress) {
  // A child of its own: a fork would inherit the registry and tables the tests before made.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::string runs = std::to_string(2 + 2 * std::size(kFormats));
  const std::string expected = runs + " of " + runs + " as before exit";
  EXPECT_EXIT(
      {
        static KeptToTheEnd kept;
        kxmolistream in((std::string(KX_SOURCE_DIR) + "/fuzz/corpus/mdl_read/ligs3d_0.sdf").c_str());
        bool ok = KxReadMolecule(in, *kept.mol);
        KxAddSDData(*kept.mol, "source", "made at start");
        ok = ok && kept.compact->Copy(*kept.mol) && kept.compactConfs->Copy(*kept.mol);
        kxmolistream pdb((std::string(KX_SOURCE_DIR) + "/python/examples/peptide_ligand.pdb").c_str());
        ok = ok && KxReadMolecule(pdb, *kept.peptide);
        for (const KxMCMolBase* mol : {kept.mol.get(), kept.peptide.get()})
          for (unsigned format : kFormats) {
            kept.before.push_back(WriteAndReadBack(format, *mol));
            ok = ok && kept.before.back().written && kept.before.back().atomsBack > 0;
          }
        std::exit(ok ? 0 : 2);
      },
      testing::ExitedWithCode(0), expected);
}

}  // namespace process_exit_test
}  // namespace KxChem
