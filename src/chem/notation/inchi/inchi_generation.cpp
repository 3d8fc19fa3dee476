/*
 * Turns a molecule into the InChI library's input records and returns the library's text or key.
 * KxCreateInChI first decides whether it must work on a copy with added hydrogens, then
 * InputTable::Build numbers the atoms and writes the atom and stereo records, and RunLibrary makes
 * the library calls. Build has to succeed before Fill, because Fill hands out pointers into the
 * table's vectors; the table must therefore outlive the library call. A refusal at any step warns,
 * returns false up the chain and ends as the empty string.
 */
#include "chem/notation/inchi/inchi_generation.h"

#include <inchi_api.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/elements.h"
#include "chem/model/model_tags.h"
#include "chem/model/mol_base.h"
#include "chem/notation/inchi/inchi_library_lock.h"
#include "chem/perception/explicit_hydrogens.h"
#include "chem/perception/neighbourhood.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/range_text.h"

namespace KxChem {

using KxSystem::KxDebug;
using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// Inclusive: 1023 atoms pass and 1024 are refused.
constexpr unsigned kMaxAtoms = 1023;

// Every value that goes into a narrow field of the library's records passes here.
template <class To, class From>
bool Narrow(From value, To& out, const char* label) {
  // KxNarrowChecked puts the reason in why. A formal charge of 200, for example, does not fit the
  // record's signed char, so the warning names the label and the false ends Build.
  std::string why;
  if (KxSystem::KxNarrowChecked(value, out, &why)) return true;
  KxWarning("Unable to create InChI because of invalid %s: %s", label, why.c_str());
  return false;
}

// Both conditions must hold on the same atom. In C[C@H](N)O the centre has three neighbour atoms
// and one implicit hydrogen; as an atom, that hydrogen becomes the fourth neighbour AddAtomStereo
// can list.
bool NeedsExplicitHydrogens(const KxMolBase& mol) {
  for (KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it)
    if (it->GetImplicitHCount() != 0 && it->HasStereoSpecified(KxStereoTetra)) return true;
  return false;
}

// The library's records for one molecule. Atoms are numbered by their place in atom order.
class InputTable {
 public:
  // Holds a reference only, so the molecule must outlive the table and keep its atoms unchanged.
  explicit InputTable(const KxMolBase& mol) : m_mol(mol), m_place(mol.GetMaxAtomIdx(), 0) {}

  // Numbers all atoms before writing any record, since a bond may lead to an atom that comes later
  // in the order.
  bool Build() {
    unsigned count = 0;
    for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
      // Indices may have gaps: atoms with indices 1, 2 and 4 get places 0, 1 and 2. The vector
      // grows if an index lies beyond its first size.
      if (it->GetIdx() >= m_place.size()) m_place.resize(it->GetIdx() + 1, 0);
      m_place[it->GetIdx()] = count++;
    }
    if (count < 1 || count > kMaxAtoms) {
      KxWarning("KxCreateInChI: InChI only supports molecules with between 1 and 1023 atoms! "
                "(note: large molecule support is experimental)");
      return false;
    }
    for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
      if (it->GetAtomicNum() == 1 && it->GetIsotope() > 3) {
        KxWarning("KxCreateInChI: InChI does not support hydrogen isotopes beyond [3H]!");
        return false;
      }
    }
    if (!Narrow(count, m_numAtoms, "num atoms")) return false;
    // Value-initialised, so fields AddAtom does not set stay zero. The size is final here, which
    // keeps the references passed to AddAtom valid.
    m_atoms.assign(count, inchi_Atom{});
    unsigned place = 0;
    // Walks the atoms in the same order as the numbering loop; place must equal m_place of the
    // atom's index, or neighbours would point at the wrong records.
    for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it, ++place) {
      if (!AddAtom(**it, m_atoms[place])) return false;
      if (it->HasStereoSpecified(KxStereoTetra) && !AddAtomStereo(**it)) return false;
    }
    for (KxIter<KxBondBase> it(m_mol.GetBonds()); it; ++it)
      if (it->HasStereoSpecified(KxStereoCisTrans) && !AddBondStereo(**it)) return false;
    // Narrowed last, because the count is known only after both the atom and the bond loops have
    // added their entries.
    return Narrow(uint64_t{m_stereo.size()}, m_numStereo, "num stereo");
  }

  // Lends pointers without copying: input is usable only while this table lives, and options must
  // stay writable memory for as long.
  void Fill(inchi_Input& input, char* options) {
    input.atom = m_atoms.data();
    input.stereo0D = m_stereo.empty() ? nullptr : m_stereo.data();
    input.szOptions = options;
    input.num_atoms = m_numAtoms;
    input.num_stereo0D = m_numStereo;
  }

 private:
  // Translates an atom's index into its place; a raw index written to a record would be wrong as
  // soon as the indices have a gap.
  bool Place(const KxAtomBase* atom, AT_NUM& out, const char* label) const {
    return Narrow(m_place[atom->GetIdx()], out, label);
  }

  bool AddAtom(const KxAtomBase& atom, inchi_Atom& entry) {
    const unsigned z = atom.GetAtomicNum();
    if (z == 0) {
      KxWarning("Unable to create InChI from molecule '%s' with wild card atoms: "
                "KxAtomBase::GetAtomicNum() == 0.", m_mol.GetTitle());
      return false;
    }
    // MAXVAL is the length of the record's neighbour arrays, so one more neighbour would have no
    // slot.
    if (atom.GetDegree() > MAXVAL) {
      KxWarning("Unable to create InChI from molecule '%s' with >%d atom neighbors (%s)", m_mol.GetTitle(),
                MAXVAL, KxGetAtomicSymbol(z));
      return false;
    }
    // Copies at most ATOM_EL_LEN - 1 characters; the zeroed record supplies the terminator.
    std::strncpy(entry.elname, KxGetAtomicSymbol(z), ATOM_EL_LEN - 1);
    if (!Narrow(atom.GetIsotope(), entry.isotopic_mass, "isotope")) return false;
    entry.radical = INCHI_RADICAL_NONE;
    if (!Narrow(atom.GetFormalCharge(), entry.charge, "formal charge")) return false;
    // Slot 0 counts hydrogens without a stated isotope. The slots for the hydrogen isotopes stay
    // zero.
    if (!Narrow(atom.GetImplicitHCount(), entry.num_iso_H[0], "implicit H count")) return false;
    if (!Narrow(atom.GetDegree(), entry.num_bonds, "explicit degree")) return false;
    double xyz[3] = {0, 0, 0};
    m_mol.GetAtomCoords(&atom, xyz);
    entry.x = xyz[0];
    entry.y = xyz[1];
    entry.z = xyz[2];
    unsigned i = 0;
    // Each bond is met from both its ends, so it appears in two records, with the stereo sign
    // reversed in the second.
    for (KxIter<KxBondBase> b(atom.GetBonds()); b && i < MAXVAL; ++b, ++i) {
      const KxBondBase& bond = **b;
      const KxAtomBase* nbr = bond.GetNbr(&atom);
      if (!nbr) {
        KxWarning("Unable to create InChI from molecule '%s' with a bond that has one atom", m_mol.GetTitle());
        return false;
      }
      if (!Place(nbr, entry.neighbor[i], "neighbor")) return false;
      if (!Narrow(bond.GetOrder(), entry.bond_type[i], "bond order")) return false;
      // To the library 0 means no bond and 4 an alternating one: neither is a bond order here.
      if (bond.GetOrder() < 1 || bond.GetOrder() > 3) {
        KxWarning("Unable to create InChI from molecule '%s' with a bond of order %u", m_mol.GetTitle(),
                  bond.GetOrder());
        return false;
      }
      if (!Narrow(BondStereo(bond, atom), entry.bond_stereo[i], "bond stereo")) return false;
    }
    return true;
  }

  // The drawn mark of the bond as seen from atom, in the library's codes.
  static int BondStereo(const KxBondBase& bond, const KxAtomBase& atom) {
    const unsigned mark = bond.GetData<unsigned>(KxTagBondMark);
    // The library takes a positive code as the narrow end being at this atom. A wedge is thus +1
    // in the record of the atom the bond begins at and -1 in the other's.
    const int sign = bond.GetBgn() == &atom ? 1 : -1;
    if (bond.GetOrder() == 1) {
      switch (mark) {
        case KxBondMarkHash: return sign * INCHI_BOND_STEREO_SINGLE_1DOWN;
        case KxBondMarkWedge: return sign * INCHI_BOND_STEREO_SINGLE_1UP;
        case KxBondMarkWavy: return sign * INCHI_BOND_STEREO_SINGLE_1EITHER;
        default: return INCHI_BOND_STEREO_NONE;
      }
    }
    // An undefined double bond looks the same from both ends, so it carries no sign.
    if (bond.GetOrder() == 2 && mark == KxBondMarkDoubleEither) return INCHI_BOND_STEREO_DOUBLE_EITHER;
    return INCHI_BOND_STEREO_NONE;
  }

  bool AddAtomStereo(const KxAtomBase& atom) {
    // The same order serves the record and the GetStereo call below. The parity means something
    // only relative to that order, so the two must not drift apart.
    std::vector<KxAtomBase*> nbrs;
    for (KxIter<KxAtomBase> n(atom.GetAtoms()); n; ++n) nbrs.push_back(*n);
    if (nbrs.size() != 3 && nbrs.size() != 4) {
      KxWarning("InChI library can only handle Tetrahedral atom stereo with 3 or 4 neighbors");
      return false;
    }
    inchi_Stereo0D entry{};
    entry.type = INCHI_StereoType_Tetrahedral;
    if (!Place(&atom, entry.central_atom, "atom stereo index")) return false;
    // Three neighbours: the centre stands in the list for its lone pair or hydrogen. Put first,
    // it makes an odd permutation of the list with the missing neighbour last, which the
    // stored value refers to, so the parity is exchanged.
    const bool turned = nbrs.size() == 3;
    unsigned slot = 0;
    // Neighbours a, b, c become centre, a, b, c. Bringing the centre from last to first place
    // takes three swaps, an odd number.
    if (turned && !Place(&atom, entry.neighbor[slot++], "flipped atom stereo index")) return false;
    for (const KxAtomBase* n : nbrs)
      if (!Place(n, entry.neighbor[slot++], "atom stereo neighbor")) return false;
    // With four neighbours right is even; with three the same value is written as odd.
    switch (atom.GetStereo(nbrs, KxStereoTetra)) {
      case KxStereoRight: entry.parity = turned ? INCHI_PARITY_ODD : INCHI_PARITY_EVEN; break;
      case KxStereoLeft: entry.parity = turned ? INCHI_PARITY_EVEN : INCHI_PARITY_ODD; break;
      default: entry.parity = INCHI_PARITY_NONE; break;
    }
    m_stereo.push_back(entry);
    return true;
  }

  bool AddBondStereo(const KxBondBase& bond) {
    KxAtomBase* bgn = bond.GetBgn();
    KxAtomBase* end = bond.GetEnd();
    KxAtomBase* x = bgn && end ? KxGetOtherNbr(*bgn, end) : nullptr;
    KxAtomBase* y = bgn && end ? KxGetOtherNbr(*end, bgn) : nullptr;
    // An end without a second neighbour has nothing to be cis or trans to, so the bond gets no
    // entry and the build goes on.
    if (!x || !y) return true;
    inchi_Stereo0D entry{};
    // The library expects the chain x, bgn, end, y; GetStereo is asked about the same outer pair x
    // and y.
    if (!Place(x, entry.neighbor[0], "stereo neighbor 1") || !Place(bgn, entry.neighbor[1], "stereo neighbor 2") ||
        !Place(end, entry.neighbor[2], "stereo neighbor 3") || !Place(y, entry.neighbor[3], "stereo neighbor 4"))
      return false;
    entry.central_atom = NO_ATOM;
    entry.type = INCHI_StereoType_DoubleBond;
    switch (bond.GetStereo({x, y}, KxStereoCisTrans)) {
      case KxStereoCis: entry.parity = INCHI_PARITY_ODD; break;
      case KxStereoTrans: entry.parity = INCHI_PARITY_EVEN; break;
      default: entry.parity = INCHI_PARITY_UNKNOWN; break;
    }
    m_stereo.push_back(entry);
    return true;
  }

  const KxMolBase& m_mol;
  std::vector<unsigned> m_place;  // by atom index
  std::vector<inchi_Atom> m_atoms;
  std::vector<inchi_Stereo0D> m_stereo;
  AT_NUM m_numAtoms = 0;
  AT_NUM m_numStereo = 0;
};

// The library reads options with "-" on this platform and silently skips those with "/".
std::string LibraryOptionText(const KxInChIOptions& options) {
  // The text " /DoNotAddH /W60" becomes " -DoNotAddH -W60".
  std::string text = KxMakeInChIOptionText(options);
  for (char& c : text)
    if (c == '/') c = '-';
  return text;
}

// Under the library lock: the InChI, or its key, of the prepared table.
std::string RunLibrary(InputTable& table, const KxInChIOptions& options) {
  // A named string, since the library takes a writable pointer that must last through GetINCHI.
  std::string optionText = LibraryOptionText(options);
  inchi_Input input{};
  table.Fill(input, &optionText[0]);
  inchi_Output output{};
  std::string result;
  // Declared before freeOutput, so it is released after it: FreeINCHI still runs under the lock.
  std::lock_guard<std::mutex> hold(KxInChILibraryMutex());
  // The library's output is freed however this ends: copying it out or a warning can run out
  // of memory.
  struct FreeOutput {
    inchi_Output& output;
    ~FreeOutput() { FreeINCHI(&output); }
  } freeOutput{output};
  const int code = GetINCHI(&input, &output);
  // The code only chooses how loudly the message is reported. Whether there is a result depends on
  // szInChI alone.
  if (code != inchi_Ret_OKAY && output.szMessage && *output.szMessage) {
    if (code == inchi_Ret_WARNING)
      KxDebug("%s", output.szMessage);
    else
      KxWarning("%s", output.szMessage);
  }
  if (output.szInChI && *output.szInChI) {
    if (!options.ProduceKey) {
      result = output.szInChI;
    } else {
      // A key has 14 + 1 + 10 + 1 + 1 = 27 characters, and the terminator makes 28. The two zero
      // arguments below ask for no extra hash text.
      char key[28] = {}, extra1[65] = {}, extra2[65] = {};
      const int keyCode = GetINCHIKeyFromINCHI(output.szInChI, 0, 0, key, extra1, extra2);
      if (keyCode == INCHIKEY_OK)
        result = key;
      else
        KxWarning("KxCreateInChI: No InChIKey generated from '%s' (code %d)", output.szInChI, keyCode);
    }
  } else {
    KxWarning("KxCreateInChI: No InChI string generated!");
  }
  return result;
}

}  // namespace

std::string KxCreateInChI(const KxMolBase& mol, const KxInChIOptions& options) {
  // The copy only matters where hydrogens must be added; elsewhere the table reads the same.
  std::unique_ptr<KxMolBase> copy;
  if (NeedsExplicitHydrogens(mol)) {
    copy.reset(mol.CreateCopy());
    // Collected first, because adding hydrogens changes the atom list that the iterator walks.
    std::vector<KxAtomBase*> centres;
    for (KxIter<KxAtomBase> it(copy->GetAtoms()); it; ++it)
      if (it->GetImplicitHCount() != 0 && it->HasStereoSpecified(KxStereoTetra)) centres.push_back(*it);
    for (KxAtomBase* centre : centres) KxAddExplicitHydrogensToAtom(*copy, *centre);
  }
  // The table refers to the copy, which is declared earlier and so is destroyed later.
  InputTable table(copy ? *copy : mol);
  if (!table.Build()) return std::string();
  return RunLibrary(table, options);
}

std::string KxCreateInChI(const KxMolBase& mol, const std::unique_ptr<KxInChIOptions>& options) {
  if (!options) {
    KxWarning("KxCreateInChI: no options given");
    return std::string();
  }
  return KxCreateInChI(mol, *options);
}

std::string KxCreateInChIKey(const KxMolBase& mol, const std::unique_ptr<KxInChIOptions>& options) {
  if (!options) {
    KxWarning("KxCreateInChI: no options given");
    return std::string();
  }
  // A copy, so the caller's options keep their own ProduceKey.
  KxInChIOptions keyOptions = *options;
  keyOptions.ProduceKey = true;
  return KxCreateInChI(mol, keyOptions);
}

}  // namespace KxChem
