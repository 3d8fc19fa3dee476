/*
 * Writes a molecule as a fixed sequence of text lines: keywords, comment, title, atoms and an
 * empty line. The atoms are first copied into AtomLine records, because the keyword line already
 * has to say which kind of geometry follows. The positions are therefore checked before any
 * output, and only the atom loop lets KxZMatrixBuilder overwrite each record's coordinates with
 * internal ones. Static initialisation registers the writer for its format.
 */
#include "chem/formats/mopac/mopac_writer.h"

#include <ostream>
#include <string>
#include <vector>

#include "chem/formats/mopac/mopac_flavor.h"
#include "chem/formats/mopac/zmatrix_builder.h"
#include "chem/io/format.h"
#include "chem/io/mol_stream.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/comments.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/formal_charges.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"
#include "system/string_format.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxStringPrintf;

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;
// Below this sine three reference atoms leave a torsion undetermined.
constexpr double kCollinearSine = 1e-3;

// A working copy of one atom. xyz starts as Cartesian coordinates and, in Z-matrix mode, ends as
// distance, angle and torsion.
struct AtomLine {
  const char* symbol;
  float xyz[3];
  double charge;
};

// The atom n places back: n = 1 the previous one.
const float* Back(const std::vector<AtomLine>& atoms, size_t i, size_t n) { return atoms[i - n].xyz; }

// Every Z-matrix atom from the third on needs two distinct references before it, from the
// fourth on three that are not on one line.
bool ReferencesFixPositions(const std::vector<AtomLine>& atoms) {
  for (size_t i = 2; i < atoms.size(); ++i) {
    const float* p1 = Back(atoms, i, 1);
    const float* p2 = Back(atoms, i, 2);
    if (p1[0] == p2[0] && p1[1] == p2[1] && p1[2] == p2[2]) return false;
    // References (0,0,0), (1,0,0), (2,0.01,0) give a sine of about 0.01 and pass; exactly
    // collinear ones give 0 and fail.
    if (i >= 3 && KxZMatrixReferenceSine(p1, p2, Back(atoms, i, 3)) < kCollinearSine) return false;
  }
  return true;
}

// Each optional keyword brings its own trailing blank, so "AM1" can follow directly.
std::string KeywordLine(const KxMolBase& mol, bool cartesian) {
  std::string line = cartesian ? "XYZ " : "";
  if (const int charge = KxGetNetCharge(mol)) line += KxStringPrintf("CHARGE=%d ", charge);
  return line + "AM1";
}

void WriteLine(kxmolostream& out, const std::string& line) {
  out.GetStream() << line;
  out << std::endl;
}

bool WriteRegistered(kxmolostream& out, KxMolBase& mol, unsigned flavor) {
  return KxWriteMOPACFile(out, mol, flavor);
}

const bool kRegistered = (KxRegisterMolWriter(KxFormat::MOPAC, WriteRegistered), true);

}  // namespace

bool KxWriteMOPACFile(kxmolostream& out, const KxMolBase& mol, unsigned flavor) {
  std::vector<AtomLine> atoms;
  atoms.reserve(mol.NumAtoms());
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    AtomLine atom{KxGetAtomicSymbol((*it)->GetAtomicNum()), {0, 0, 0}, (*it)->GetPartialCharge()};
    if (!atom.symbol[0]) atom.symbol = "Xx";
    mol.GetAtomCoords(*it, atom.xyz);
    atoms.push_back(atom);
  }
  bool cartesian = flavor & KxOFlavor::MOPAC::Cartesian;
  if (!cartesian && !ReferencesFixPositions(atoms)) {
    KxSystem::KxWarning("KxWriteMOPACFile: collinear reference atoms, writing Cartesian coordinates");
    cartesian = true;
  }
  // Decided once for the whole molecule, so either every atom line has the column or none has.
  const bool charges = (flavor & KxOFlavor::MOPAC::PartialCharges) && KxHasPartialCharges(mol);

  WriteLine(out, KeywordLine(mol, cartesian));
  WriteLine(out, KxSystem::KxLineEndsToBlanks(KxGetMolComment(mol)));
  WriteLine(out, KxSystem::KxLineEndsToBlanks(mol.GetTitle()));
  KxZMatrixBuilder zmatrix;
  for (size_t i = 0; i < atoms.size(); ++i) {
    AtomLine& atom = atoms[i];
    std::string line;
    if (cartesian) {
      line = KxStringPrintf(" %3s %10.5f 1 %10.5f 1 %10.5f 1", atom.symbol, atom.xyz[0], atom.xyz[1], atom.xyz[2]);
    } else {
      float* v = atom.xyz;
      // Replaces v in place and remembers the position, so it must run once for every atom, in
      // order, the first included.
      zmatrix.Next(v);
      const int n = static_cast<int>(i);
      // References are 1-based and 0 where there is none: i = 1 gives 1 0 0, i = 3 gives 3 2 1.
      const int r1 = n, r2 = n >= 2 ? n - 1 : 0, r3 = n >= 3 ? n - 2 : 0;
      line = KxStringPrintf(" %3s %10.5f 1 %10.5f 1 %10.5f 1 %4d %4d %4d", atom.symbol, v[0],
                            v[1] * kDegreesPerRadian, v[2] * kDegreesPerRadian, r1, r2, r3);
    }
    if (charges) line += KxStringPrintf(" %8.5f", atom.charge);
    WriteLine(out, line);
  }
  WriteLine(out, "");
  return static_cast<bool>(out);
}

}  // namespace KxChem
