// Test helpers for the molecule records that carry values onto existing atoms and bonds (title,
// coordinates, attribute arrays, residues, per-atom data): a record written by its writer, read
// back by its reader through the handler's record framing or as a bare payload, and molecules
// with the same atoms and bonds as another but none of its values.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/default_mol.h"
#include "chem/model/model_test_util.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "kxb/binary_io_handler.h"
#include "kxb/record_dispatch.h"
#include "platform/memory_stream.h"
#include "system/iter_handle.h"

namespace KxSystem {
namespace mol_records_test {

using KxChem::KxAtomBase;
using KxChem::KxBondBase;
using KxChem::KxDefaultMol;
using KxChem::KxMolBase;

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

template <class T>
std::string ValueBytes(T value, bool reversed = false) {
  std::string s(sizeof value, '\0');
  std::memcpy(&s[0], &value, sizeof value);
  if (reversed) s.assign(s.rbegin(), s.rend());
  return s;
}

inline std::string Captured(const std::function<void()>& f) {
  testing::internal::CaptureStderr();
  f();
  return testing::internal::GetCapturedStderr();
}

// The model's own helpers, which the molecule types find by argument lookup anyway.
using KxChem::Atoms;
using KxChem::Bonds;

inline std::unique_ptr<KxDefaultMol> FromSmiles(const std::string& smiles) {
  auto mol = std::make_unique<KxDefaultMol>();
  KxChem::KxParseSmilesOptions options;
  options.Quiet = true;
  EXPECT_TRUE(KxChem::KxParseSmiles(*mol, smiles, options)) << smiles;
  return mol;
}

// The same elements and bonds in the same order, and nothing else: what the connection table
// rebuilds before the value records are read onto it, dimension 3 included.
inline std::unique_ptr<KxDefaultMol> Skeleton(const KxMolBase& mol) {
  auto copy = std::make_unique<KxDefaultMol>();
  copy->SetDimension(3);
  std::vector<KxAtomBase*> byIdx(mol.GetMaxAtomIdx(), nullptr);
  for (KxIter<KxAtomBase> a(mol.GetAtoms()); a; ++a) byIdx[a->GetIdx()] = copy->NewAtom(a->GetAtomicNum());
  for (KxIter<KxBondBase> b(mol.GetBonds()); b; ++b)
    copy->NewBond(byIdx[b->GetBgn()->GetIdx()], byIdx[b->GetEnd()->GetIdx()], b->GetOrder());
  return copy;
}

// What the writer writes for the molecule, with an empty handler unless given one; ok receives
// its result.
inline std::string Written(const KxWriteFxnBase& writer, const KxMolBase& mol, bool* ok = nullptr,
                           const KxBinaryIOHandler& handler = KxBinaryIOHandler()) {
  KxPlatform::kxosstream out;
  const bool result = writer.WriteObject(out, &mol, handler);
  if (ok) *ok = result;
  return out.str();
}

// Reads whole records onto the molecule through a handler holding the given readers, until the
// bytes end or a record fails; that record's status.
template <class... Readers>
KXBReturn ReadRecords(const std::string& bytes, KxMolBase& mol, const Readers&... readers) {
  KxBinaryIOHandler handler;
  (handler.AddReader(readers), ...);
  KxPlatform::kxisstream in;
  if (bytes.empty()) return KXBSuccess;
  in.open(bytes.data(), bytes.size(), false);
  KXBReturn status = KXBSuccess;
  while (status == KXBSuccess && in.peek() >= 0) status = KxBinaryReadRecord<KxMolBase>(in, mol, handler);
  return status;
}

// The reader's body on a bare payload, with the length the record would claim (the payload's
// own size unless given); left receives the bytes the body did not consume.
inline KXBReturn ReadPayload(const KxReadFxnBase& reader, const std::string& payload, KxMolBase& mol,
                             size_t length = std::string::npos, size_t* left = nullptr) {
  const KxBinaryIOHandler handler;
  KxPlatform::kxisstream in;
  if (!payload.empty()) in.open(payload.data(), payload.size(), false);
  const KXBReturn status = reader.ReadRecord(in, &mol, length == std::string::npos ? payload.size() : length, handler);
  if (left) {
    size_t n = 0;
    while (in.get() >= 0) ++n;
    *left = n;
  }
  return status;
}

}  // namespace mol_records_test
}  // namespace KxSystem
