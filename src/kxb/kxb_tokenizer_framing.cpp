// Gives the KXB record tokenizer of the molecule streams the real tag and length framing; the
// title slot is left as it is.
#include <cstdint>

#include "chem/io/record_reader_hooks.h"
#include "kxb/kxb_length.h"
#include "kxb/kxb_tag.h"

namespace KxSystem {

namespace {

const bool kxbTokenizerFramingRegistered = [] {
  KxChem::KxKXBRecordReader framing = KxChem::KxGetKXBRecordReader();
  framing.readTag = static_cast<bool (*)(KxPlatform::kxistream&, char*, unsigned char*)>(&KXBReadTag);
  framing.writeTag = static_cast<bool (*)(KxPlatform::kxostream&, const char*, unsigned char)>(&KXBWriteTag);
  framing.readLength = &KXBReadDataLength;
  framing.writeLength = static_cast<bool (*)(KxPlatform::kxostream&, std::uint64_t)>(&KXBWriteDataLength);
  KxChem::KxRegisterKXBRecordReader(framing);
  return true;
}();

}  // namespace

}  // namespace KxSystem
