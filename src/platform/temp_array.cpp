/*
 * Picks inline or heap storage once, at construction; the destructor reads the choice back from
 * the pointer.
 */
#include "platform/temp_array.h"

namespace KxPlatform {

// Keep in step with the size of m_local, which spells out 4096 itself.
uint64_t KxGetStackAllocLimit() { return 4096; }

KxTempArray::KxTempArray(size_t n)
    : m_data(n <= KxGetStackAllocLimit() - 16 ? m_local : new unsigned char[n]) {}

KxTempArray::~KxTempArray() {
  if (onHeap()) delete[] m_data;
}

}  // namespace KxPlatform
