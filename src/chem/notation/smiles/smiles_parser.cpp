/*
 * Turns SMILES text into atoms and bonds appended to a molecule in one scan from left to right,
 * then derives what needs the whole graph: rings, aromatic flags, implicit hydrogens and stereo.
 * During the scan m_prev is the atom the next one bonds to, the pending code and direction wait
 * for the bond they describe, and m_branches holds the atoms to return to. CloseAndCheck has to
 * run before Finish, so that no bond lacks an end when rings are perceived. The KxParseSmiles
 * functions wrap the class and add the Kekulé step, which also runs after a failed parse.
 */
#include "chem/notation/smiles/smiles_parser.h"

#include <cstring>

#include "chem/model/chem_predicates.h"
#include "chem/model/mol_base.h"
#include "chem/model/perception_flags.h"
#include "chem/notation/smiles/cxsmiles_block.h"
#include "chem/notation/smiles/organic_subset_hydrogens.h"
#include "chem/notation/smiles/smiles_stereo.h"
#include "chem/perception/kekule.h"
#include "chem/perception/rings.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/string_parse.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

// Reports echo the text and point at the failure only below this length.
constexpr size_t kEchoLimit = 2048;

using KxSystem::KxIsDigit;
// Used for trimming titles. The scan itself ends at a blank or a tab and at no other space, so
// "CC\n" fails while a line end behind a title is cut off.
bool IsTitleSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// 0 means that c is no bond symbol, and the pending code uses the same 0 for "none written". Code
// 5 is the aromatic bond.
int BondCode(char c) {
  switch (c) {
    case '-': return 1;
    case '=': return 2;
    case '#': return 3;
    case '$': return 4;
    case ':': return 5;
    default: return 0;
  }
}

// The organic-subset atom a letter starts; 0 for a letter that starts none. Two-letter
// symbols move p past their second letter.
struct OrganicAtom {
  unsigned atomicNum;
  bool aromatic;
  unsigned isotope;
};

// p already stands behind c, and next is a null character at the end of the text, so looking ahead
// never reads past end. Strict mode takes "Br" and "Cl" in exact case: "BR" then gives boron and
// the scan fails at the R.
bool ReadOrganicAtom(char c, const char*& p, const char* end, bool strict, OrganicAtom& out) {
  const char next = p != end ? *p : '\0';
  out = {0, false, 0};
  switch (c) {
    case 'F': out.atomicNum = 9; return true;
    case 'I': out.atomicNum = 53; return true;
    case 'N': out.atomicNum = 7; return true;
    case 'O': out.atomicNum = 8; return true;
    case 'P': out.atomicNum = 15; return true;
    case 'S': out.atomicNum = 16; return true;
    case 'B':
      if (next == 'r' || (!strict && next == 'R')) {
        ++p;
        out.atomicNum = 35;
      } else {
        out.atomicNum = 5;
      }
      return true;
    case 'C':
      if (next == 'l' || (!strict && next == 'L')) {
        ++p;
        out.atomicNum = 17;
      } else {
        out.atomicNum = 6;
      }
      return true;
    case 'c': out = {6, true, 0}; return true;
    case 'n': out = {7, true, 0}; return true;
    case 'o': out = {8, true, 0}; return true;
    case 'p': out = {15, true, 0}; return true;
    case 's': out = {16, true, 0}; return true;
    case 'b':
      // Strict mode has no aromatic boron. Otherwise a following r or R makes this bromine, which
      // is not aromatic, so "br" reads like "Br".
      if (strict) return false;
      if (next == 'r' || next == 'R') {
        ++p;
        out.atomicNum = 35;
      } else {
        out = {5, true, 0};
      }
      return true;
    case 'H': case 'h':
      if (strict) return false;
      out.atomicNum = 1;
      return true;
    case 'D': case 'd':
      if (strict) return false;
      // D and T are hydrogen with isotope 2 and 3. Scan sets the isotope once the atom is made.
      out = {1, false, 2};
      return true;
    case 'T': case 't':
      if (strict) return false;
      out = {1, false, 3};
      return true;
    default:
      return false;
  }
}

}  // namespace

KxSmilesParser::KxSmilesParser(const KxParseSmilesOptions& options) : m_options(&options) {}

KxSmilesParser::~KxSmilesParser() = default;

// The molecule, the text pointers and the two starting counts are missing here because Parse sets
// them right after. The block pointers must be cleared: a stale m_blockEnd would make Parse take
// the title from the previous text.
void KxSmilesParser::Reset() {
  m_pendingDirection = m_pendingCode = 0;
  m_prev = nullptr;
  m_branches.clear();
  m_labels.clear();
  std::memset(m_rings, 0, sizeof m_rings);
  m_openRings = 0;
  m_stereoHydrogens.clear();
  m_chirality.clear();
  m_directions.clear();
  m_attachmentBonds.clear();
  m_rxn = false;
  m_role = 0;
  m_ambiguousTitle = false;
  m_blockBegin = m_blockEnd = nullptr;
  m_newAtoms.clear();
  m_fromBracket.clear();
  m_newBonds.clear();
}

bool KxSmilesParser::Parse(KxMolBase& mol, const char* text) {
  return text ? Parse(mol, text, std::strlen(text)) : false;
}

bool KxSmilesParser::Parse(KxMolBase& mol, const char* text, size_t length) {
  if (!text) return false;
  if (m_used) Reset();
  m_used = true;
  m_mol = &mol;
  m_start = m_pos = text;
  m_end = text + length;
  // Divides earlier atoms from those of this parse. An atom with index 7 under a limit of 5 is
  // kept at position 2 of m_newAtoms.
  m_atomLimit = mol.GetMaxAtomIdx();
  // Taken before the scan, because a CXSMILES block may add groups; the group check in Finish is
  // given this count.
  m_groupCount = mol.NumGroups();

  const bool scanned = Scan();
  // Runs after a failed scan too, since the open closures need ends in any case. The reason it
  // finds then goes into the report although the scan stopped for something else.
  const char* reason = CloseAndCheck();
  // The title has to be set before Finish, whose warning about an ambiguous title prints it. After
  // a failed scan the molecule keeps its old title.
  if (scanned) SetTitleFrom(m_blockEnd ? m_blockEnd : m_pos);
  if (scanned && !reason) {
    if (!Finish(true)) SetTitleFrom(m_blockBegin);
    return true;
  }
  Finish(false);
  Report(reason);
  return false;
}

// Each character is consumed before its case runs, so on failure m_pos stands just behind the last
// character read and Report can point at it. True means that the end, a blank or a tab was reached
// with no error up to there; open rings and branches are left to CloseAndCheck.
bool KxSmilesParser::Scan() {
  const bool strict = m_options->Strict;
  // In strict mode a leading blank ends the scan at once with no atom made, which CloseAndCheck
  // then reports.
  if (!strict)
    while (m_pos != m_end && *m_pos == ' ') ++m_pos;
  for (;;) {
    if (m_pos == m_end) return true;
    const char c = *m_pos++;
    switch (c) {
      case '\t': case ' ':
        return m_options->CXSmiles ? ReadCXSmilesBlock() : true;
      case '-': case '=': case '#': case '$': case ':':
        // A bond symbol needs an atom before it. A second symbol is refused in strict mode and
        // otherwise replaces the first, so "C-=C" is a double bond.
        if (!m_prev || (strict && m_pendingCode)) return false;
        m_pendingCode = BondCode(c);
        break;
      case '/': case '\\':
        if (!m_prev || (strict && m_pendingCode)) return false;
        // The sign is relative to the atom before the mark. RingClosure turns it round for a mark
        // written at the closing digit.
        m_pendingDirection = c == '/' ? -1 : 1;
        if (c == '\\' && !strict && m_pos != m_end && *m_pos == '\\') ++m_pos;
        break;
      case '(':
        // With no atom before the parenthesis a null is pushed, which AddAtom later replaces by
        // the next atom.
        if (m_pendingCode || (strict && !m_prev)) return false;
        m_branches.push_back(m_prev);
        break;
      case ')':
        if (m_pendingCode || m_branches.empty() || (strict && !m_prev)) return false;
        // The next atom bonds to the one before the parenthesis: in "CC(C)N" the nitrogen joins
        // atom 1, not atom 2.
        m_prev = m_branches.back();
        m_branches.pop_back();
        break;
      case '.':
        if (m_pendingCode || (strict && !m_prev)) return false;
        // The next atom starts unbonded, but open ring labels stay in force, so "C1.C1" still
        // bonds its two carbons.
        m_prev = nullptr;
        break;
      case '>':
        // Open closures are refused here so that no ring bond can join two parts of a reaction, as
        // in "C1>>C1".
        if (m_pendingCode || m_openRings) return false;
        m_prev = nullptr;
        // The role goes from 0 to 2 to 3. Atoms of the first part are made while it is 0 and get
        // their role 1 in Finish; a third arrow fails.
        if (m_role == 0) {
          m_role = 2;
          m_rxn = true;
        } else if (m_role == 2) {
          m_role = 3;
        } else {
          return false;
        }
        break;
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        if (!RingClosure(unsigned(c - '0'))) return false;
        break;
      case '%':
        if (!ReadRingLabel()) return false;
        break;
      case '&':
        if (!m_prev || strict || !ReadAttachmentLabel()) return false;
        break;
      case '[':
        if (!ReadBracketAtom()) return false;
        break;
      case '*':
        if (!AddAtom(0, false)) return false;
        break;
      // strchr also finds the null character that ends its list, so a null in the text needs a
      // test of its own.
      case '{':
        // A stereo annotation of another notation, such as {R}, is passed over.
        if (strict || m_end - m_pos < 2 || !std::strchr("ACENQRSTXZct", m_pos[0]) || m_pos[0] == '\0' ||
            m_pos[1] != '}')
          return false;
        m_pos += 2;
        break;
      default: {
        OrganicAtom atom;
        if (!ReadOrganicAtom(c, m_pos, m_end, strict, atom)) return false;
        KxAtomBase* made = AddAtom(atom.atomicNum, atom.aromatic);
        if (!made) return false;
        if (atom.isotope) made->SetIsotope(atom.isotope);
        break;
      }
    }
  }
}

// Reads two digits into a label from 0 to 99, which fits the 100 slots of m_rings. "%01" and "1"
// share a slot, so "C1CC%01" closes. On failure one more character is consumed, so that the report
// points at it.
bool KxSmilesParser::ReadRingLabel() {
  if (m_end - m_pos < 2 || !KxIsDigit(m_pos[0]) || !KxIsDigit(m_pos[1])) {
    if (m_pos != m_end) ++m_pos;
    return false;
  }
  const unsigned label = unsigned(m_pos[0] - '0') * 10 + unsigned(m_pos[1] - '0');
  m_pos += 2;
  return RingClosure(label);
}

// The first use of a label opens a bond and the second one closes it, after which the label may be
// used again.
bool KxSmilesParser::RingClosure(unsigned label) {
  if (!m_prev) return false;
  KxBondBase*& slot = m_rings[label];
  if (!slot) {
    // The bond joins the opening atom's bond list now and the closing atom's at the digit
    // that closes it: the order the neighbours of a stereo centre are read in.
    KxBondBase* bond = NewBond(m_prev, nullptr, m_pendingCode);
    if (!bond) return false;
    if (m_pendingDirection) m_directions.push_back({bond, m_pendingDirection});
    slot = bond;
    ++m_openRings;
  } else {
    KxBondBase* bond = slot;
    KxAtomBase* bgn = bond->GetBgn();
    // An atom cannot close on itself, nor on an atom it is already bonded to: in "C1C1" the chain
    // bond exists before the second digit.
    if (bgn == m_prev || bgn->IsConnected(m_prev)) return false;
    // Either digit may carry the bond symbol. "C=1CC1" and "C1CC=1" both give code 2, "C=1CC#1"
    // fails because 2 and 3 disagree, and with no symbol the bond is aromatic between aromatic
    // atoms and single otherwise.
    int code = bond->GetIntType();
    if (code == 0)
      code = m_pendingCode ? m_pendingCode : (bgn->IsAromatic() && m_prev->IsAromatic() ? 5 : 1);
    else if (m_pendingCode && m_pendingCode != code)
      return false;
    if (!bond->SetEnd(m_prev)) return false;
    bond->SetIntType(code);
    // A mark at the closing digit is written from the closing atom.
    if (m_pendingDirection) m_directions.push_back({bond, -m_pendingDirection});
    slot = nullptr;
    --m_openRings;
  }
  // The symbol belonged to this digit. Left pending, the "=" of "C=1CC1" would also make the next
  // chain bond double.
  m_pendingCode = m_pendingDirection = 0;
  return true;
}

// Entered just behind the "&", with an atom before it. An optional bond symbol or direction mark
// comes first, then one digit or "%" and two digits. The first use of a label is stored, and a
// second one makes the bond at once. These labels are separate from ring digits, so "&1" never
// closes "1".
bool KxSmilesParser::ReadAttachmentLabel() {
  int code = 0, direction = 0;
  if (m_pos != m_end) {
    const char c = *m_pos;
    if ((code = BondCode(c)) != 0) {
      ++m_pos;
    } else if (c == '/' || c == '\\') {
      ++m_pos;
      // A direction mark implies a single bond, so it also counts as a code when the two labels
      // are compared.
      code = 1;
      direction = c == '/' ? -1 : 1;
      if (c == '\\' && m_pos != m_end && *m_pos == '\\') ++m_pos;
    }
  }
  if (m_pos == m_end) return false;
  unsigned label;
  if (KxIsDigit(*m_pos)) {
    label = unsigned(*m_pos++ - '0');
  } else if (*m_pos == '%' && m_end - m_pos >= 3 && KxIsDigit(m_pos[1]) && KxIsDigit(m_pos[2])) {
    label = unsigned(m_pos[1] - '0') * 10 + unsigned(m_pos[2] - '0');
    m_pos += 3;
  } else {
    ++m_pos;
    return false;
  }

  auto open = m_labels.begin();
  while (open != m_labels.end() && open->label != label) ++open;
  if (open == m_labels.end()) {
    m_labels.push_back({m_prev, label, uint32_t(code), direction});
    return true;
  }
  // The codes combine as at a ring closure: one given symbol is enough, two must agree.
  if (code == 0)
    code = int(open->code);
  else if (open->code != 0 && int(open->code) != code)
    return false;
  if (code == 0) code = open->atom->IsAromatic() && m_prev->IsAromatic() ? 5 : 1;
  if (open->atom == m_prev || open->atom->IsConnected(m_prev)) return false;
  KxBondBase* bond = NewBond(open->atom, m_prev, code);
  if (!bond) return false;
  // Each label may carry a direction written from its own atom, so one sign cannot describe the
  // bond. The list gets a special mark, and both directions go into m_attachmentBonds under the
  // bond's index.
  m_directions.push_back({bond, KxSmilesAttachmentMark});
  const KxSmilesAttachmentBond entry = {bond, open->atom, open->direction ? open->direction : KxSmilesNoDirection,
                                        m_prev, direction ? direction : KxSmilesNoDirection};
  if (!m_attachmentBonds.emplace(bond->GetIdx(), entry).second) return false;
  // Erased so that the label can be used for another pair and Finish does not add a wild card for
  // it.
  m_labels.erase(open);
  return true;
}

// Looks for a bar behind the blanks; anything else is a plain title. A false result, which fails
// the whole parse, comes from a block that could not be read, while an ambiguous one stays in the
// title and is warned about in Finish.
bool KxSmilesParser::ReadCXSmilesBlock() {
  const char* bar = m_pos;
  while (bar != m_end && (*bar == ' ' || *bar == '\t')) ++bar;
  if (bar == m_end || *bar != '|') return true;
  m_ambiguousTitle = false;
  const KxCXSmilesAtoms atoms = {m_atomLimit, m_stereoHydrogens, m_newAtoms};
  const char* after = bar;
  switch (KxReadCXSmilesBlock(*m_mol, bar, m_end, atoms, after)) {
    case KxCXSmilesBlock::Title:
      return true;
    case KxCXSmilesBlock::Ambiguous:
      m_ambiguousTitle = true;
      return true;
    case KxCXSmilesBlock::Read:
      m_blockBegin = bar;
      m_blockEnd = after;
      return true;
    case KxCXSmilesBlock::Failed:
      // Moves the report's pointer to the place where reading the block stopped.
      m_pos = after;
      return false;
  }
  return false;
}

// Makes an atom without bonding it; AddAtom does that, while CloseAndCheck and Finish call this
// directly for wild cards. Both lists grow together, and positions skipped by the resize stay
// null, which the hydrogen step passes over.
KxAtomBase* KxSmilesParser::NewAtom(unsigned atomicNum, bool aromatic) {
  KxAtomBase* atom = m_mol->NewAtom(atomicNum);
  if (!atom) return nullptr;
  if (aromatic) atom->SetAromatic(true);
  const unsigned idx = atom->GetIdx();
  if (idx >= m_atomLimit) {
    const size_t k = idx - m_atomLimit;
    if (k >= m_newAtoms.size()) {
      m_newAtoms.resize(k + 1, nullptr);
      m_fromBracket.resize(k + 1, 0);
    }
    m_newAtoms[k] = atom;
  }
  return atom;
}

KxAtomBase* KxSmilesParser::AddAtom(unsigned atomicNum, bool aromatic) {
  KxAtomBase* atom = NewAtom(atomicNum, aromatic);
  if (!atom) return nullptr;
  if (m_role) atom->SetRxnRole(unsigned(m_role));
  // Null entries are filled from the top of the stack down to the first branch that has an atom,
  // so an outer branch on a real atom keeps its return point.
  if (!m_prev) {
    // A branch opened before any atom continues from this one: "(C)C" reads as "CC".
    for (auto it = m_branches.rbegin(); it != m_branches.rend() && !*it; ++it) *it = atom;
  } else {
    // Two aromatic neighbours get code 5 even where the bond joins two rings, as in
    // "c1ccccc1c1ccccc1". Finish sorts such a bond out once rings are known.
    const int code = m_pendingCode ? m_pendingCode : (aromatic && m_prev->IsAromatic() ? 5 : 1);
    KxBondBase* bond = NewBond(m_prev, atom, code);
    if (!bond) return nullptr;
    m_pendingCode = 0;
    if (m_pendingDirection) {
      m_directions.push_back({bond, m_pendingDirection});
      m_pendingDirection = 0;
    }
  }
  m_prev = atom;
  return atom;
}

// The bond is made with order 0 and the code is stored apart from it. The order comes later, from
// the Kekulé step or from the copy made for SkipKekule. end is null for a ring closure that has
// just been opened.
KxBondBase* KxSmilesParser::NewBond(KxAtomBase* bgn, KxAtomBase* end, int code) {
  KxBondBase* bond = m_mol->NewBond(bgn, end, 0);
  if (!bond) return nullptr;
  bond->SetIntType(code);
  m_newBonds.push_back(bond);
  return bond;
}

// Gives the first reason found, or null if there is none. An open ring therefore hides an open
// branch, as in "C1(".
const char* KxSmilesParser::CloseAndCheck() {
  const char* reason = nullptr;
  if (m_openRings) {
    // No bond is left without an end: each open closure ends on a wild card carrying its label.
    for (unsigned label = 0; label < 100; ++label) {
      KxBondBase* bond = m_rings[label];
      if (!bond) continue;
      m_rings[label] = nullptr;
      KxAtomBase* dummy = NewAtom(0, false);
      if (dummy) dummy->SetIsotope(label);
      if (!dummy || !bond->SetEnd(dummy)) {
        // m_newBonds still holds this pointer, which is why the hydrogen count tests for deleted
        // bonds.
        m_mol->DeleteBond(bond);
        continue;
      }
      // The opening digit named no symbol, so the bond is single. It then counts in the valence:
      // the second carbon of "CC1" gets two hydrogens, not three.
      if (bond->GetIntType() == 0) bond->SetIntType(1);
    }
    m_openRings = 0;
    reason = "Unclosed ring.";
  }
  // Strict mode wants an atom at the very end of the SMILES, so a trailing dot or arrow fails as
  // well as an empty text.
  if (m_options->Strict && !m_prev && !reason) {
    if (m_start == m_end)
      reason = "Empty string is not allowed in strict mode";
    else if (*m_start == ' ')
      reason = "Leading space is not allowed in strict mode";
    else
      reason = "Strict mode without previous atom.";
  }
  if (m_pendingCode && !reason) reason = "Bond without end atom.";
  if (!m_branches.empty() && !reason) reason = "Unclosed branch.";
  // A reaction needs exactly two arrows; "C>C" leaves the role at 2.
  if (m_rxn && m_role != 3 && !reason) reason = "Incorrect reaction role.";
  return reason;
}

// Trims both ends and keeps inner spaces. If nothing is left the molecule keeps the title it had,
// so "CC   " does not clear it.
void KxSmilesParser::SetTitleFrom(const char* from) {
  const char* p = from;
  while (p != m_end && IsTitleSpace(*p)) ++p;
  if (p == m_end) return;
  const char* e = m_end;
  while (e != p && IsTitleSpace(e[-1])) --e;
  m_mol->SetTitle(std::string(p, e));
}

// The order matters: unpaired labels become bonds first, so that they count in the valences; rings
// come before the aromatic flags that depend on them; stereo comes last. Runs after a failed parse
// too, then without the cis/trans warning. False means that the stereo groups did not pass their
// check, which does not fail the parse.
bool KxSmilesParser::Finish(bool reportCisTrans) {
  for (const AttachmentLabel& open : m_labels) {
    KxAtomBase* dummy = NewAtom(0, false);
    if (!dummy) continue;
    // The label goes into the map index here, whereas an unclosed ring puts its label into the
    // isotope.
    dummy->SetMapIdx(open.label);
    NewBond(open.atom, dummy, open.code ? int(open.code) : 1);
  }
  m_labels.clear();

  if (m_rxn) {
    m_mol->SetRxn(true);
    // In "C>N>O" the walk gives the carbon role 1 and stops at the nitrogen, which already has
    // role 2.
    for (KxIter<KxAtomBase> it(m_mol->GetAtoms()); it; ++it) {
      if ((*it)->GetRxnRole() != 0) break;
      (*it)->SetRxnRole(1);
    }
  }

  KxPerceiveRings(*m_mol);
  // Needs the ring flags set just above. A bond with code 5 outside any ring keeps its code but
  // gets no aromatic flag.
  for (KxIter<KxBondBase> it(m_mol->GetBonds()); it; ++it)
    if ((*it)->GetIntType() == 5 && (*it)->IsInRing()) (*it)->SetAromatic(true);
  AssignOrganicSubsetHydrogens();

  if (m_options->CXSmiles && m_ambiguousTitle)
    KxWarning("Problem parsing ambiguous or unsupported CXSMILES-like TITLE: %s", m_mol->GetTitle());

  KxAssignSmilesAtomStereo(m_chirality);
  bool groupsFound = true;
  if (m_options->CXSmiles && m_mol->NumGroups() != 0 && !KxCheckCXSmilesStereoGroups(*m_mol, m_groupCount)) {
    groupsFound = false;
    WarnWithText("Probable enhanced stereogroup definition issue.");
  }
  // The assignment has to stay the left operand: with the two swapped, a failed parse would skip
  // the bond stereo and not just the warning.
  if (!KxAssignSmilesBondStereo(*m_mol, m_directions, m_attachmentBonds) && reportCisTrans)
    WarnWithText("Inconsistent cis/trans bond stereo.");
  m_mol->SetPerceived(KxPerceivedAtomStereo | KxPerceivedBondStereo, true);
  return groupsFound;
}

// Valences are summed doubled, so that an aromatic bond, counted as one and a half, stays a whole
// number. A benzene carbon has 3 + 3 = 6 from two bonds, and one hydrogen follows.
void KxSmilesParser::AssignOrganicSubsetHydrogens() {
  // Only the parse's own bonds reach its atoms.
  std::vector<unsigned> doubledValence(m_newAtoms.size(), 0), degree(m_newAtoms.size(), 0);
  for (const KxBondBase* bond : m_newBonds) {
    if (bond->IsDeleted()) continue;
    const int code = bond->GetIntType();
    const unsigned add = code == 5 ? 3 : 2 * unsigned(code);
    // Both ends can be followed, because CloseAndCheck has given every open closure an end or
    // deleted its bond.
    for (const KxAtomBase* end : {bond->GetBgn(), bond->GetEnd()}) {
      // For an atom below the limit this subtraction wraps round; the index test on the next line
      // rejects it before k is used.
      const size_t k = size_t(end->GetIdx()) - m_atomLimit;
      if (end->GetIdx() < m_atomLimit || k >= m_newAtoms.size()) continue;
      doubledValence[k] += add;
      ++degree[k];
    }
  }
  for (size_t k = 0; k < m_newAtoms.size(); ++k) {
    KxAtomBase* atom = m_newAtoms[k];
    // A bracket atom states its own hydrogens, so "[C]" stays bare while "C" gets four.
    if (!atom || m_fromBracket[k]) continue;
    if (unsigned h = KxOrganicSubsetHydrogens(atom->GetAtomicNum(), atom->IsAromatic(), doubledValence[k], degree[k]))
      atom->SetImplicitHCount(h);
  }
}

// Does not look at Quiet, unlike Report, because it serves the stereo messages.
void KxSmilesParser::WarnWithText(const char* problem) const {
  KxWarning("Problem parsing SMILES:");
  KxWarning("%s", problem);
  if (size_t(m_end - m_start) < kEchoLimit) KxWarning("%s", std::string(m_start, m_end).c_str());
}

void KxSmilesParser::Report(const char* reason) const {
  if (m_options->Quiet) return;
  KxWarning("Problem parsing SMILES:");
  if (reason) KxWarning("%s", reason);
  const size_t consumed = size_t(m_pos - m_start);
  // The caret goes under the last character consumed: for "CC1" that is two blanks and the caret.
  // With nothing consumed, consumed - 1 would wrap to a huge count, hence the test.
  if (size_t(m_end - m_start) < kEchoLimit && consumed > 0) {
    KxWarning("%s", std::string(m_start, m_end).c_str());
    KxWarning("%s^\n", std::string(consumed - 1, ' ').c_str());
  }
}

namespace {

bool FinishParse(KxMolBase& mol, bool parsed, const KxParseSmilesOptions& options, const char* text) {
  if (!parsed) {
    // The orders are still 0 at this point, so the atoms and bonds that were built get theirs even
    // though the parse failed. The result does not matter, as the answer is false either way.
    KxKekulize(mol);
    return false;
  }
  if (options.SkipKekule) {
    // The codes become the orders unchanged, so aromatic bonds end with order 5, and the warning
    // below tells the caller so.
    for (KxIter<KxBondBase> it(mol.GetBonds()); it; ++it) (*it)->SetOrder(unsigned((*it)->GetIntType()));
    if (!options.Quiet && KxCountBonds(mol, KxHasOrder(5)) != 0)
      KxWarning("%s : molecule has bond(s) with incorrect bond order due to skipping kekulization!",
                "KxParseSmiles()");
    return true;
  }
  if (KxKekulize(mol)) {
    // Finish set these flags before the Kekulé step changed the bond orders, so they are set once
    // more.
    mol.SetPerceived(KxPerceivedAtomStereo | KxPerceivedBondStereo, true);
    return true;
  }
  if (!options.Quiet) {
    KxWarning("%s : unable to Kekulize SMILES:", "KxParseSmiles()");
    KxWarning("%s", text);
  }
  return false;
}

}  // namespace

bool KxParseSmiles(KxMolBase& mol, const char* text, const KxParseSmilesOptions& options) {
  KxSmilesParser parser(options);
  return FinishParse(mol, parser.Parse(mol, text), options, text ? text : "");
}

// Passing the length lets a null character inside the SMILES reach Scan, which refuses it instead
// of taking it for the end.
bool KxParseSmiles(KxMolBase& mol, const std::string& text, const KxParseSmilesOptions& options) {
  KxSmilesParser parser(options);
  return FinishParse(mol, parser.Parse(mol, text.data(), text.size()), options, text.c_str());
}

// Quiet and CXSmiles keep their defaults, so this form reports its problems and reads a block as
// part of the title.
bool KxParseSmiles(KxMolBase& mol, const std::string& text, bool skipKekule, bool strict) {
  KxParseSmilesOptions options;
  options.SkipKekule = skipKekule;
  options.Strict = strict;
  return KxParseSmiles(mol, text, options);
}

}  // namespace KxChem
