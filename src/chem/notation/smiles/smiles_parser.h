// The SMILES parser: one SMILES text, optionally followed by a title (or, in CXSMILES mode, an
// enhanced-stereo block and a title), appended as atoms and bonds to a molecule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "chem/notation/smiles/smiles_records.h"

namespace KxChem {

class KxMolBase;

struct KxParseSmilesOptions {
  bool SkipKekule = false;  // copy the bond codes into the orders (aromatic bonds get order 5)
  bool Strict = false;      // refuse the extensions and lenient forms of the language
  bool Quiet = false;       // no parse report and no Kekulé messages; stereo messages stay
  bool CXSmiles = false;    // read an enhanced-stereo block after the SMILES
};

// Parses text into mol, which is never cleared: atoms and bonds are appended. True when the
// text was read whole, its stereo assigned and (unless SkipKekule) a Kekulé form found. On
// failure the molecule keeps what was built, its open ring closures ended on wild-card atoms,
// and a report goes to the error handler at warning level unless Quiet.
bool KxParseSmiles(KxMolBase& mol, const char* text, const KxParseSmilesOptions& options);
bool KxParseSmiles(KxMolBase& mol, const std::string& text, const KxParseSmilesOptions& options);
bool KxParseSmiles(KxMolBase& mol, const std::string& text, bool skipKekule, bool strict);

// One parse at a time on the caller's stack; the object may be used again, each parse starting
// afresh. It owns only its lists: atoms, bonds and groups belong to the molecule. One thread.
class KxSmilesParser {
 public:
  explicit KxSmilesParser(const KxParseSmilesOptions& options);
  virtual ~KxSmilesParser();
  KxSmilesParser(const KxSmilesParser&) = delete;
  KxSmilesParser& operator=(const KxSmilesParser&) = delete;

  // Scans, ends open ring closures, sets the title, runs the finishing steps (ring flags,
  // aromatic bond flags, hydrogens, stereo) and reports. Everything but the Kekulé step. A null
  // text fails at once, silently. The second form reads length characters.
  bool Parse(KxMolBase& mol, const char* text);
  bool Parse(KxMolBase& mol, const char* text, size_t length);

 private:
  struct AttachmentLabel {
    KxAtomBase* atom;
    uint32_t label;
    uint32_t code;      // 0 when the label gave none
    int32_t direction;  // 0 when the label gave none
  };

  void Reset();
  bool Scan();
  bool ReadBracketAtom();
  bool ReadBracketProperties(KxAtomBase* atom);
  bool ReadRingLabel();
  bool RingClosure(unsigned label);
  bool ReadAttachmentLabel();
  bool ReadCXSmilesBlock();
  KxAtomBase* NewAtom(unsigned atomicNum, bool aromatic);
  KxAtomBase* AddAtom(unsigned atomicNum, bool aromatic);
  KxBondBase* NewBond(KxAtomBase* bgn, KxAtomBase* end, int code);
  const char* CloseAndCheck();
  void SetTitleFrom(const char* from);
  bool Finish(bool reportCisTrans);
  void AssignOrganicSubsetHydrogens();
  void WarnWithText(const char* problem) const;
  void Report(const char* reason) const;

  const KxParseSmilesOptions* m_options;
  const char* m_pos = nullptr;
  const char* m_start = nullptr;
  bool m_used = false;
  int m_pendingDirection = 0;
  int m_pendingCode = 0;
  unsigned m_atomLimit = 0;
  unsigned m_groupCount = 0;
  KxAtomBase* m_prev = nullptr;
  std::vector<KxAtomBase*> m_branches;
  std::vector<AttachmentLabel> m_labels;
  KxBondBase* m_rings[100] = {};
  unsigned m_openRings = 0;
  std::vector<KxSmilesStereoHydrogens> m_stereoHydrogens;
  std::vector<KxSmilesChirality> m_chirality;
  std::vector<KxSmilesBondDirection> m_directions;
  KxSmilesAttachmentBonds m_attachmentBonds;
  bool m_rxn = false;
  int m_role = 0;
  bool m_ambiguousTitle = false;

  // Of the parse under way: the molecule, the text's end, the CXSMILES block read (both null
  // when none), and what the parse made. The atoms are indexed by atom index above the limit;
  // each flag says whether the atom came from brackets, which keeps it from implicit hydrogens.
  KxMolBase* m_mol = nullptr;
  const char* m_end = nullptr;
  const char* m_blockBegin = nullptr;
  const char* m_blockEnd = nullptr;
  std::vector<KxAtomBase*> m_newAtoms;
  std::vector<unsigned char> m_fromBracket;
  std::vector<KxBondBase*> m_newBonds;
};

}  // namespace KxChem
