/*
 * Cuts a stream into SD file records line by line and takes a record's title from its text.
 */
#include "chem/io/sdf_tokenizer.h"

#include "platform/byte_stream.h"

namespace KxChem {

std::string KxFirstLineTitle(const std::string& record) {
  const size_t end = record.find_first_of("\r\n");
  return end == std::string::npos ? std::string() : record.substr(0, end);
}

std::string* KxSDFTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  while (AppendLine(in)) {
    const std::string& line = LastLine();
    if (line.compare(0, 4, "$$$$") == 0) break;
    if (line.compare(0, 6, "M  END") == 0) {
      // peek leaves the byte in the stream, so the next AppendLine still reads that line whole,
      // into whichever record it belongs to.
      const int next = in.peek();
      if (next != '$' && next != '>') break;
    }
  }
  return TakeRecord();
}

std::string KxSDFTokenizer::GetTitle(const std::string& record) { return KxFirstLineTitle(record); }

}  // namespace KxChem
