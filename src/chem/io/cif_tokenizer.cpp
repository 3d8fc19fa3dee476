/*
 * Cuts a CIF stream into blocks by reading one line too far, since only the next block's heading
 * shows that a block has ended. That line goes back to the stream or waits in the pending members,
 * where it opens the next record before anything is read. Calls on one tokenizer must therefore
 * follow a single stream in order.
 */
#include "chem/io/cif_tokenizer.h"

#include <algorithm>

#include "platform/byte_stream.h"
#include "system/string_edit.h"

namespace KxChem {

namespace {

constexpr size_t kBlockNameLength = 73;

}  // namespace

std::string* KxCIFTokenizer::NextRecord(KxPlatform::kxistream& in) {
  BeginRecord();
  if (m_hasPending) {
    if (m_pendingWhole) {
      Append(m_pending);
      AppendLineFeed();
    } else {
      Cut();
    }
    m_hasPending = false;
  } else if (!AppendLine(in)) {
    return nullptr;
  }
  for (;;) {
    const int64_t lineStart = in.tell();
    if (!ReadLine(in)) break;
    if (LastLine().compare(0, 5, "data_") == 0) {
      if (!in.backTo(lineStart)) {
        m_pending = LastLine();
        m_pendingWhole = LastLineWhole();
        m_hasPending = true;
      }
      break;
    }
    AppendLastLine();
  }
  return TakeRecord();
}

std::string KxCIFTokenizer::GetTitle(const std::string& record) {
  const std::string text = KxSystem::KxTabsToSpaces(record);
  const size_t name = text.find("data_");
  if (name == std::string::npos) return std::string();
  const size_t start = name + 5;
  // A heading without a line end after it gives an empty title.
  const size_t end = text.find_first_of("\r\n", start);
  if (end == std::string::npos) return std::string();
  return KxSystem::KxTrim(text.substr(start, std::min(end - start, kBlockNameLength)));
}

}  // namespace KxChem
