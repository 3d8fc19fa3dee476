// Scratch arrays that live on the stack when small and on the heap otherwise.
#pragma once

#include <cstddef>
#include <cstdint>

namespace KxPlatform {

// Largest stack scratch array plus its 16-byte bookkeeping: 4096 bytes.
uint64_t KxGetStackAllocLimit();

// A scratch array of n bytes: from the object's own storage (which sits on the stack for a
// local object) when n + 16 fits the stack limit, from the heap otherwise.
class KxTempArray {
public:
  explicit KxTempArray(size_t n);
  ~KxTempArray();
  KxTempArray(const KxTempArray&) = delete;
  KxTempArray& operator=(const KxTempArray&) = delete;

  void* data() { return m_data; }
  bool onHeap() const { return m_data != m_local; }

private:
  alignas(16) unsigned char m_local[4096 - 16];
  unsigned char* m_data;
};

}  // namespace KxPlatform
