// Molecules as data-flow values: every molecule of rdkit-data's egfr.sdf through "Chem.Mol" and
// "Chem.MolVec" bytes and JSON, the bytes unpacked by gzip and walked as KXB records, the texts
// read by Python's json; and the failures of writing and reading molecule values.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>
#include <unistd.h>

#include "chem/io/mol_stream.h"
#include "chem/io/read_dispatch.h"
#include "chem/model/mol_handles.h"
#include "dataflow/byte_decoder.h"
#include "dataflow/chem_field_types.h"
#include "dataflow/dataflow_test_util.h"
#include "dataflow/field_type_registry.h"
#include "dataflow/record.h"
#include "json/json_test_util.h"
#include "json/mol_json_entry.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"
#include "platform/buffer_compression.h"
#include "platform/memory_stream.h"

namespace KxDataFlow {
namespace chem_mol_field_types_test {

using KxJSONTest::Warnings;

const char kEgfr[] = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf";

const KxFieldTypeHandler& MolType() { return *KxGetFieldTypeRegistry().Find("Chem.Mol"); }
const KxFieldTypeHandler& MolVecType() { return *KxGetFieldTypeRegistry().Find("Chem.MolVec"); }

const std::vector<KxMol>& Egfr() {
  static const std::vector<KxMol> mols = [] {
    std::vector<KxMol> read;
    KxChem::kxmolistream in;
    EXPECT_TRUE(in.open(kEgfr));
    for (KxMol mol; KxChem::KxReadMolecule(in, *mol); mol = KxMol()) read.push_back(mol);
    return read;
  }();
  return mols;
}

// What the molecule's own JSON is, written from a copy so that the molecule stays as read.
std::string JSONOfCopy(const KxMol& mol) {
  KxMol copy(mol);
  return KxChem::KxMolToJSON(*copy, 0x57FF);
}

// The gzip members one after the other through the gzip program, which unpacks them to the
// concatenation of their contents.
std::string Gunzipped(const std::vector<KxBytes>& members) {
  const std::string file = testing::TempDir() + "kx_chem_mol_values_" + std::to_string(::getpid()) + ".gz";
  {
    std::ofstream out(file, std::ios::binary);
    for (const KxBytes& bytes : members) out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string out;
  if (FILE* p = popen(("gzip -dc " + file).c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
  }
  std::remove(file.c_str());
  return out;
}

std::string Unpacked(const KxBytes& bytes) {
  std::string out;
  EXPECT_TRUE(KxPlatform::KxDecompressData(out, bytes.data(), bytes.size(), "gz"));
  return out;
}

// The names of the top-level KXB records of a stream, as kxbdump lists them; "damaged" ends
// the list where a record does not frame.
std::vector<std::string> RecordNames(const std::string& stream) {
  std::vector<std::string> names;
  KxPlatform::kxisstream in;
  if (stream.empty() || !in.open(stream.data(), stream.size(), false)) return names;
  while (in.peek() >= 0) {
    char name[KxSystem::kKXBTagNameSize];
    if (!KxSystem::KXBReadTag(in, name)) return names.push_back("damaged"), names;
    const uint64_t length = KxSystem::KXBReadDataLength(in, UINT32_MAX);
    if (length == 0 || !in.skip(length)) return names.push_back("damaged"), names;
    names.push_back(name);
  }
  return names;
}

TEST(ChemMolFieldTypes, EveryEgfrMoleculeThroughBytesAndJSON) {
  const std::vector<KxMol>& mols = Egfr();
  ASSERT_EQ(mols.size(), 365u);
  std::vector<std::string> texts;
  std::vector<KxBytes> values;
  for (size_t i = 0; i < mols.size(); ++i) {
    SCOPED_TRACE(mols[i]->GetTitle());
    const KxBytes bytes = MolType().ValueToBytes(&mols[i]);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(RecordNames(Unpacked(bytes)), std::vector<std::string>{"zstdKxMCMolBase"});
    const std::string json = MolType().BytesToJSON(bytes);
    ASSERT_EQ(json, JSONOfCopy(mols[i]));
    texts.push_back(json);
    values.push_back(bytes);
  }
  EXPECT_EQ(RecordNames(Gunzipped(values)), std::vector<std::string>(mols.size(), "zstdKxMCMolBase"));
  KxJSONTest::ExpectPythonReadsSame(texts);

  // Every tenth molecule as a vector element, one absent among them.
  KxVectorOfT<KxMol> some;
  for (size_t i = 0; i < mols.size(); i += 10) some.emplace_back(mols[i]);
  some.insert(some.begin() + 1, std::nullopt);
  const KxBytes vector = MolVecType().ValueToBytes(&some);
  KxByteCursor cursor(vector);
  ASSERT_EQ(KxDecodeIntUnchecked(cursor), int64_t(some.size()));
  std::string array = "[";
  std::vector<KxBytes> elements;
  for (size_t i = 0; i < some.size(); ++i) {
    bool error = false;
    const KxBytes element = KxDecodeBytes(cursor, error);
    EXPECT_EQ(error, !some[i]) << i;
    if (i > 0) array += ',';
    if (!some[i]) {
      array += "null";
      continue;
    }
    EXPECT_EQ(RecordNames(Unpacked(element)), std::vector<std::string>{"KxMCMolBase"}) << i;
    elements.push_back(element);
    array += JSONOfCopy(*some[i]);
  }
  array += ']';
  EXPECT_TRUE(cursor.AtEnd());
  EXPECT_EQ(RecordNames(Gunzipped(elements)), std::vector<std::string>(elements.size(), "KxMCMolBase"));
  EXPECT_EQ(MolVecType().BytesToJSON(vector), array);
  // The array read back under "value" gives the same elements.
  const std::string document = R"({"value":)" + array + "}";
  EXPECT_EQ(MolVecType().BytesToJSON(MolVecType().JSONToBytes(document)), array);
  KxJSONTest::ExpectPythonReadsSame({document});
}

TEST(ChemMolFieldTypes, SingleValuesAndTheirFailures) {
  const KxMol& mol = Egfr().front();
  const std::string json = JSONOfCopy(mol);
  // KXZ written, read back as KXB; the JSON read back writes the same text.
  const KxBytes fromJSON = MolType().JSONToBytes(json);
  ASSERT_FALSE(fromJSON.empty());
  EXPECT_EQ(MolType().BytesToJSON(fromJSON), json);

  KxMol none;
  none->DeleteConfs();
  KxBytes bytes = {1};
  std::string warnings = Warnings([&] { bytes = MolType().ValueToBytes(&none); });
  EXPECT_TRUE(bytes.empty());
  EXPECT_NE(warnings.find("KxWriteConstMolecule() : unable to write KxMCMolBase without any conformers!"),
            std::string::npos)
      << warnings;
  // An element that cannot be written is the null marker, and the count still holds it.
  const KxVectorOfT<KxMol> withNone = {none, std::nullopt, mol};
  const KxBytes vector = MolVecType().ValueToBytes(&withNone);
  Warnings([&] { EXPECT_EQ(KxBytes(vector.begin(), vector.begin() + 3), Hex("03 80 80")); });

  warnings = Warnings([&] { EXPECT_TRUE(MolType().JSONToBytes(R"({"type":"mol","version":"1.0"})").empty()); });
  EXPECT_FALSE(warnings.empty());
  Warnings([&] { EXPECT_TRUE(MolType().JSONToBytes("[]").empty()); });

  // Bytes that are no molecule: the JSON of the empty molecule the read leaves.
  KxMol empty;
  const std::string emptyJSON = KxChem::KxMolToJSON(*empty, 0x57FF);
  for (const KxBytes& junk : {Text("not gzip"), KxBytes(fromJSON.begin(), fromJSON.begin() + fromJSON.size() / 2)})
    Warnings([&] { EXPECT_EQ(MolType().BytesToJSON(junk), emptyJSON); });
  // The same bytes as a vector element: present, empty.
  KxBytes junkVector = Hex("01");
  KxEncodeBytes(junkVector, Text("not gzip"));
  Warnings([&] { EXPECT_EQ(MolVecType().BytesToJSON(junkVector), "[" + emptyJSON + "]"); });
  // An element whose JSON does not read is kept as the read leaves it: here an empty molecule.
  Warnings([&] { EXPECT_EQ(MolVecType().BytesToJSON(MolVecType().JSONToBytes(R"({"value":[3,null]})")),
                           "[" + emptyJSON + ",null]"); });
}

TEST(ChemMolFieldTypes, RecordsEncodeMoleculeValues) {
  const KxMol& mol = Egfr()[3];
  KxRecord record;
  record.SetValue(KxField<KxMol>("mol"), mol);
  record.SetValue(KxField<KxVectorOfT<KxMol>>("mols"), KxVectorOfT<KxMol>{std::nullopt, mol});
  const KxBytes* bytes = record.GetBytes(KxField<KxMol>("mol"));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(*bytes, MolType().ValueToBytes(&mol));
  const KxRecord copy(record);
  const KxBytes* vector = copy.GetBytes(KxField<KxVectorOfT<KxMol>>("mols"));
  ASSERT_NE(vector, nullptr);
  EXPECT_EQ(MolVecType().BytesToJSON(*vector), "[null," + JSONOfCopy(mol) + "]");
}

TEST(ChemMolFieldTypes, ThreadsConvertAtOnce) {
  const std::vector<KxMol>& mols = Egfr();
  const size_t n = 12;
  std::vector<std::string> alone;
  for (size_t i = 0; i < n; ++i) alone.push_back(MolType().BytesToJSON(MolType().ValueToBytes(&mols[i])));
  std::vector<std::string> together(n);
  std::vector<std::thread> threads;
  for (size_t t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (size_t i = t; i < n; i += 4) together[i] = MolType().BytesToJSON(MolType().ValueToBytes(&mols[i]));
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(together, alone);
}

}  // namespace chem_mol_field_types_test
}  // namespace KxDataFlow
