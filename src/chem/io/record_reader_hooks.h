// What the KXB and CDX record tokenizers take from the layers that own those formats: the KXB
// tag and length framing with the title reader, and the CDX document reader. Each layer fills
// its entry from its own file at start-up; while an entry is empty the tokenizer warns "No
// reader for the %s format is built into this library." and gives no record (or no title).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace KxPlatform {
class kxistream;
class kxostream;
}  // namespace KxPlatform

namespace KxChem {

// The KXB record framing: a tag (a code byte, or code 0 and a name of 1 to 1023 bytes) and a
// length (7-bit groups, least significant first). readTag fills the 1024-byte name and the code
// and is false when no tag can be read or the input ends right after it; readLength gives 0 on
// damage, at the end of input and above the maximum. title reads a record text (tag, length and
// payload) into a multi-conformer molecule with a handler that reads only what a title needs,
// and gives its title, empty when that read fails.
struct KxKXBRecordReader {
  bool (*readTag)(KxPlatform::kxistream& in, char* name, unsigned char* code) = nullptr;
  bool (*writeTag)(KxPlatform::kxostream& out, const char* name, unsigned char code) = nullptr;
  uint64_t (*readLength)(KxPlatform::kxistream& in, uint64_t maximum) = nullptr;
  bool (*writeLength)(KxPlatform::kxostream& out, uint64_t length) = nullptr;
  std::string (*title)(const std::string& record) = nullptr;
};

// The CDX documents: readRecord gives the bytes of the next complete document, false when
// there is none, and false with cut set for a document longer than limit, which it reads past
// without holding; readTitle reads a document's title property, false when it has none.
struct KxCDXRecordReader {
  bool (*readRecord)(KxPlatform::kxistream& in, std::string& document, size_t limit, bool& cut) = nullptr;
  bool (*readTitle)(KxPlatform::kxistream& in, std::string& title) = nullptr;
};

// Both return the entry they replace; an empty entry removes one.
KxKXBRecordReader KxRegisterKXBRecordReader(KxKXBRecordReader reader);
KxKXBRecordReader KxGetKXBRecordReader();
KxCDXRecordReader KxRegisterCDXRecordReader(KxCDXRecordReader reader);
KxCDXRecordReader KxGetCDXRecordReader();

}  // namespace KxChem
