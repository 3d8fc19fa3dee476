#include <string>
#include <vector>

#include "chem/formats/fasta/fasta_format.h"
#include "chem/formats/fasta/fasta_letters.h"
#include "chem/io/format.h"
#include "chem/io/mol_reader_registry.h"
#include "chem/io/mol_stream.h"
#include "chem/model/atom_base.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/model/mol_merge.h"
#include "chem/notation/smiles/smiles_parser.h"
#include "chem/perception/residue.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_names.h"
#include "chem/perception/template_residue.h"
#include "chem/search/sub_search.h"
#include "platform/byte_stream.h"
#include "system/error_handler.h"
#include "system/iter_handle.h"
#include "system/range_text.h"

namespace KxChem {

using KxSystem::KxIter;
using KxSystem::KxWarning;

namespace {

constexpr const char* kFirstResidueNitrogen = "[$(NCC=O)]";
constexpr const char* kCarbonylCarbon = "[$(C(=O)CN)]";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The header line's text after ">" and a directly following "Id", without surrounding blanks.
std::string TitleOf(const std::string& line) {
  size_t begin = line.compare(1, 2, "Id") == 0 ? 3 : 1;
  while (begin < line.size() && IsBlank(line[begin])) ++begin;
  size_t end = line.size();
  while (end > begin && IsBlank(line[end - 1])) --end;
  return line.substr(begin, end - begin);
}

// One R-group atom of a custom residue: its neighbour in the custom molecule and the peptide
// atom the neighbour is to be bonded to.
struct Attachment {
  KxAtomBase* neighbour;
  KxAtomBase* target;
};

class Reader {
 public:
  Reader(kxmolistream& in, KxMolBase& mol, bool customResidues, bool smilesResidues)
      : m_source(in), m_in(in.GetStream()), m_mol(mol), m_custom(customResidues), m_smiles(smilesResidues) {
    m_residue.SetBFactor(0.0f);
    m_residue.SetFragmentNumber(1);
  }

  bool Run() {
    std::string line;
    if (!m_source.GetRecordLine(line)) return SkipCutRecord();
    if (line.empty() || line[0] != '>') return false;
    const std::string title = TitleOf(line);
    if (!title.empty()) m_mol.SetTitle(title);
    for (;;) {
      const int c = m_in.peek();
      if (c < 0 || c == '>') break;
      m_in.get();
      if (!Taken(c)) return SkipCutRecord();
      if (c == '\n' || c == '\r') continue;
      if (c > 127) {
        std::string why;
        KxSystem::KxMaximumExceededText(why, char(127), c);
        KxWarning("Unable to read FASTA character because of %s ", why.c_str());
        return false;
      }
      if (unsigned index = KxFASTAResidueIndex(c)) {
        AddTemplateResidue(index);
      } else if (c == '[' && (m_custom || m_smiles)) {
        if (!AddCustomResidue()) return SkipCutRecord();
      } else {
        KxWarning("Unknown character encountered in FASTA reader: '%c'", c);
        return false;
      }
    }
    if (m_link) CloseWithOXT();
    return true;
  }

 private:
  // Counts a byte of the record: the sequence is held as residues, not as text, so the record
  // limit is checked at each line end and every kLimitCheck bytes of a long line.
  static constexpr unsigned kLimitCheck = 4096;
  bool Taken(int c) {
    if (c != '\n' && c != '\r' && ++m_sinceCheck < kLimitCheck) return true;
    m_sinceCheck = 0;
    return m_source.WithinRecordLimit();
  }

  // A record cut at the stream's record limit fails; the rest of it is skipped up to the next
  // record's '>', so that the next read starts there.
  bool SkipCutRecord() {
    if (!m_source.RecordCut()) return false;
    for (int c = m_in.peek(); c >= 0 && c != '>'; c = m_in.peek()) m_in.get();
    return false;
  }

  void AddTemplateResidue(unsigned index) {
    m_residue.SetName(KxGetResidueName(index));
    m_residue.SetResidueNumber(m_number++);
    m_link = KxBuildTemplateResidue(m_mol, m_link, index - 1, m_residue, m_serial, true, false);
  }

  // The open carbonyl of the last template residue as a carboxylate.
  void CloseWithOXT() {
    KxAtomBase* oxt = m_mol.NewAtom(8u);
    oxt->SetFormalCharge(-1);
    oxt->SetName(" OXT");
    KxResidue record = m_residue;
    record.SetSerialNumber(static_cast<int>(m_serial));
    KxAtomSetResidue(*oxt, record);
    m_mol.NewBond(m_link, oxt, 1);
  }

  // The text up to the "]" that closes the field; nested brackets stay in it. False when the
  // line or the input ends first: the field would swallow the rest of the file.
  bool ReadField(std::string& text) {
    for (int depth = 1;;) {
      const int c = m_in.peek();
      if (c < 0 || c == '\n' || c == '\r') return false;
      m_in.get();
      if (!Taken(c)) return false;
      if (c == '[') ++depth;
      if (c == ']' && --depth == 0) return true;
      text += static_cast<char>(c);
    }
  }

  // The first atom of residue number n matching the pattern of that attachment.
  KxAtomBase* FindTarget(unsigned n) {
    const char* pattern = n == 1 ? kFirstResidueNitrogen : kCarbonylCarbon;
    KxSubSearch search(pattern);
    for (KxIter<KxAtomBase> it(m_mol.GetAtoms()); it; ++it) {
      if (!KxHasResidue(**it) || KxAtomGetResidue(**it).GetResidueNumber() != static_cast<int>(n)) continue;
      if (search.AtomMatch(**it)) return *it;
    }
    KxWarning("Unable to find attachment on residue %i with SMARTS: %s", static_cast<int>(n), pattern);
    return nullptr;
  }

  // Takes the R-group atoms out of the custom molecule, each with the peptide atom its neighbour
  // is to be bonded to.
  bool FindAttachments(KxMolBase& custom, std::vector<Attachment>& attachments) {
    std::vector<KxAtomBase*> atoms;
    for (KxIter<KxAtomBase> it(custom.GetAtoms()); it; ++it) atoms.push_back(*it);
    for (KxAtomBase* atom : atoms) {
      if (atom->GetAtomicNum() != 0) continue;
      if (atom->GetDegree() != 1) {
        KxWarning("More than one atom attached to RGroup atom in SMILES, unable to determine how to attach it");
        return false;
      }
      KxAtomBase* neighbour = *KxIter<KxAtomBase>(atom->GetAtoms());
      const unsigned n = atom->GetMapIdx();
      custom.DeleteAtom(atom);
      KxAtomBase* target = FindTarget(n);
      if (!target) return false;
      attachments.push_back({neighbour, target});
    }
    return true;
  }

  bool AddCustomResidue() {
    std::string text;
    if (!ReadField(text)) {
      if (m_source.RecordCut()) return false;
      KxWarning("Unable to read FASTA record \"%s\" from %s: a custom residue field '[' is not closed on its line.",
                m_mol.GetTitle(), m_source.GetSourceName().c_str());
      return false;
    }
    if (!m_smiles) {
      KxWarning("Unable to find custom residue: %s", text.c_str());
      return false;
    }
    KxGraphMol custom;
    KxParseSmilesOptions options;
    options.Quiet = true;
    if (!KxParseSmiles(*custom, text, options)) {
      KxWarning("Unable to interpret FASTA field as SMILES: %s", text.c_str());
      return false;
    }
    std::vector<Attachment> attachments;
    if (!FindAttachments(*custom, attachments)) return false;
    // A carbonyl the field does not take up is closed as at the record's end, not left open.
    bool linked = false;
    for (const Attachment& a : attachments) linked = linked || a.target == m_link;
    if (m_link && !linked) {
      CloseWithOXT();
      ++m_serial;
    }
    m_link = nullptr;
    m_residue.SetName(text);
    m_residue.SetResidueNumber(m_number++);
    std::vector<KxAtomBase*> map(custom->GetMaxAtomIdx(), nullptr);
    KxAddMols(m_mol, *custom, nullptr, map.data());
    for (KxAtomBase* atom : map) {
      if (!atom) continue;
      KxResidue record = m_residue;
      record.SetSerialNumber(static_cast<int>(m_serial++));
      KxAtomSetResidue(*atom, record);
    }
    for (const Attachment& a : attachments) {
      KxAtomBase* copied = map[a.neighbour->GetIdx()];
      // Two R-groups of one atom naming one attachment make one bond.
      if (!copied || copied->IsConnected(a.target)) continue;
      m_mol.NewBond(copied, a.target, 1);
      for (KxAtomBase* end : {copied, a.target}) {
        if (!end->IsNitrogen()) continue;
        end->SetFormalCharge(0);
        end->SetImplicitHCount(1);
      }
    }
    return true;
  }

  kxmolistream& m_source;
  KxPlatform::kxistream& m_in;
  KxMolBase& m_mol;
  const bool m_custom;
  const bool m_smiles;
  KxResidue m_residue;
  int m_number = 1;
  unsigned m_serial = 1;
  KxAtomBase* m_link = nullptr;
  unsigned m_sinceCheck = 0;
};

bool ReadRegistered(kxmolistream& in, KxMolBase& mol, unsigned flavor) {
  return KxReadFASTAFile(in, mol, flavor & KxIFlavor::FASTA::CustomResidues,
                         flavor & KxIFlavor::FASTA::SmilesResidues);
}

const bool kReaderRegistered = (KxRegisterMolReader(KxFormat::FASTA, ReadRegistered), true);

}  // namespace

bool KxReadFASTAFile(kxmolistream& in, KxMolBase& mol, bool customResidues, bool smilesResidues) {
  return Reader(in, mol, customResidues, smilesResidues).Run();
}

}  // namespace KxChem
