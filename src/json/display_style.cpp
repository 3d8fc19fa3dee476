/*
 * Stores the settings of a display style in one array per kind, with a bit mask that tells which
 * of them are set. An id selects both the mask bit and, through its kind, the array and slot. The
 * merging methods walk the set bits of the other style and leave the work on each setting to
 * CopySetting or ClearSetting, which keep value and bit in step.
 */
#include "json/display_style.h"

namespace KxChem {
namespace {

// Call only after IsText has accepted the id: the subtraction is unsigned, so a smaller id would
// wrap to a huge index. LabelDataTag gives 33 - 32 = 1.
unsigned TextSlot(unsigned id) { return id - KxStyleSetting::LabelText; }
unsigned ColorerSlot(unsigned id) { return id - KxStyleSetting::AtomColorer; }

}  // namespace

Kx3DMolStyle::Kx3DMolStyle() : m_mask(KxStyleSetting::kMaskSize) {}

bool Kx3DMolStyle::SameSetting(unsigned id, const Kx3DMolStyle& other) const {
  const bool mine = IsSet(id), theirs = other.IsSet(id);
  if (mine != theirs) return false;
  // Both unset counts as equal, whatever the arrays hold.
  if (!mine) return true;
  if (KxStyleSetting::IsInteger(id)) return m_ints[id] == other.m_ints[id];
  if (KxStyleSetting::IsText(id)) return m_texts[TextSlot(id)] == other.m_texts[TextSlot(id)];
  if (KxStyleSetting::IsColorer(id)) return m_colorers[ColorerSlot(id)] == other.m_colorers[ColorerSlot(id)];
  return true;
}

bool Kx3DMolStyle::operator==(const Kx3DMolStyle& other) const {
  // With equal masks, walking the bits of one style covers the settings of both.
  if (m_mask != other.m_mask) return false;
  for (int i = m_mask.FirstBit(); i >= 0; i = m_mask.NextBit(static_cast<unsigned>(i)))
    if (!SameSetting(static_cast<unsigned>(i), other)) return false;
  return true;
}

void Kx3DMolStyle::CopySetting(unsigned id, const Kx3DMolStyle& other) {
  if (KxStyleSetting::IsInteger(id))
    m_ints[id] = other.m_ints[id];
  else if (KxStyleSetting::IsText(id))
    m_texts[TextSlot(id)] = other.m_texts[TextSlot(id)];
  else if (KxStyleSetting::IsColorer(id))
    m_colorers[ColorerSlot(id)] = other.m_colorers[ColorerSlot(id)];
  else
    return;
  // The bit follows the other style in both directions, so copying a setting that is unset there
  // unsets it here.
  if (other.IsSet(id))
    m_mask.SetBitOn(id);
  else
    m_mask.SetBitOff(id);
}

void Kx3DMolStyle::ClearSetting(unsigned id) {
  if (KxStyleSetting::IsInteger(id))
    m_ints[id] = 0;
  else if (KxStyleSetting::IsText(id))
    m_texts[TextSlot(id)].clear();
  else if (KxStyleSetting::IsColorer(id))
    m_colorers[ColorerSlot(id)] = KxColorer();
  else
    return;
  m_mask.SetBitOff(id);
}

void Kx3DMolStyle::Overlay(const Kx3DMolStyle& other) {
  const KxSystem::KxBitVector& bits = other.m_mask;
  for (int i = bits.FirstBit(); i >= 0; i = bits.NextBit(static_cast<unsigned>(i)))
    CopySetting(static_cast<unsigned>(i), other);
}

void Kx3DMolStyle::FillFrom(const Kx3DMolStyle& other) {
  const KxSystem::KxBitVector& bits = other.m_mask;
  for (int i = bits.FirstBit(); i >= 0; i = bits.NextBit(static_cast<unsigned>(i))) {
    const unsigned id = static_cast<unsigned>(i);
    // IsPlainMatch is asked of this style's colorer because it is not symmetric: entries here must
    // block the replacement, while entries in the other are what should come over.
    if (!IsSet(id) || (KxStyleSetting::IsColorer(id) &&
                       m_colorers[ColorerSlot(id)].IsPlainMatch(other.m_colorers[ColorerSlot(id)])))
      CopySetting(id, other);
  }
}

void Kx3DMolStyle::ClearMatching(const Kx3DMolStyle& other, bool all) {
  // Copied first: other may be this style itself.
  const KxSystem::KxBitVector bits = other.m_mask;
  for (int i = bits.FirstBit(); i >= 0; i = bits.NextBit(static_cast<unsigned>(i))) {
    const unsigned id = static_cast<unsigned>(i);
    // The other sets each id visited, so SameSetting can hold only if this style sets it too. With
    // all, an id not set here simply stays unset.
    if (all || SameSetting(id, other) ||
        (KxStyleSetting::IsColorer(id) &&
         m_colorers[ColorerSlot(id)].IsPlainMatch(other.m_colorers[ColorerSlot(id)])))
      ClearSetting(id);
  }
}

// An unset integer also gives 0, so only IsSet tells it from one set to 0.
int Kx3DMolStyle::GetInt(unsigned id) const { return KxStyleSetting::IsInteger(id) ? m_ints[id] : 0; }

bool Kx3DMolStyle::SetInt(unsigned id, int value) {
  if (!KxStyleSetting::IsInteger(id)) return false;
  m_ints[id] = value;
  m_mask.SetBitOn(id);
  return true;
}

const std::string& Kx3DMolStyle::GetText(unsigned id) const {
  // Static because the method returns a reference, which must outlive the call.
  static const std::string empty;
  return KxStyleSetting::IsText(id) ? m_texts[TextSlot(id)] : empty;
}

bool Kx3DMolStyle::SetText(unsigned id, const std::string& value) {
  if (!KxStyleSetting::IsText(id)) return false;
  m_texts[TextSlot(id)] = value;
  m_mask.SetBitOn(id);
  return true;
}

const KxColorer& Kx3DMolStyle::GetColorer(unsigned id) const {
  static const KxColorer plain;
  return KxStyleSetting::IsColorer(id) ? m_colorers[ColorerSlot(id)] : plain;
}

bool Kx3DMolStyle::SetColorer(unsigned id, const KxColorer& value) {
  if (!KxStyleSetting::IsColorer(id)) return false;
  m_colorers[ColorerSlot(id)] = value;
  m_mask.SetBitOn(id);
  return true;
}

}  // namespace KxChem
