// Named text values (SD items, PDB header records, CIF block items) kept as generic data.
#pragma once

#include <string>

#include "system/base.h"
#include "system/iter_base.h"

namespace KxChem {

using KxSystem::KxBase;
using KxSystem::KxBaseData;
using KxSystem::KxIterBase;

// A bag of text values keyed by tag id, stored on its owner under a container tag; several
// bags may sit under one container tag and are read in order as one sequence of pairs.
class KxTagData : public KxBase {
  KX_CLASS_IDENTITY(KxTagData, KxBase, "KxChem::KxTagData")
 public:
  KxTagData() = default;
  KxTagData(const KxTagData& other) = default;
  KxTagData& operator=(const KxTagData& other) = default;
  ~KxTagData() override = default;
  KxBase* CreateCopy() const override { return new KxTagData(*this); }
};

// One pair as the pair iterators hand it out: the name of the tag and the text.
struct KxSDDataPair {
  std::string name;
  std::string value;
};

// Container tags, looked up once.
unsigned KxGetSDDataTag();
unsigned KxGetPDBDataTag();
unsigned KxGetCIFBlockDataTag();

// Generic operations on the container under containerTag; names are tag ids.
bool KxAddTagDataPair(KxBase& obj, unsigned nameTag, const std::string& value, unsigned containerTag);
const std::string& KxGetTagDataPair(const KxBase& obj, unsigned nameTag, unsigned containerTag);
bool KxSetTagDataPair(KxBase& obj, unsigned nameTag, const std::string& value, unsigned containerTag);
// The same with the text moved into place: a large value (a whole CIF block) is not copied.
bool KxSetTagDataPair(KxBase& obj, unsigned nameTag, std::string&& value, unsigned containerTag);
bool KxDeleteTagDataPair(KxBase& obj, unsigned nameTag, unsigned containerTag);
bool KxDeleteTagDataPairs(KxBase& obj, unsigned containerTag);
bool KxCopyTagDataPairs(KxBase& dst, const KxBase& src, unsigned containerTag);
KxTagData* KxGetTagData(const KxBase& obj, unsigned containerTag);
// Live iterator over the entries of every bag of the container; the caller owns it.
KxIterBase<KxBaseData>* KxGetTagDataIter(const KxBase& obj, unsigned containerTag);
// Iterator over copies of the pairs taken now; later changes are not seen. Caller owns it.
KxIterBase<KxSDDataPair>* KxGetTagDataPairs(const KxBase& obj, unsigned containerTag);
bool KxHasTagDataPairs(const KxBase& obj, unsigned containerTag);
bool KxHasTagDataPair(const KxBase& obj, unsigned nameTag, unsigned containerTag);
// Replaces every bag of the container by one holding all their pairs in order.
bool KxMergeTagData(KxBase& obj, unsigned containerTag);

// SD data items.
bool KxAddSDData(KxBase& obj, const std::string& name, const std::string& value);
bool KxSetSDData(KxBase& obj, const std::string& name, const std::string& value);
bool KxClearSDData(KxBase& obj);
KxIterBase<KxBaseData>* KxGetSDDataIter(const KxBase& obj);
KxIterBase<KxSDDataPair>* KxGetSDDataPairs(const KxBase& obj);
bool KxHasSDData(const KxBase& obj);

// PDB header records carried through to output (record name and text).
bool KxAddPDBData(KxBase& obj, const std::string& record, const std::string& text);
bool KxClearPDBData(KxBase& obj);
bool KxCopyPDBData(KxBase& dst, const KxBase& src);
KxIterBase<KxBaseData>* KxGetPDBDataIter(const KxBase& obj);
KxIterBase<KxSDDataPair>* KxGetPDBDataPairs(const KxBase& obj);
bool KxHasPDBData(const KxBase& obj);

}  // namespace KxChem
