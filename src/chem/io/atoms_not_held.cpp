/*
 * Finds the atoms that a format's reader would give back changed, and words them as one warning.
 * The comparison fills one entry per differing atom; the warning then prints the entries gathered
 * for a record, using the serials and names stored in them and taking only the title from the
 * molecule.
 */
#include "chem/io/atoms_not_held.h"

#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "system/error_handler.h"

namespace KxChem {

namespace {

// Few enough that the warning stays one readable line.
constexpr size_t kAtomsNamed = 5;

// A zero charge or hydrogen count is left out, and a one gets no digit: 7, 1, 3 gives `[NH3+]`,
// and 8, -2, 0 gives `[O-2]`.
std::string BracketAtom(unsigned atomicNum, int charge, unsigned hydrogens) {
  const char* symbol = KxGetAtomicSymbol(atomicNum);
  std::string text = "[";
  text += symbol[0] ? symbol : "*";
  if (hydrogens) text += "H";
  if (hydrogens > 1) text += std::to_string(hydrogens);
  if (charge) text += charge > 0 ? "+" : "-";
  if (charge > 1 || charge < -1) text += std::to_string(charge > 0 ? charge : -charge);
  return text + "]";
}

}  // namespace

bool KxAtomIsNotHeld(const KxAtomBase& atom, unsigned readAtomicNum, int readCharge, unsigned readHydrogens,
                     unsigned serial, const std::string& name, KxAtomNotHeld& entry) {
  // These fields are overwritten even when the result is false, while serial and name then keep
  // their old values, so an entry counts only after true.
  entry.atomicNum = atom.GetAtomicNum();
  entry.charge = atom.GetFormalCharge();
  entry.hydrogens = atom.GetTotalHCount();
  entry.readAtomicNum = readAtomicNum;
  entry.readCharge = readCharge;
  entry.readHydrogens = readHydrogens;
  if (entry.atomicNum == entry.readAtomicNum && entry.charge == entry.readCharge &&
      entry.hydrogens == entry.readHydrogens)
    return false;
  entry.serial = serial;
  entry.name = name;
  return true;
}

void KxWarnAtomsNotHeld(const char* format, const KxMolBase& mol, const std::vector<KxAtomNotHeld>& atoms) {
  if (atoms.empty()) return;
  std::string text = std::string(format) + " cannot hold every atom of \"" + mol.GetTitle() + "\" as it is:";
  for (size_t i = 0; i < atoms.size() && i < kAtomsNamed; ++i) {
    const KxAtomNotHeld& a = atoms[i];
    text += i ? ", atom " : " atom ";
    text += std::to_string(a.serial) + (a.name.empty() ? "" : " (" + a.name + ")") + " reads back as " +
            BracketAtom(a.readAtomicNum, a.readCharge, a.readHydrogens) + ", not " +
            BracketAtom(a.atomicNum, a.charge, a.hydrogens);
  }
  // Seven entries name five atoms and end in ", and 2 more atoms".
  if (atoms.size() > kAtomsNamed) text += ", and " + std::to_string(atoms.size() - kAtomsNamed) + " more atoms";
  KxSystem::KxWarning(text);
}

}  // namespace KxChem
