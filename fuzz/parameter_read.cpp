// Fuzz target: a boolean parameter's binary image read from arbitrary bytes through the bounded
// reader, and arbitrary text given to SetValuesFromText and to the pattern form of IsLegal.
// Whatever reads must write back to an image that reads to the same lists.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "system/bool_parameter.h"

#include "fuzz_messages.h"

using namespace KxSystem;

namespace {

// The text operations only, so the pattern form of IsLegal can hold patterns.
class TextParameter : public KxParameter {
 public:
  using KxParameter::KxParameter;
  bool SyncTypedValues() override { return true; }
  bool SyncTypedDefaults() override { return true; }
  bool HasValue(unsigned i) const override { return i < m_values.size(); }
  bool HasDefault(unsigned i) const override { return i < m_defaults.size(); }
  uint64_t GetValueTypeId() const override { return 0; }
  std::string GetTypeName() const override { return "text"; }
  size_t WriteBinary(uint8_t*) const override { return 0; }
  size_t ReadBinary(const uint8_t*) override { return 0; }
  size_t ReadBinary(const uint8_t*, size_t) override { return 0; }
  size_t GetBinarySize() const override { return 0; }
  TextParameter* CreateCopy() const override { return new TextParameter(*this); }
  bool CanRead(const std::string&) const override { return true; }
};

std::vector<bool> Lists(const KxBoolParameter& p) {
  std::vector<bool> out;
  bool v = false;
  for (unsigned i = 0; p.GetTypedValue(i, v); ++i) out.push_back(v);
  out.push_back(true);  // separator
  for (unsigned i = 0; p.GetTypedDefault(i, v); ++i) out.push_back(v);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KxFuzz::QuietWarnings();
  KxBoolParameter p("-fuzz", false);
  const size_t taken = p.ReadBinary(data, size);
  if (taken > size) std::abort();
  if (taken == size && size > 0) {
    std::vector<uint8_t> image(p.GetBinarySize());
    if (p.WriteBinary(image.data()) != image.size()) std::abort();
    KxBoolParameter again("-again", true);
    if (again.ReadBinary(image.data(), image.size()) != image.size() || Lists(again) != Lists(p)) std::abort();
  }

  const std::string text(reinterpret_cast<const char*>(data), size);
  KxBoolParameter q("-fuzz", true);
  if (q.SetValuesFromText(text)) {
    if (!q.HasValue(0) || !q.SyncTyped()) std::abort();
  } else if (q.HasValue(0)) {
    std::abort();
  }
  q.IsLegal(text);
  q.IsCurrent(text);

  // The first line is a legal pattern, the second an illegal one, the rest the text.
  const size_t a = text.find('\n'), b = a == std::string::npos ? a : text.find('\n', a + 1);
  TextParameter t("-text");
  if (b != std::string::npos) {
    t.AddLegalValue(text.substr(0, a));
    t.AddIllegalValue(text.substr(a + 1, b - a - 1));
    t.IsLegal(text.substr(b + 1));
  } else {
    t.IsLegal(text);
  }
  return 0;
}
