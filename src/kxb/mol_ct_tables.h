// The element rules of the connection-table atom text: when an atom may be written without
// brackets, and how many implicit hydrogens the reader gives such an atom.
#pragma once

#include <cstddef>

namespace KxSystem {

// An element written without brackets when its valence (explicit valence plus implicit
// hydrogens) and total hydrogen count (implicit plus explicit) match: a listed valence with at
// most its hydrogen count (kAnyH for any), for an aromatic atom the aromatic limit instead; or a
// valence of hFreeFrom or more with no hydrogens at all.
struct KxCTOrganicForm {
  static constexpr unsigned char kAnyH = 255;
  static constexpr unsigned char kNever = 255;
  unsigned char atomicNum;
  bool always;
  unsigned char valence[3];  // 0: unused slot
  unsigned char maxH[3];
  unsigned char aromaticMaxH[3];
  unsigned char hFreeFrom;
};

// The valence the reader fills an atom without brackets up to with implicit hydrogens: the
// aromatic target for aromatic atoms when set, else the first step not below the sum of the
// atom's bond orders, else the last step. Elements without a row get no hydrogens.
struct KxCTValenceSteps {
  static constexpr signed char kNoAromaticTarget = -1;
  unsigned char atomicNum;
  signed char aromaticTarget;
  unsigned char steps[3];  // ascending; 0 ends the list
};

// The row of an element, null when it has none.
const KxCTOrganicForm* KxFindCTOrganicForm(unsigned atomicNum);
const KxCTValenceSteps* KxFindCTValenceSteps(unsigned atomicNum);

// Whether an atom of the element may be written without brackets. totalH() gives the atom's
// total hydrogen count; it is asked only when the element's rule limits the hydrogens, since
// counting them walks the atom's neighbours.
template <class TotalH>
bool KxCTOrganicAllowed(unsigned atomicNum, bool aromatic, unsigned valence, TotalH totalH) {
  const KxCTOrganicForm* row = KxFindCTOrganicForm(atomicNum);
  if (!row) return false;
  if (row->always) return true;
  for (size_t i = 0; i < sizeof row->valence && row->valence[i] != 0; ++i) {
    if (row->valence[i] != valence) continue;
    const unsigned limit = aromatic ? row->aromaticMaxH[i] : row->maxH[i];
    return limit == KxCTOrganicForm::kAnyH || totalH() <= limit;
  }
  return row->hFreeFrom != KxCTOrganicForm::kNever && valence >= row->hFreeFrom && totalH() == 0;
}

// The implicit hydrogens the reader gives an atom without brackets whose bond orders sum to
// orderSum.
unsigned KxCTImplicitHydrogens(unsigned atomicNum, bool aromatic, unsigned orderSum);

}  // namespace KxSystem
