// Test helpers for the multi-conformer records: a small rotor offset molecule built by hand in
// any storage type, and one functor's record written to or read from bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/model/conf_base.h"
#include "chem/model/mcmol_base.h"
#include "chem/model/mol_factory.h"
#include "kxb/binary_io_handler.h"
#include "kxb/conf_torsion.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "kxb/record_functors.h"
#include "kxb/rotor_offset_tags.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {
namespace kxb_test {

// Chain 0-1-2-3 with 4 on atom 2 and 5 on atom 0; bond 1 (atoms 1 and 2) is a rotor turning 2,
// 3 and 4, anchored at 1. refs reference conformers as floats, conformer k being the base
// geometry shifted by k in x. One conformer per entry of offsets, carrying it as its
// "KxConfTorsion" (its coordinates are the reference's, not rebuilt: writers do not look).
inline std::unique_ptr<KxChem::KxMCMolBase> KxRotorTestMol(unsigned storageType, unsigned refs,
                                                           const std::vector<KxConfTorsion>& offsets) {
  std::unique_ptr<KxChem::KxMCMolBase> mol(KxChem::KxCreateMCMol(storageType));
  std::vector<KxChem::KxAtomBase*> a;
  for (unsigned i = 0; i < 6; ++i) a.push_back(mol->NewAtom(i < 4 ? 6 : 8));
  mol->NewBond(a[0], a[1], 1);
  KxChem::KxBondBase* rotor = mol->NewBond(a[1], a[2], 1);
  mol->NewBond(a[2], a[3], 1);
  mol->NewBond(a[2], a[4], 1);
  mol->NewBond(a[0], a[5], 1);
  rotor->SetData<std::pair<unsigned, unsigned>>(KxGetRotorTag(), {1, 2});
  const double base[18] = {0, 0, 0, 1.5, 0, 0, 2.1, 1.3, 0.2, 3.5, 1.4, 0.9, 1.6, 2.2, -0.8, -0.5, -0.9, 0.4};
  std::vector<float> cart;
  for (unsigned k = 0; k < refs; ++k)
    for (unsigned i = 0; i < 18; ++i) cart.push_back(float(base[i] + (i % 3 == 0 ? k : 0)));
  if (refs) mol->AddData<float>(KxGetRotorCartTag(), cart.data(), unsigned(cart.size()));
  mol->DeleteConfs();
  for (const KxConfTorsion& t : offsets) {
    double xyz[18];
    for (unsigned i = 0; i < 18; ++i) xyz[i] = base[i] + (i % 3 == 0 ? t.reference : 0);
    KxChem::KxConfBase* conf = mol->NewConf(xyz);
    conf->SetData<KxConfTorsion>(KxGetConfTorsionTag(), t);
  }
  return mol;
}

// What a writer functor writes for the object, and its result.
template <class T>
std::pair<bool, std::string> KxWrittenBy(const KxWriteFxn<T>& writer, const T& object,
                                        const KxBinaryIOHandler& handler) {
  KxPlatform::kxosstream out;
  const bool ok = writer.Write(out, object, handler);
  return {ok, out.str()};
}

// The name of the one record in bytes.
inline std::string KxRecordName(const std::string& bytes) {
  KxPlatform::kxisstream in;
  in.open(bytes);
  char name[kKXBTagNameSize];
  return KXBReadTag(in, name) ? std::string(name) : std::string();
}

// Hands the payload of the one record in bytes to the reader and gives its status.
template <class T>
unsigned KxReadWith(const KxReadFxn<T>& reader, const std::string& bytes, T& object,
                    const KxBinaryIOHandler& handler) {
  KxPlatform::kxisstream in;
  in.open(bytes);
  char name[kKXBTagNameSize];
  EXPECT_TRUE(KXBReadTag(in, name));
  EXPECT_STREQ(name, reader.GetTag());
  const std::uint64_t length = KXBReadDataLength(in, ~0ull);
  return reader.Read(in, object, length, handler);
}

// The names of the records nested in a plain container.
inline std::vector<std::string> KxNestedRecordNames(const std::string& container) {
  KxPlatform::kxisstream in;
  in.open(container);
  char name[kKXBTagNameSize];
  KXBReadTag(in, name);
  KXBReadDataLength(in, ~0ull);
  std::vector<std::string> names;
  while (in.peek() >= 0 && KXBReadTag(in, name)) {
    names.push_back(name);
    std::string skip(KXBReadDataLength(in, ~0ull), '\0');
    in.read(&skip[0], skip.size());
  }
  return names;
}

inline std::string KxCapturedWarnings(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

}  // namespace kxb_test
}  // namespace KxSystem
