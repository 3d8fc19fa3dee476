// Fuzz target: bytes read as one record by each reader of the table below (an expression
// tree, a query molecule's expressions, a bit vector, a screen, a molecule's primary screen).
// What a record read is written again, and the bytes written must read back to an object that
// writes the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "chem/model/default_mol.h"
#include "chem/model/query_mol.h"
#include "chem/notation/smarts/smarts_parser.h"
#include "chem/search/screen.h"
#include "chem/search/screens/screen_type_registry.h"
#include "kxb/expr_records.h"
#include "kxb/mol_base_test_handler.h"
#include "kxb/qmol_expr_records.h"
#include "kxb/record_dispatch.h"
#include "kxb/screen_records.h"
#include "platform/memory_stream.h"
#include "system/bit_vector.h"
#include "system/iter_handle.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

const KxBinaryIOHandler& Handler() { return kxb_test::KxMolRecordTestHandler(); }

[[noreturn]] void Fail(const char* reader, const char* what) {
  std::fprintf(stderr, "%s: %s\n", reader, what);
  std::abort();
}

// A reader of the table: one record of the input into a fresh object, which it writes into
// written; true when the record was read.
using KxRecordReader = bool (*)(KxPlatform::kxistream& in, std::string& written);

bool ReadWritten(const std::string& bytes, KxRecordReader read, std::string& written) {
  KxPlatform::kxisstream in;
  if (!bytes.empty()) in.open(bytes.data(), bytes.size(), false);
  written.clear();
  return read(in, written);
}

// Reads bytes, writes what was read, then reads and writes that again: both writes must agree.
void RoundTrip(const char* name, const std::string& bytes, KxRecordReader read) {
  std::string first;
  if (!ReadWritten(bytes, read, first) || first.empty()) return;
  std::string second;
  if (!ReadWritten(first, read, second)) Fail(name, "bytes written do not read");
  if (second != first) Fail(name, "bytes written read back as another object");
}

template <class T>
std::string WriteObject(const T& object) {
  KxPlatform::kxosstream out;
  if (!KxWriteKXBObject<T>(out, object, Handler())) return "";
  return out.str();
}

bool ReadExpr(KxPlatform::kxistream& in, std::string& written) {
  KxChem::KxExprBase* read = nullptr;
  const KXBReturn status = KxBinaryReadRecord<KxChem::KxExprBase*>(in, read, Handler());
  const std::unique_ptr<KxChem::KxExprBase> expr(read);
  if (status != KXBSuccess || !expr) return false;
  written = WriteObject<KxChem::KxExprBase>(*expr);
  // Every tree a record builds has a stored form.
  if (written.empty()) Fail("expression", "a tree read does not write");
  return true;
}

// A query of three atoms and two bonds whose expressions the record replaces.
std::unique_ptr<KxChem::KxDefaultQMol> SmallQuery() {
  auto query = std::make_unique<KxChem::KxDefaultQMol>();
  KxChem::KxParseSmarts(*query, "C=CN", 0);
  return query;
}

bool ReadQueryExprs(KxPlatform::kxistream& in, std::string& written) {
  auto query = SmallQuery();
  if (KxBinaryReadRecord<KxChem::KxQMolBase>(in, *query, Handler()) != KXBSuccess) return false;
  // A record that builds no expression for an atom leaves it without one: nothing to write.
  for (KxIter<KxChem::KxQAtomBase> a(query->GetQAtoms()); a; ++a)
    if (!a->GetExpr()) return false;
  for (KxIter<KxChem::KxQBondBase> b(query->GetQBonds()); b; ++b)
    if (!b->GetExpr()) return false;
  KxPlatform::kxosstream out;
  if (!KxQMolExprWriteFxn().Write(out, *query, Handler())) Fail("query expressions", "a query read does not write");
  written = out.str();
  return true;
}

template <class T>
bool ReadValue(KxPlatform::kxistream& in, std::string& written) {
  T value;
  if (KxBinaryReadRecord<T>(in, value, Handler()) != KXBSuccess) return false;
  written = WriteObject<T>(value);
  return true;
}

bool ReadPrimaryScreen(KxPlatform::kxistream& in, std::string& written) {
  KxChem::KxDefaultMol mol;
  mol.NewAtom(6);
  KxChem::KxMolBase& base = mol;
  if (KxBinaryReadRecord<KxChem::KxMolBase>(in, base, Handler()) != KXBSuccess) return false;
  KxPlatform::kxosstream out;
  KxPrimarySubSearchScreenWriteFxn().Write(out, mol, Handler());
  written = out.str();
  return true;
}

const struct {
  const char* name;
  KxRecordReader read;
} kReaders[] = {
    {"expression", ReadExpr},
    {"query expressions", ReadQueryExprs},
    {"bit vector", ReadValue<KxBitVector>},
    {"screen", ReadValue<KxChem::KxSubSearchScreen>},
    {"primary screen", ReadPrimaryScreen},
};

}  // namespace

// The screen types are built on first use, which takes seconds: before the first input, so
// that no input is timed with it.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  KxChem::KxGetScreenTypeRegistry();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& reader : kReaders) RoundTrip(reader.name, bytes, reader.read);
  return 0;
}
