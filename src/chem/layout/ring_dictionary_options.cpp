/*
 * Holds a small set of switches in a heap array that every constructor allocates anew, so changing
 * a copy leaves its source alone. Switch 0 starts off and 1 to 3 start on.
 */
#include "chem/layout/ring_dictionary_options.h"

namespace KxChem {

Kx2DRingDictionaryCreatorOptions::Kx2DRingDictionaryCreatorOptions()
    : m_options(new std::array<bool, Count>{{false, true, true, true}}) {}

Kx2DRingDictionaryCreatorOptions::Kx2DRingDictionaryCreatorOptions(const Kx2DRingDictionaryCreatorOptions& other)
    : m_options(new std::array<bool, Count>(*other.m_options)) {}

// Copies the values into the existing array, so self-assignment changes nothing.
Kx2DRingDictionaryCreatorOptions& Kx2DRingDictionaryCreatorOptions::operator=(
    const Kx2DRingDictionaryCreatorOptions& other) {
  *m_options = *other.m_options;
  return *this;
}

Kx2DRingDictionaryCreatorOptions::~Kx2DRingDictionaryCreatorOptions() = default;

// An index of Count or more reads as false, and Set ignores it.
bool Kx2DRingDictionaryCreatorOptions::Get(unsigned k) const { return k < Count && (*m_options)[k]; }

void Kx2DRingDictionaryCreatorOptions::Set(unsigned k, bool on) {
  if (k < Count) (*m_options)[k] = on;
}

bool Kx2DRingDictionaryCreatorOptions::operator==(const Kx2DRingDictionaryCreatorOptions& other) const {
  return *m_options == *other.m_options;
}

}  // namespace KxChem
