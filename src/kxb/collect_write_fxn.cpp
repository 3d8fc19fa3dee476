// The collect writers, and their instances: each object type that KXB writes as a container
// has its line at the end of this file.
#include "kxb/collect_write_fxn.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>

#include "chem/model/mcmol_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/query_mol.h"
#include "kxb/mol_write_survey.h"
#include "kxb/payload_streams.h"
#include "kxb/whole_record_write.h"
#include "platform/buffer_compression.h"
#include "platform/memory_stream.h"
#include "system/annotation.h"
#include "system/container.h"

namespace KxSystem {

template <class T>
KxCollectWriteFxn<T>::KxCollectWriteFxn(bool compress, std::string method, std::string tag)
    : m_compress(compress), m_method(std::move(method)), m_tag(std::move(tag)) {}

// Each sub-writer is cloned, since the destructor deletes them and two owners of one pointer would
// delete it twice.
template <class T>
KxCollectWriteFxn<T>::KxCollectWriteFxn(const KxCollectWriteFxn& other)
    : KxWriteFxn<T>(other), m_compress(other.m_compress), m_method(other.m_method), m_tag(other.m_tag) {
  m_writers.reserve(other.m_writers.size());
  for (const KxWriteFxnBase* w : other.m_writers) m_writers.push_back(w->CreateCopy());
}

template <class T>
KxCollectWriteFxn<T>::~KxCollectWriteFxn() {
  for (KxWriteFxnBase* w : m_writers) delete w;
}

// The caller keeps its writer; only the clone is adopted.
template <class T>
bool KxCollectWriteFxn<T>::AddWriter(const KxWriteFxnBase& writer) {
  return AdoptWriter(std::unique_ptr<KxWriteFxnBase>(writer.CreateCopy()));
}

template <class T>
bool KxCollectWriteFxn<T>::AdoptWriter(std::unique_ptr<KxWriteFxnBase> writer) {
  // Makes room while the unique_ptr still owns the writer. The push_back after release then needs
  // no allocation, which could throw and leave the writer without an owner. An empty list asks for
  // room for 4, a full one of 4 for 12.
  if (m_writers.size() == m_writers.capacity()) m_writers.reserve(2 * m_writers.size() + 4);
  m_writers.push_back(writer.release());
  return true;
}

// Sub-writers write into a memory buffer and not to the output, so one that fails halfway leaves
// no partial container behind.
template <class T>
bool KxCollectWriteFxn<T>::Write(KxPlatform::kxostream& out, const T& object, const KxBinaryIOHandler& handler) const {
  // A molecule's sub-writers share one survey of what its atoms hold.
  std::optional<KxMolWriteSurveyScope> survey;
  // Lives until the function returns and so covers every sub-writer's call. For the other object
  // types the optional stays empty.
  if constexpr (std::is_same_v<T, KxChem::KxMolBase>) survey.emplace(object);
  KxKXBOutputLoan records;
  for (const KxWriteFxnBase* w : m_writers)
    if (!w->WriteObject(records.stream(), &object, handler)) return false;
  // Tested before compression, because compressing zero bytes can still give a non-empty result,
  // and an empty container would then be written.
  if (records.size() == 0) return true;
  if (!m_compress) return KxWriteWholeKXBRecord(out, m_tag.c_str(), records);
  const std::string& payload = records.bytes();
  std::string packed;
  // The sub-records are packed as one block, so their tags and lengths can be read only after the
  // whole payload is unpacked.
  if (!KxPlatform::KxCompressData(packed, payload.data(), payload.size(), m_method.c_str())) return false;
  return KxWriteWholeKXBRecord(out, m_tag.c_str(), packed);
}

template class KxCollectWriteFxn<KxBase>;
template class KxCollectWriteFxn<KxContainer>;
template class KxCollectWriteFxn<KxHeader>;
template class KxCollectWriteFxn<KxChem::KxMolBase>;
template class KxCollectWriteFxn<KxChem::KxMCMolBase>;
template class KxCollectWriteFxn<KxChem::KxQMolBase>;
template class KxCollectWriteFxn<KxAnnotation>;

}  // namespace KxSystem
