/*
 * Builds four-column PDB names, for an atom from its element symbol and for hydrogens from the
 * name of their heavy atom. The molecule-wide and the single-atom call both end in
 * KxNameResidueHydrogensAlt and differ in the count they hand it: hydrogens found in the molecule,
 * or the total hydrogen count. There each hydrogen first receives the residue record and then its
 * name, so the heavy atom needs its own name and record beforehand.
 */
#include "chem/perception/hydrogen_naming.h"

#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "platform/temp_array.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace KxChem {

namespace {

// Compared with what KxGetResidueIndex returns, so these must stay in step with its numbering.
constexpr unsigned kResidueFOR = 75;
constexpr unsigned kResidueHOH = 113;
constexpr unsigned kResiduePRO = 15;

char IsotopeLetter(const KxAtomBase& h) {
  switch (h.GetIsotope()) {
    case 2: return 'D';
    case 3: return 'T';
    default: return 'H';
  }
}

}  // namespace

void KxAtomNameFromElement(const KxAtomBase& atom, char name[5], unsigned number) {
  const char* symbol = KxGetAtomicSymbol(atom.GetAtomicNum());
  if (!symbol || !symbol[0]) {
    std::memcpy(name, " UNK", 5);
    return;
  }
  if (number == 0) number = atom.GetIdx() + 1;
  char field[16];
  if (!symbol[1]) {
    std::snprintf(field, sizeof(field), "%-3u", number);
    // A third digit leaves no room for the leading blank, so the symbol moves to the first column.
    // Longer numbers are cut: 1234 gives "C123".
    if (field[2] != ' ') {
      name[0] = symbol[0];
      std::memcpy(name + 1, field, 3);
    } else {
      name[0] = ' ';
      name[1] = symbol[0];
      std::memcpy(name + 2, field, 2);
    }
  } else {
    std::snprintf(field, sizeof(field), "%-2u", number);
    name[0] = symbol[0];
    name[1] = static_cast<char>(std::toupper(static_cast<unsigned char>(symbol[1])));
    std::memcpy(name + 2, field, 2);
  }
  name[4] = '\0';
}

void KxNameResidueHydrogensAlt(KxAtomBase& heavy, unsigned count) {
  const KxResidue heavyResidue = KxAtomGetResidue(heavy);
  const unsigned residueIndex = KxGetResidueIndex(heavyResidue);
  const char* heavyName = heavy.GetName();
  const size_t heavyLen = heavyName ? std::strlen(heavyName) : 0;

  // Shared by all hydrogens of the atom: columns 2 and 3 are filled here from the heavy name, and
  // the loop adds the isotope letter and the digit. A heavy name shorter than four characters
  // leaves them blank.
  char buffer[5] = {' ', ' ', ' ', ' ', '\0'};
  if (heavyLen >= 4) {
    // This name has no letter after the element to pass on, so a mark takes its place.
    if (std::strcmp(heavyName, " C  ") == 0) {
      buffer[2] = residueIndex == kResidueFOR ? '1' : '\'';
    } else {
      buffer[2] = heavyName[2];
      buffer[3] = heavyName[3];
    }
  }
  unsigned counter = 1;

  for (KxSystem::KxIter<KxAtomBase> it(heavy.GetAtoms()); it; ++it) {
    KxAtomBase& h = **it;
    if (h.GetAtomicNum() != 1) continue;

    const KxResidue& own = KxAtomGetResidue(h);
    KxResidue record = heavyResidue;
    // An occupancy of 1 and a B factor of 0 count as not set, and the heavy atom's values then
    // stand. The serial number is the hydrogen's own in each case.
    if (own.GetOccupancy() != 1.0f) record.SetOccupancy(own.GetOccupancy());
    if (own.GetBFactor() != 0.0f) record.SetBFactor(own.GetBFactor());
    record.SetSerialNumber(own.GetSerialNumber());
    KxAtomSetResidue(h, record);

    // Names in such a residue do not follow the heavy atom: the current one is kept, cut to four
    // characters, or made from the element. The counter does not advance.
    if (KxGetResidueIndex(record) == KxResidueIndexUNL) {
      const char* current = h.GetName();
      char kept[5];
      if (current && current[0]) {
        std::strncpy(kept, current, 4);
        kept[4] = '\0';
      } else {
        KxAtomNameFromElement(h, kept, 0);
      }
      h.SetName(kept);
      continue;
    }

    buffer[0] = ' ';
    int isotopeAt = 1;
    int digitAt = residueIndex == kResidueHOH ? 2 : 3;
    if (count >= 2) {
      // A pair is numbered 2 and 3, as in " HB2" and " HB3", but 1 and 2 in water and on nitrogen
      // outside proline.
      const unsigned offset =
          (count == 2 && residueIndex != kResidueHOH &&
           (!heavy.IsNitrogen() || residueIndex == kResiduePRO)) ? 1 : 0;
      // A full last column leaves no place for the digit, so the two characters move left and the
      // isotope letter takes column 0: " CG1" gives "HG12".
      if (heavyLen == 4 && heavyName[3] != ' ') {
        buffer[1] = heavyName[2];
        buffer[2] = heavyName[3];
        isotopeAt = 0;
      }
      if (heavyLen > 2 && heavyName[1] == 'N' && heavyName[2] == ' ') digitAt = 2;
      const unsigned digit = '0' + counter + offset;
      if (digit > '9') {
        KxSystem::KxWarning("Can't create PDB name when there are more than 9 hydrogens on an atom.");
        return;
      }
      buffer[digitAt] = static_cast<char>(digit);
      ++counter;
    }
    buffer[isotopeAt] = IsotopeLetter(h);
    h.SetName(buffer);
  }
}

// Works in two passes because the number of hydrogens on a heavy atom decides the digits and must
// be known before the first one is named.
void KxPDBNameHydrogens(KxMolBase& mol) {
  const unsigned maxIdx = mol.GetMaxAtomIdx();
  KxPlatform::KxTempArray scratch(size_t(maxIdx) * sizeof(unsigned));
  unsigned* counts = static_cast<unsigned*>(scratch.data());
  std::memset(counts, 0, size_t(maxIdx) * sizeof(unsigned));
  bool any = false;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    if ((*it)->GetAtomicNum() != 1) continue;
    KxAtomBase* nbr = KxGetFirstNbr(**it);
    if (!nbr || nbr->GetAtomicNum() == 1 || nbr->GetIdx() >= maxIdx) continue;
    ++counts[nbr->GetIdx()];
    any = true;
  }
  if (!any) return;
  for (KxSystem::KxIter<KxAtomBase> it(mol.GetAtoms()); it; ++it) {
    const unsigned idx = (*it)->GetIdx();
    if (idx < maxIdx && counts[idx] > 0) KxNameResidueHydrogensAlt(**it, counts[idx]);
  }
}

void KxPDBNameAtomHydrogens(KxAtomBase& atom) {
  if (atom.GetAtomicNum() == 1) return;
  const unsigned n = atom.GetTotalHCount();
  if (n > 0) KxNameResidueHydrogensAlt(atom, n);
}

}  // namespace KxChem
