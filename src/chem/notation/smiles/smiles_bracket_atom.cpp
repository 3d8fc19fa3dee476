// The bracket atoms of the SMILES parser: isotope, element, then charge, hydrogen count,
// chirality and atom class in any order.
#include <cstdint>
#include <string>

#include "chem/model/mol_base.h"
#include "chem/notation/smiles/bracket_element.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "system/error_handler.h"
#include "system/string_parse.h"

namespace KxChem {

namespace {

using KxSystem::KxIsDigit;

// Reads the decimal digits at p. False as soon as the value passes max, with p past the digit
// that made it pass: numbers in the text never wrap.
bool ReadNumber(const char*& p, const char* end, uint64_t max, uint64_t& value) {
  value = 0;
  while (p != end && KxIsDigit(*p)) {
    value = value * 10 + unsigned(*p++ - '0');
    if (value > max) return false;
  }
  return true;
}

// Beyond this many hydrogens of a stereo centre the text is not believed.
constexpr unsigned kMaxStereoHydrogens = 8;
constexpr uint64_t kMaxChargeMagnitude = 32768;  // the model keeps the charge in 16 bits
constexpr uint64_t kMaxHydrogens = 255;           // and the hydrogen count in 8

// The chirality classes and the largest number each takes.
struct ChiralClass {
  char a, b;
  unsigned max;
};
constexpr ChiralClass kChiralClasses[] = {{'T', 'H', 2}, {'S', 'P', 3}, {'T', 'B', 20}, {'O', 'H', 30}, {'A', 'L', 2}};

}  // namespace

bool KxSmilesParser::ReadBracketAtom() {
  uint64_t isotope = 0;
  if (!ReadNumber(m_pos, m_end, UINT32_MAX, isotope)) return false;
  KxBracketElement element;
  if (!KxReadBracketElement(m_pos, m_end, m_options->Strict, element)) return false;
  if (element.hydrogenIsotope) isotope = element.hydrogenIsotope;

  KxAtomBase* atom = AddAtom(element.atomicNum, element.aromatic);
  if (!atom) return false;
  if (atom->GetIdx() >= m_atomLimit) m_fromBracket[atom->GetIdx() - m_atomLimit] = 1;
  if (element.name) atom->SetName(std::string(element.name, element.nameLength));
  if (element.rGroup && (!atom->SetMapIdx(element.rGroup) || atom->GetMapIdx() != element.rGroup)) return false;
  if (isotope && (!atom->SetIsotope(unsigned(isotope)) || atom->GetIsotope() != isotope)) return false;
  return ReadBracketProperties(atom);
}

bool KxSmilesParser::ReadBracketProperties(KxAtomBase* atom) {
  const bool strict = m_options->Strict;
  int charge = 0;
  bool hasCount = false, chiral = false;
  uint64_t count = 0;
  for (;;) {
    if (m_pos == m_end) return false;
    const char c = *m_pos++;
    if (c == ']') break;
    switch (c) {
      case '+': case '-': {
        if (charge != 0) return false;
        uint64_t magnitude = 1;
        if (m_pos != m_end && KxIsDigit(*m_pos)) {
          if (*m_pos == '0' && strict) {
            ++m_pos;
            return false;
          }
          if (!ReadNumber(m_pos, m_end, kMaxChargeMagnitude, magnitude)) return false;
        } else {
          while (m_pos != m_end && *m_pos == c) {
            ++m_pos;
            if (++magnitude > kMaxChargeMagnitude) return false;
          }
        }
        if (c == '+' && magnitude == kMaxChargeMagnitude) return false;
        charge = c == '+' ? int(magnitude) : -int(magnitude);
        if (charge != 0) atom->SetFormalCharge(charge);
        break;
      }
      case 'H':
        if (hasCount) return false;
        hasCount = true;
        count = 1;
        if (m_pos != m_end && KxIsDigit(*m_pos)) {
          if (*m_pos == '0' && strict) {
            ++m_pos;
            return false;
          }
          if (!ReadNumber(m_pos, m_end, kMaxHydrogens, count)) return false;
        }
        break;
      case '@': {
        if (chiral) return false;
        unsigned number = 1;
        while (m_pos != m_end && *m_pos == '@') {
          ++m_pos;
          if (++number > 30) return false;
        }
        bool kept = true;
        if (number == 1) {
          const ChiralClass* cls = nullptr;
          if (m_end - m_pos >= 2)
            for (const ChiralClass& k : kChiralClasses)
              if (m_pos[0] == k.a && m_pos[1] == k.b) cls = &k;
          if (cls) m_pos += 2;
          if (m_pos != m_end && KxIsDigit(*m_pos)) {
            if (*m_pos == '0' && strict) {
              ++m_pos;
              return false;
            }
            uint64_t value = 0;
            if (!ReadNumber(m_pos, m_end, cls ? cls->max : 30, value)) return false;
            number = unsigned(value);
          }
          // Only tetrahedral chirality is kept; the other classes are read and dropped.
          kept = !cls || cls == &kChiralClasses[0];
        }
        if (number == 0) break;
        chiral = true;
        if (kept && (number == 1 || number == 2)) m_chirality.push_back({atom, number == 1 ? 3u : 2u});
        break;
      }
      case ':': {
        if (m_pos == m_end || !KxIsDigit(*m_pos)) return false;
        if (*m_pos == '0' && strict) {
          ++m_pos;
          return false;
        }
        uint64_t cls = 0;
        if (!ReadNumber(m_pos, m_end, UINT32_MAX, cls)) return false;
        if (cls && (!atom->SetMapIdx(unsigned(cls)) || atom->GetMapIdx() != cls)) return false;
        if (m_pos == m_end || *m_pos != ']') return false;
        break;
      }
      default:
        return false;
    }
  }

  if (!hasCount) return true;
  if (!chiral) return atom->SetImplicitHCount(unsigned(count));
  // The hydrogens of a stereo centre become atoms, so that "@" can name their place: right
  // after the bond to the previous atom, before ring closures and later neighbours.
  if (count > kMaxStereoHydrogens) {
    KxSystem::KxWarning("Maximum of 8 explicit stereo hydrogens exceeded in SMILES input");
    return false;
  }
  if (count == 0) return true;
  m_stereoHydrogens.push_back({atom, unsigned(count)});
  for (unsigned i = 0; i < count; ++i) {
    KxAtomBase* h = NewAtom(1, false);
    if (!h) return false;
    if (m_role) h->SetRxnRole(unsigned(m_role));
    KxBondBase* bond = m_mol->NewBond(atom, h, 1);
    if (!bond) return false;
    bond->SetIntType(1);
    m_newBonds.push_back(bond);
  }
  return true;
}

}  // namespace KxChem
