// The CIF data block text kept on a molecule or conformer: one pair named "CIFBlockTagData"
// in the tag-data container of the same name.
#pragma once

#include <string>

#include "system/tag_data.h"

namespace KxChem {

// A copy of the stored text; empty when there is none.
std::string KxGetCIFBlockData(const KxBase& obj);
// The stored text itself, good until the object's CIF data change; empty when there is none.
const std::string& KxCIFBlockDataText(const KxBase& obj);
// Stores the text in place of the old one; the second form moves it there.
bool KxSetCIFBlockData(KxBase& obj, const std::string& text);
bool KxSetCIFBlockData(KxBase& obj, std::string&& text);
// Stores the old text with the text appended; the second form moves the text in when there is
// no old text.
bool KxAppendCIFBlockData(KxBase& obj, const std::string& text);
bool KxAppendCIFBlockData(KxBase& obj, std::string&& text);
bool KxHasCIFBlockData(const KxBase& obj);
// Every pair of every container, live; the caller owns the iterator.
KxIterBase<KxBaseData>* KxGetCIFBlockDataPairs(const KxBase& obj);
// Deletes every container; true when one was removed.
bool KxClearCIFBlockData(KxBase& obj);
// Appends the pairs of from to the container of to; false when both are one object, true when
// from has none.
bool KxCopyCIFBlockData(KxBase& to, const KxBase& from);

}  // namespace KxChem
