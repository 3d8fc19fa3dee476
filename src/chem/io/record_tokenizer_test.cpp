/*
 * Feeds short texts, and one real SD file, to the tokenizers and compares the records, titles and
 * warnings with expected strings. The Tokenize and Title helpers make a tokenizer through the
 * factory, as a caller would, while some JSON tests build theirs directly to choose the stream or
 * the limit. Warnings are checked by capturing stderr. Tests that swap a KXB or CDX reader entry
 * put the previous one back before they end, because the entries belong to the whole process and
 * later tests would meet the replacement.
 */
#include "chem/io/record_tokenizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/json_tokenizer.h"
#include "chem/io/record_reader_hooks.h"
#include "platform/buffer_compression.h"
#include "platform/byte_stream.h"
#include "platform/chunked_stream_test_util.h"
#include "platform/gzip_stream.h"
#include "platform/file_stream.h"
#include "platform/memory_stream.h"

namespace KxChem {
namespace record_tokenizer_test {

using Records = std::vector<std::string>;

// A cut record gives null as well and would end this loop early, so the tests that expect cuts run
// loops of their own that also ask RecordCut().
Records Tokenize(KxTokenizerBase& tokenizer, KxPlatform::kxistream& in) {
  Records records;
  while (std::unique_ptr<std::string> record{tokenizer.NextRecord(in)}) records.push_back(*record);
  return records;
}

Records Tokenize(unsigned format, const std::string& text, unsigned flags = 0) {
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(format, flags));
  KxPlatform::kxisstream in;
  if (!text.empty()) {
    EXPECT_TRUE(in.open(text));
  }
  return Tokenize(*tokenizer, in);
}

std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += text;
  return out;
}

std::string Title(unsigned format, const std::string& record) {
  // A title comes from the record text alone, so a fresh tokenizer without a stream will do. Flags
  // of 0 serve PDB too, since they set where an entry ends.
  std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(format, 0));
  return tokenizer->GetTitle(record);
}

// Each row gives a whole input and the exact records it must fall into; text that belongs to no
// record, such as a SMILES comment, is absent from the expected side.
TEST(RecordTokenizer, Records) {
  struct Case {
    const char* what;
    unsigned format;
    unsigned flags;
    std::string text;
    Records records;
  };
  // The item after "M  END" is what keeps this record open until "$$$$"; without items a record
  // ends at "M  END", unless "$$$$" follows directly.
  const std::string sdItems = "a\n  prog\n\n  0  0\nM  END\n> <x>\n1\n\n$$$$\n";
  // Line-based records come out normalised: the carriage return of "c1ccccc1\r\n" is gone, and a
  // last line without a line feed, such as "C,methane", gains one. JSON documents run from brace
  // to brace with nothing added, and the separators between them are dropped. After its first
  // line, a MacroModel record without a count ends at a line under 4 characters: "ab" closes it,
  // kept without a line feed, while "next" would not. "TERM" shows that a PDB end needs more than
  // its first three letters to match.
  const Case cases[] = {
      {"SMILES skips comments, blank and indented lines", KxFormat::SMI, 0,
       "# head\n\nCCO ethanol\n  C\n\tN\nc1ccccc1\r\n", {"CCO ethanol\n", "c1ccccc1\n"}},
      {"InChI lines only", KxFormat::INCHI, 0, "junk\nInChI=1S/CH4/h1H4 methane\nx\n",
       {"InChI=1S/CH4/h1H4 methane\n"}},
      {"CSV lines, empty ones too", KxFormat::CSV, 0, "SMILES,Name\n\nC,methane", {"SMILES,Name\n", "\n", "C,methane\n"}},
      {"SD record with items ends at $$$$", KxFormat::SDF, 0, sdItems + "b\n\n\nM  END\n", {sdItems, "b\n\n\nM  END\n"}},
      {"SD record without items ends at M  END", KxFormat::SDF, 0, "a\n\n\nM  END\nb\n\n\nM  END\n$$$$\n",
       {"a\n\n\nM  END\n", "b\n\n\nM  END\n$$$$\n"}},
      {"SD record cut off", KxFormat::SDF, 0, "a\n\n", {"a\n\n"}},
      {"XYZ count and title", KxFormat::XYZ, 0, "2\nwater\nO 0 0 0\nH 1 0 0\n 1\nlone\nHe 0 0 0\n",
       {"2\nwater\nO 0 0 0\nH 1 0 0\n", " 1\nlone\nHe 0 0 0\n"}},
      {"XYZ first line not a count", KxFormat::XYZ, 0, "water\n2\n", {}},
      {"XYZ negative count", KxFormat::XYZ, 0, "-1\nx\n", {}},
      {"XYZ cut short", KxFormat::XYZ, 0, "3\nt\nO 0 0 0\n", {"3\nt\nO 0 0 0\n"}},
      {"MacroModel with counts", KxFormat::MMOD, 0, "  2 first\n  6 1 0\n  8 1 0\n  1 second\n  6 0 0\n",
       {"  2 first\n  6 1 0\n  8 1 0\n", "  1 second\n  6 0 0\n"}},
      {"MacroModel short atom line fails the record", KxFormat::MMOD, 0, "  2 first\n  6 1 0\n 8\n", {}},
      {"MacroModel without count ends at a short line", KxFormat::MMOD, 0, " x\nline one\nab\nnext\n",
       {" x\nline one\nab", "next\n"}},
      {"PDB TER alone and with a serial", KxFormat::PDB, 0x1,
       "ATOM  1\nTER\nATOM  2\nTER    1234      ALA A   1\nTERM\nATOM  3\n",
       {"ATOM  1\nTER\n", "ATOM  2\nTER    1234      ALA A   1\n", "TERM\nATOM  3\n"}},
      {"PDB END also at ENDMDL", KxFormat::PDB, 0x2, "MODEL 1\nTER\nENDMDL\nMODEL 2\nEND\nx\n",
       {"MODEL 1\nTER\nENDMDL\n", "MODEL 2\nEND\n", "x\n"}},
      {"PDB models", KxFormat::PDB, 0x4, "MODEL 1\nENDMDL\nMODEL 2\nENDMDL\nEND\n",
       {"MODEL 1\nENDMDL\n", "MODEL 2\nENDMDL\n", "END\n"}},
      {"MOL2 molecules", KxFormat::MOL2, 0,
       "@<TRIPOS>MOLECULE\nm1\n@<TRIPOS>ATOM\n1 C\n@<TRIPOS>MOLECULE\nm2\n@<TRIPOS>BOND\n",
       {"@<TRIPOS>MOLECULE\nm1\n@<TRIPOS>ATOM\n1 C\n", "@<TRIPOS>MOLECULE\nm2\n@<TRIPOS>BOND\n"}},
      {"MOL2 short '@' lines", KxFormat::MOL2, 0, "@<TRIPOS>MOLECULE\nx\n@\n@<TRI", {"@<TRIPOS>MOLECULE\nx\n@\n@<TRI\n"}},
      {"CIF blocks", KxFormat::CIF, 0, "# head\ndata_a\n_x 1\ndata_b\n_y 2\n", {"# head\n", "data_a\n_x 1\n", "data_b\n_y 2\n"}},
      {"JSON array of objects", KxFormat::JSON, 0, " [ {\"a\": {\"b\": 1}},\n{\"c\": \"}\\\"{\"} ]\n",
       {"{\"a\": {\"b\": 1}}", "{\"c\": \"}\\\"{\"}"}},
      {"JSON escaped backslash before a closing quote", KxFormat::JSON, 0, "{\"p\":\"C:\\\\\"}{\"q\":1}",
       {"{\"p\":\"C:\\\\\"}", "{\"q\":1}"}},
      {"JSON cut off", KxFormat::JSON, 0, "{\"a\": [1, 2", {"{\"a\": [1, 2"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokenize(c.format, c.text, c.flags), c.records) << c.what;
}

// A stream that refills a few bytes at a time cuts the same documents: the scan keeps its place
// in strings, escapes and nesting across refills.
TEST(RecordTokenizer, JSONDocumentsAcrossRefills) {
  // Mixes what could go wrong at a refill: braces and an escaped quote inside a string, an escaped
  // backslash just before a closing quote, two documents with nothing between them, and one that
  // the input ends in the middle of.
  const std::string text = " [ {\"a\": {\"b\": 1}},\n{\"c\": \"}\\\"{\"} ]\n{\"p\":\"C:\\\\\"}{\"q\":{}}\n{\"r\": [1";
  const Records expected = {"{\"a\": {\"b\": 1}}", "{\"c\": \"}\\\"{\"}", "{\"p\":\"C:\\\\\"}", "{\"q\":{}}",
                            "{\"r\": [1"};
  // ASSERT, so that a wrong result on the unbroken text stops the test before the chunked runs
  // repeat the same failure.
  ASSERT_EQ(Tokenize(KxFormat::JSON, text), expected);
  // With a chunk of 1, a backslash and the character it escapes come from different refills.
  for (size_t chunk : {1, 2, 3, 7}) {
    KxPlatformTest::ChunkedStream in(text, chunk);
    KxJSONTokenizer tokenizer;
    EXPECT_EQ(Tokenize(tokenizer, in), expected) << chunk;
  }
}

// The scan goes over long runs of bytes a block at a time: an escape, an escaped quote or a brace
// inside a string counts the same at every place in a block and across refills. The documents
// put an escaped quote, a brace in a string and an escaped backslash at each of 40 offsets.
TEST(RecordTokenizer, JSONEscapesAtEveryOffset) {
  Records expected;
  std::string text;
  for (size_t k = 0; k < 40; ++k) {
    // For k = 0 this is {"s":"\"}\\","t":{"u":"{\\\""}}, 31 bytes. Each step adds one 'x', which
    // moves the first backslash from offset 6 up to 45. The quote closing "s" follows an escaped
    // backslash, so a scan that looked back only one character would take it for an escaped quote.
    expected.push_back("{\"s\":\"" + std::string(k, 'x') + "\\\"}\\\\\",\"t\":{\"u\":\"{\\\\\\\"\"}}");
    // Documents 0, 3, 6 and so on are followed by a line feed; the others touch the next one, so
    // their closing brace alone must end them.
    text += expected.back() + (k % 3 == 0 ? "\n" : "");
  }
  EXPECT_EQ(Tokenize(KxFormat::JSON, text), expected);
  // 31 is also the length of the first document, so that run has a chunk boundary right behind its
  // closing brace.
  for (size_t chunk : {5, 16, 17, 31, 64}) {
    KxPlatformTest::ChunkedStream in(text, chunk);
    KxJSONTokenizer tokenizer;
    EXPECT_EQ(Tokenize(tokenizer, in), expected) << chunk;
  }
}

TEST(RecordTokenizer, Titles) {
  struct Case {
    unsigned format;
    std::string record;
    std::string title;
  };
  // Longer than a CIF title may be: "data_" and 73 of the 80 letters make 78 characters of the
  // line, where the title stops. The long PDB row is alike, with "COMPND    " and 62 letters
  // making 72.
  const std::string longName(80, 'n');
  // A first line without a line end gives an empty title in the SDF and CIF rows. In the two-line
  // PDB row the "MOL_ID" line is passed over, and "MOLECULE:" and the semicolon are taken off.
  // JSON accepts only a "title" key of the outer object with a string value: the nested "inner",
  // the value "title" under "name" and the number 5 do not count. Its escapes come back undecoded,
  // so x \"y\" z keeps its backslashes.
  const Case cases[] = {
      {KxFormat::SMI, "CCO  ethanol 95%\r\n", "ethanol 95%"},
      {KxFormat::SMI, "CCO\n", ""},
      {KxFormat::SMI, "CCO \t\n", ""},
      {KxFormat::INCHI, "InChI=1S/CH4/h1H4 methane\n", "methane"},
      {KxFormat::CSV, "C,\"methane, gas\",16\n", "methane, gas"},
      {KxFormat::CSV, "C,methane\n", "methane"},
      {KxFormat::CSV, "C\n", ""},
      {KxFormat::SDF, "aspirin\r\n  prog\n", "aspirin"},
      {KxFormat::SDF, "no line end", ""},
      {KxFormat::XYZ, "2\r\nwater\r\nO\n", "water"},
      {KxFormat::XYZ, "2\rwater\rO\n", "water"},
      {KxFormat::XYZ, "2\n", ""},
      {KxFormat::MMOD, "    3    glycine zwitterion \n  6\n", "glycine zwitterion"},
      {KxFormat::MMOD, "    25 ZINC02640583      E =   0.000 KJ/mol\n", "ZINC02640583      E =   0.000 KJ/mol"},
      {KxFormat::MMOD, "  3\n  6 1 2 3 4 5 6 7 8\n", ""},
      {KxFormat::MOL2, "@<TRIPOS>MOLECULE\r\nbenzene\r\n 6 6\n", "benzene"},
      {KxFormat::MOL2, "LECULE\nbenzene\n", "benzene"},
      {KxFormat::MOL2, "@<TRIPOS>MOLECULE\n*****\n", ""},
      {KxFormat::MOL2, "first line\n", "first line"},
      {KxFormat::PDB, "HEADER    X\nCOMPND    MOL_ID: 1;\nCOMPND   2 MOLECULE: CALBINDIN D9K;\n", "CALBINDIN D9K"},
      {KxFormat::PDB, "COMPND    LYSOZYME\t \n", "LYSOZYME"},
      {KxFormat::PDB, "REMARK COMPND    HIDDEN\nCOMPND    \nCOMPND    SHOWN\n", "SHOWN"},
      {KxFormat::PDB, "COMPND    " + std::string(70, 'x') + "\n", std::string(62, 'x')},
      {KxFormat::PDB, "ATOM\n", ""},
      {KxFormat::CIF, "data_ abc\n_x 1\n", "abc"},
      {KxFormat::CIF, "data_" + longName + "\n", std::string(73, 'n')},
      {KxFormat::CIF, "data_x", ""},
      {KxFormat::JSON, "{\"a\": {\"title\": \"inner\"}, \"title\" : \"outer\"}", "outer"},
      {KxFormat::JSON, "{\"name\": \"title\", \"title\": \"real\"}", "real"},
      {KxFormat::JSON, "{\"s\": \"}}\", \"title\": \"x \\\"y\\\" z\"}", "x \\\"y\\\" z"},
      {KxFormat::JSON, "{\"title\": 5}", ""},
      {KxFormat::JSON, "{\"a\": 1}", ""},
      {KxFormat::JSON, "{\"title\"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Title(c.format, c.record), c.title) << c.format << " " << c.record;
}

TEST(RecordTokenizer, FactoryAndMessages) {
  testing::internal::CaptureStderr();
  // None of these numbers has a tokenizer. The loop runs inside the capture, so the comparison
  // below, which expects the JSON warning alone, also shows that the factory refuses them
  // silently.
  for (unsigned format : {0u, 2u, 10u, 12u, 13u, 16u, 17u, 19u, 21u, 28u}) EXPECT_EQ(KxCreateTokenizer(format, 0), nullptr);
  // The first character that is not a blank must open an object or an array; at "x" the tokenizer
  // gives up and does not look for the "{}" behind it.
  EXPECT_EQ(Tokenize(KxFormat::JSON, "  x{}"), Records());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Warning: invalid json document\n");

  testing::internal::CaptureStderr();
  // 0xC8 is 200, beyond ASCII. The byte is dropped and ends the record without a line feed, so the
  // first record stops at "b" and the rest of that line starts the second.
  const std::string bytes = "@<TRIPOS>MOLECULE\nb\xc8z\nrest\n";
  EXPECT_EQ(Tokenize(KxFormat::MOL2, bytes), (Records{"@<TRIPOS>MOLECULE\nb", "z\nrest\n"}));
  err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Warning: Non ASCII character encountered in MOL2 tokenizer (int)200 is greater than the maximum "
                 "(char)127\n");
}

TEST(RecordTokenizer, LongLinesAreKeptWhole) {
  // About three times the initial 65536-byte buffer, which has to double twice, to 262144, to hold
  // this line.
  const std::string line(200000, 'C');
  Records records = Tokenize(KxFormat::SMI, line + " big\nCC\n");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0], line + " big\n");
  std::string many;
  // The 5000 short lines come to 403890 bytes, which takes three doublings, to 524288. The
  // comparison shows that what was collected before each growth is carried over.
  for (int i = 0; i < 5000; ++i) many += "ATOM  " + std::to_string(i) + std::string(70, ' ') + "\n";
  records = Tokenize(KxFormat::PDB, many + "END\n", 0x2);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0], many + "END\n");
}

// A CIF block's first line goes back to the stream, so that another reader finds it there.
// A JSON document over the record limit is read past, not kept; the limit itself still fits.
TEST(RecordTokenizer, JSONDocumentsOverTheRecordLimit) {
  const std::string fits = "{\"a\": \"}\"}";  // 10 bytes, a brace inside a string
  // 49 bytes, so it passes the limit of 10 inside its array; the nesting must still be followed to
  // find where it ends.
  const std::string over = "{\"b\": [" + std::string(40, '1') + "]}";
  KxJSONTokenizer tokenizer;
  tokenizer.SetRecordLimit(fits.size());
  KxPlatform::kxisstream in;
  // The unclosed document at the end has 17 bytes, over the limit as well, so it counts as cut
  // although the input stops inside it.
  const std::string text = fits + over + "\n" + fits + "{\"never\": \"closed";
  ASSERT_TRUE(in.open(text));
  std::vector<std::pair<std::string, bool>> got;
  // The fifth call finds nothing and leaves RecordCut() false, which is how a caller tells the end
  // from a cut record.
  for (int i = 0; i < 5; ++i) {
    std::unique_ptr<std::string> record(tokenizer.NextRecord(in));
    got.emplace_back(record ? *record : "(none)", tokenizer.RecordCut());
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                     {fits, false}, {"(none)", true}, {fits, false}, {"(none)", true}, {"(none)", false}}));
}

TEST(RecordTokenizer, CIFGivesTheNextBlockBack) {
  std::string text = "data_a\n";
  for (int i = 0; i < 3000; ++i) text += "_item_" + std::to_string(i) + " value\n";
  text += "data_b\n_x 1\n";
  KxPlatform::kxisstream plain;
  ASSERT_TRUE(plain.open(text));
  std::unique_ptr<KxTokenizerBase> cif(KxCreateTokenizer(KxFormat::CIF, 0));
  std::unique_ptr<std::string> first(cif->NextRecord(plain));
  ASSERT_TRUE(first);
  std::string line;
  // Read from the stream itself, past the tokenizer: "data_b" had to be consumed to learn that the
  // first block was over, and must be back in front.
  ASSERT_TRUE(plain.getline(line));
  EXPECT_EQ(line, "data_b");

  // Through gzip the block start may lie behind a refill; the record still begins with it.
  std::string packed;
  ASSERT_TRUE(KxPlatform::KxCompressData(packed, text.data(), text.size(), "gz"));
  KxPlatform::kxisstream inner;
  ASSERT_TRUE(inner.open(packed));
  KxPlatform::kxigzstream gz(&inner, false);
  // The last 12 characters are the second block, 7 for its "data_b" line and 5 for "_x 1". Reusing
  // the tokenizer that read the plain stream also shows that it held nothing over from there.
  EXPECT_EQ(Tokenize(*cif, gz), (Records{text.substr(0, text.size() - 12), "data_b\n_x 1\n"}));
}

// A framing for the test: code byte 1, then the length as one byte, then the payload.
bool TestReadTag(KxPlatform::kxistream& in, char* name, unsigned char* code) {
  int c = in.get();
  if (c < 0) return false;
  *code = static_cast<unsigned char>(c);
  name[0] = 0;
  // A tag that ends the input counts as unread, as KxKXBRecordReader asks; peek() leaves the
  // length byte for TestReadLength.
  return in.peek() >= 0;
}
// Drops the name, since this framing has only one-byte codes.
bool TestWriteTag(KxPlatform::kxostream& out, const char*, unsigned char code) {
  out.put(code);
  return true;
}
// Ignores the maximum, so a length beyond the input gets through to the tokenizer, which has to
// refuse it. The end of input gives 0, the value that also stands for damage.
uint64_t TestReadLength(KxPlatform::kxistream& in, uint64_t) {
  int c = in.get();
  return c < 0 ? 0 : static_cast<uint64_t>(c);
}
bool TestWriteLength(KxPlatform::kxostream& out, uint64_t length) {
  // Keeps the low byte only, so lengths up to 255 survive.
  out.put(static_cast<unsigned char>(length));
  return true;
}

TEST(RecordTokenizer, KXBRecordsThroughTheRegisteredFraming) {
  // Empties the entry and keeps the previous one, to be put back at the end of the test.
  const KxKXBRecordReader real = KxRegisterKXBRecordReader({});
  testing::internal::CaptureStderr();
  // The bytes are a well-formed record of the test framing; it is the empty entry alone that
  // yields nothing.
  EXPECT_EQ(Tokenize(KxFormat::KXB, std::string("\x01\x02xy", 4)), Records());
  EXPECT_EQ(Title(KxFormat::KXB, "x"), "");
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("No reader for the KxBinary v2 format is built into this library."), std::string::npos) << err;

  // title stays null, because nothing below asks for a KXB title while this entry is in place.
  KxRegisterKXBRecordReader({TestReadTag, TestWriteTag, TestReadLength, TestWriteLength, nullptr});
  // Code 1, length 2, "xy", then code 3, length 1, "z". A record keeps its tag and length bytes in
  // front of the payload.
  const std::string two("\x01\x02xy\x03\x01z", 7);
  EXPECT_EQ(Tokenize(KxFormat::KXB, two), (Records{std::string("\x01\x02xy", 4), std::string("\x03\x01z", 3)}));
  testing::internal::CaptureStderr();
  // A length beyond the input is refused without a buffer of that size; a zero length fails.
  EXPECT_EQ(Tokenize(KxFormat::KXB, std::string("\x01\xff" "abc", 5)), Records());
  // The size 5 is spelled out because the text holds a zero byte, at which a plain literal would
  // end.
  EXPECT_EQ(Tokenize(KxFormat::KXB, std::string("\x01\x00" "abc", 5)), Records());
  err = testing::internal::GetCapturedStderr();
  KxRegisterKXBRecordReader(real);
  // The one warning comes from the zero length. A length of 255 with 3 bytes behind it gives no
  // record and no message.
  EXPECT_EQ(err, "Warning: KXBReadDataLength failed in KxKXBTokenizer\n") << "the short payload ended the input";
}

TEST(RecordTokenizer, CDXWithoutItsReader) {
  // The limit test further down reads CDX documents through this entry, so it has to go back.
  const KxCDXRecordReader old = KxRegisterCDXRecordReader({});
  testing::internal::CaptureStderr();
  EXPECT_EQ(Tokenize(KxFormat::CDX, "VjCD0100"), Records());
  std::string err = testing::internal::GetCapturedStderr();
  KxRegisterCDXRecordReader(old);
  EXPECT_NE(err.find("No reader for the ChemDraw CDX format is built into this library."), std::string::npos) << err;
}

// Records between two that fit the limit, each of every kind too long for it, whether by one
// long line or by many lines: the long one gives null with RecordCut set, said once, and the
// records around it come whole. Lines over the limit that are no part of a record cut nothing.
TEST(RecordTokenizer, RecordsOverTheRecordLimitAreSkipped) {
  // KXB runs on the test framing, while the CDX row uses the entry that was registered at
  // start-up.
  const KxKXBRecordReader real = KxRegisterKXBRecordReader({TestReadTag, TestWriteTag, TestReadLength, TestWriteLength, nullptr});
  // Both are 80 bytes, over the limit of 64 by themselves: x as one long line, lines as 16 short
  // ones that pass it only together.
  const std::string x(80, 'x'), lines = Repeated("line\n", 16);
  // The header is 28 bytes. The zeros are built by count, as a literal would stop at the first of
  // them.
  const std::string cdxHeader = "VjCD0100" + std::string(20, '\0'), cdxEnd(2, '\0');
  // In "SD at its marker" 2 + 51 + 7 bytes make 60 and the 5 of the "$$$$" line make 65, so the
  // line that breaks the limit is also the one that ends the record. In the XYZ count row, 64
  // atoms need at least 64 line feeds beside the count line, so the number alone rules the record
  // out. The KXB length byte 0x50 and the CDX length 0x50 0x00 are both the 80 bytes of x.
  struct Case {
    const char* name;
    unsigned format;
    unsigned flags;
    std::string first, over, last;
    Records records{};  // when they are not first, "(cut)" and last
  } cases[] = {
      {"SMILES, a long comment after", KxFormat::SMI, 0, "C a\n", "C" + x + " b\n#" + x + "\n", "N c\n"},
      {"InChI, a long other line after", KxFormat::INCHI, 0, "InChI=1S/CH4/h1H4 a\n", "InChI=1S/" + x + "\n" + x + "\n",
       "InChI=1S/H2O/h1H2 c\n"},
      {"CSV", KxFormat::CSV, 0, "C,a\n", "C" + x + ",b\n", "N,c\n"},
      {"SD by its lines", KxFormat::SDF, 0, "a\n\n\nM  END\n$$$$\n", "b\n" + lines + "M  END\n$$$$\n", "c\n\n\nM  END\n$$$$\n"},
      // one byte over, at its own "$$$$" line, which still ends the record
      {"SD at its marker", KxFormat::SDF, 0, "a\n\n\nM  END\n$$$$\n", "b\n" + std::string(50, 'p') + "\nM  END\n$$$$\n",
       "c\n\n\nM  END\n$$$$\n"},
      {"XYZ by a long atom line", KxFormat::XYZ, 0, "1\na\nHe 0 0 0\n", "2\nb\nC 0 0 0" + x + "\nO 0 0 0\n", "1\nc\nNe 0 0 0\n"},
      {"XYZ by a count the limit cannot hold", KxFormat::XYZ, 0, "1\na\nHe 0 0 0\n", "64\nb\n" + Repeated("H\n", 64), "1\nc\nNe 0 0 0\n"},
      {"MacroModel counted", KxFormat::MMOD, 0, "  1 a\n  6 1 0\n", "  2 b\n  6" + x + "\n  8 1 0\n", "  1 c\n  8 0 0\n"},
      {"MacroModel by a count the limit cannot hold", KxFormat::MMOD, 0, "  1 a\n  6 1 0\n", "  13 b\n" + Repeated("atom\n", 13), "  1 c\n  8 0 0\n"},
      // its last line, shorter than 4 characters, is kept without its line feed
      {"MacroModel uncounted", KxFormat::MMOD, 0, " a\nline\nab\n", " b\n" + x + "\nab\n", " c\nline\nab\n",
       {" a\nline\nab", "(cut)", " c\nline\nab"}},
      {"PDB models", KxFormat::PDB, 0x4, "MODEL 1\nATOM  1\nENDMDL\n", "MODEL 2\nREMARK " + x + "\nENDMDL\n", "MODEL 3\nENDMDL\n"},
      {"MOL2", KxFormat::MOL2, 0, "@<TRIPOS>MOLECULE\na\n", "@<TRIPOS>MOLECULE\n" + x + "\n", "@<TRIPOS>MOLECULE\nc\n"},
      {"CIF", KxFormat::CIF, 0, "data_a\n_x 1\n", "data_b\n" + lines, "data_c\n_z 3\n"},
      {"JSON", KxFormat::JSON, 0, "{\"a\": 1}", "{\"b\": \"" + x + "\"}", "{\"c\": 3}"},
      {"KXB", KxFormat::KXB, 0, std::string("\x01\x02xy", 4), "\x01\x50" + x, std::string("\x03\x01z", 3)},
      {"CDX", KxFormat::CDX, 0, cdxHeader + cdxEnd, cdxHeader + std::string("\x08\x00\x50\x00", 4) + x + cdxEnd,
       cdxHeader + std::string("\x08\x00\x01\x00", 4) + "c" + cdxEnd},
  };
  // Compared as the whole captured text, so a second warning for the same record would fail the
  // row.
  const std::string said =
      "Warning: A record of the input is longer than the limit of 64 bytes on one record's text: it is skipped.\n";
  const auto tokenize = [](const Case& c, const std::string& text) {
    std::unique_ptr<KxTokenizerBase> tokenizer(KxCreateTokenizer(c.format, c.flags));
    tokenizer->SetRecordLimit(64);
    KxPlatform::kxisstream in;
    EXPECT_TRUE(in.open(text)) << c.name;
    Records got;
    // Bounded, so that a tokenizer stuck at a cut record fails the comparison and does not loop
    // for ever. Three records and the closing null need four calls.
    for (int i = 0; i < 5; ++i) {
      std::unique_ptr<std::string> record(tokenizer->NextRecord(in));
      // Null alone is not the end here; only null without RecordCut() is.
      if (!record && !tokenizer->RecordCut()) break;
      got.push_back(record ? *record : "(cut)");
    }
    return got;
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStderr();
    const Records got = tokenize(c, c.first + c.over + c.last);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), said) << c.name;
    const Records expect = c.records.empty() ? Records{c.first, "(cut)", c.last} : c.records;
    EXPECT_EQ(got, expect) << c.name;
    // A cut record that ends the input is the last one: the call after it finds nothing.
    testing::internal::CaptureStderr();
    const Records ending = tokenize(c, c.first + c.over);
    // Ends the capture without comparing its text: gtest allows one stderr capture at a time, and
    // the next row starts another.
    testing::internal::GetCapturedStderr();
    // The first two expected entries are the record before and "(cut)"; the last record was left
    // out of this input.
    EXPECT_EQ(ending, Records(expect.begin(), expect.begin() + 2)) << c.name << " with the cut record last";
  }
  KxRegisterKXBRecordReader(real);

  // Skip passes over a cut record as over any other.
  std::unique_ptr<KxTokenizerBase> smiles(KxCreateTokenizer(KxFormat::SMI, 0));
  smiles->SetRecordLimit(64, false);
  KxPlatform::kxisstream in;
  ASSERT_TRUE(in.open("C a\nC" + x + "\nN c\n"));
  testing::internal::CaptureStderr();
  // The middle record is the cut one. Skip still gives true for it, as it was there and has been
  // read past, and only the fourth call meets the end.
  for (bool expect : {true, true, true, false}) EXPECT_EQ(smiles->Skip(in), expect);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the caller said it would report cut records";
}

// A real SD file cut at a limit that half its records exceed: each record comes whole or cut,
// and no cut takes a neighbour with it.
TEST(RecordTokenizer, ARealSDFileUnderARecordLimit) {
  KxPlatform::kxifstream file;
  ASSERT_TRUE(file.open("/usr/share/RDKit/Data/NCI/first_200.props.sdf"));
  std::unique_ptr<KxTokenizerBase> sd(KxCreateTokenizer(KxFormat::SDF, 0));
  // This pass, under the default limit, provides the records that the limited pass is compared
  // with.
  const Records whole = Tokenize(*sd, file);
  ASSERT_EQ(whole.size(), 200u);
  std::vector<size_t> sizes;
  for (const std::string& record : whole) sizes.push_back(record.size());
  // Reorders sizes only, so whole stays in file order. Index 100 of 200 means that at least 101
  // records are no longer than the limit and at most 99 are cut.
  std::nth_element(sizes.begin(), sizes.begin() + 100, sizes.end());
  const size_t limit = sizes[100];
  Records expect;
  size_t over = 0;
  for (const std::string& record : whole) {
    // A record of exactly the limit stays whole, in line with Append, which cuts only when more
    // bytes come than Room() leaves.
    expect.push_back(record.size() <= limit ? record : "(cut)");
    over += record.size() > limit;
  }
  // Opening the file again starts it from the first byte; the tokenizer is the same one, with only
  // its limit changed.
  ASSERT_TRUE(file.open("/usr/share/RDKit/Data/NCI/first_200.props.sdf"));
  sd->SetRecordLimit(limit);
  Records got;
  testing::internal::CaptureStderr();
  for (;;) {
    std::unique_ptr<std::string> record(sd->NextRecord(file));
    if (!record && !sd->RecordCut()) break;
    got.push_back(record ? *record : "(cut)");
  }
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(got, expect);
  // Many records of the median's size would leave few above it, so this makes sure that enough
  // were cut for the comparison to mean something.
  EXPECT_GT(over, 50u);
  size_t said = 0;
  // The phrase stands once in each warning, so counting it counts the warnings, one for each cut
  // record.
  for (size_t at = err.find("longer than the limit"); at != std::string::npos; at = err.find("longer than the limit", at + 1))
    ++said;
  EXPECT_EQ(said, over);
}

TEST(RecordTokenizer, SkipCountsRecords) {
  std::unique_ptr<KxTokenizerBase> smiles(KxCreateTokenizer(KxFormat::SMI, 0));
  KxPlatform::kxisstream in;
  // The "#" line is a comment and part of no record, so three lines give two skips and then the
  // end.
  ASSERT_TRUE(in.open(std::string("C\n#\nN\n")));
  EXPECT_TRUE(smiles->Skip(in));
  EXPECT_TRUE(smiles->Skip(in));
  EXPECT_FALSE(smiles->Skip(in));
}

}  // namespace record_tokenizer_test
}  // namespace KxChem
