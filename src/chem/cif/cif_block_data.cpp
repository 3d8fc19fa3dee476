/*
 * Keeps CIF block text on an object through the general tag-data functions, with one tag serving
 * as both container name and pair name. Setting, reading, testing and clearing must all use that
 * tag to reach the same text.
 */
#include "chem/cif/cif_block_data.h"

#include <utility>

namespace KxChem {

std::string KxGetCIFBlockData(const KxBase& obj) { return KxCIFBlockDataText(obj); }

const std::string& KxCIFBlockDataText(const KxBase& obj) {
  // The reference points into the object's own data, so take a copy before changing that data.
  return KxGetTagDataPair(obj, KxGetCIFBlockDataTag(), KxGetCIFBlockDataTag());
}

bool KxSetCIFBlockData(KxBase& obj, const std::string& text) {
  return KxSetTagDataPair(obj, KxGetCIFBlockDataTag(), text, KxGetCIFBlockDataTag());
}

bool KxSetCIFBlockData(KxBase& obj, std::string&& text) {
  return KxSetTagDataPair(obj, KxGetCIFBlockDataTag(), std::move(text), KxGetCIFBlockDataTag());
}

bool KxAppendCIFBlockData(KxBase& obj, const std::string& text) {
  if (!KxHasCIFBlockData(obj)) return KxSetCIFBlockData(obj, text);
  // The old text is copied and joined before the set replaces it.
  return KxSetCIFBlockData(obj, KxGetCIFBlockData(obj) + text);
}

bool KxAppendCIFBlockData(KxBase& obj, std::string&& text) {
  if (!KxHasCIFBlockData(obj)) return KxSetCIFBlockData(obj, std::move(text));
  // With old text present the new text is copied into the joined string; it is moved only in the
  // branch above.
  return KxSetCIFBlockData(obj, KxGetCIFBlockData(obj) + text);
}

bool KxHasCIFBlockData(const KxBase& obj) { return KxHasTagDataPairs(obj, KxGetCIFBlockDataTag()); }

KxIterBase<KxBaseData>* KxGetCIFBlockDataPairs(const KxBase& obj) {
  return KxGetTagDataIter(obj, KxGetCIFBlockDataTag());
}

bool KxClearCIFBlockData(KxBase& obj) { return KxDeleteTagDataPairs(obj, KxGetCIFBlockDataTag()); }

bool KxCopyCIFBlockData(KxBase& to, const KxBase& from) {
  return KxCopyTagDataPairs(to, from, KxGetCIFBlockDataTag());
}

}  // namespace KxChem
