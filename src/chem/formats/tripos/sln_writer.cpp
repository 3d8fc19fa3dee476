/*
 * Turns a molecule into one line of SLN by two depth-first walks over the same ranker records. The
 * first, started in input order, gives each bond it takes an owner atom and a visit number and
 * flags the atoms that rings close on; the second follows those numbers to emit text. Atom marks
 * go from ranked to visited in the first walk and to written in the second, so the walks must run
 * in that order, once per writer object. The public function then appends the title.
 */
#include "chem/formats/tripos/sln_writer.h"

#include <cstdint>
#include <string>
#include <vector>

#include "chem/io/format.h"
#include "chem/io/mol_writer_registry.h"
#include "chem/model/atom_base.h"
#include "chem/model/bond_base.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/perception/canon_ranker.h"
#include "system/iter_handle.h"
#include "system/string_edit.h"

namespace KxChem {

using KxSystem::KxIter;

namespace {

// Bond code of the traversal's choice: aromatic above single, double and triple above it.
int SLNBondCode(const KxBondBase& bond) { return bond.IsAromatic() ? 3 : 2 * static_cast<int>(bond.GetOrder()); }

// The writer state of one call. The ranker's records carry the marks, visit numbers, ranks,
// hydrogen counts and bond states; the atom ids are kept beside them (0 none, 1 a ring closes
// on the atom, then its id once written).
class KxSLNWriter {
 public:
  explicit KxSLNWriter(const KxMolBase& mol)
      : m_ranker(mol, 0), m_ids(m_ranker.NumAtomRecords(), 0) {
    m_ranker.MarkImplicitHydrogens(false, false, true);
  }
  ~KxSLNWriter() = default;
  KxSLNWriter(const KxSLNWriter&) = delete;
  KxSLNWriter& operator=(const KxSLNWriter&) = delete;

  void OrderInputAtoms();
  std::string Write();

 private:
  struct TraverseFrame {
    unsigned atom;
    bool moreCandidates;  // the last scan saw two or more candidates
  };
  struct WriteFrame {
    unsigned atom;
    int32_t lastVisit;  // traversal number of the last bond written from the atom
    bool inBranch;      // the bond being written was opened with "("
  };

  void Traverse(unsigned atom);
  void WriteBranch(unsigned atom);
  // Whether the traversal choice c beats b at the atom.
  bool Better(const KxCanonNbr& c, const KxCanonNbr& b) const;
  // The next bond to write from the atom after lastVisit, null when none is left; more tells
  // whether another one stays after it.
  const KxCanonNbr* NextWritten(unsigned atom, int32_t lastVisit, bool& more);
  void AppendAtom(unsigned atom);
  void AppendBondSymbol(const KxBondBase& bond, const KxAtomBase& nbr, bool ringClosure);

  // Declared ahead of m_ids, whose size the constructor takes from it; swapping the two would read
  // an unbuilt ranker.
  KxCanonRanker m_ranker;
  std::vector<uint32_t> m_ids;
  std::vector<unsigned> m_start;
  uint32_t m_nextId = 1;
  std::string m_text;
};

// The rank of an atom becomes its position among the ranked atoms in input order. All ranks are
// set before the first Traverse, because Better compares neighbours that may come later in the
// input.
void KxSLNWriter::OrderInputAtoms() {
  m_start.clear();
  for (KxIter<KxAtomBase> it(m_ranker.GetMol().GetAtoms()); it; ++it) {
    const unsigned idx = it->GetIdx();
    if (m_ranker.AtomRecord(idx).mark != KxCanonRankedAtom) continue;
    m_ranker.AtomRecord(idx).rank = static_cast<int32_t>(m_start.size());
    m_start.push_back(idx);
  }
  // Visit numbers start at 1, so the lastVisit of 0 in a fresh write frame lies below them.
  m_ranker.nextAtomVisit = 1;
  m_ranker.nextBondVisit = 1;
  for (unsigned idx : m_start) {
    KxCanonAtom& rec = m_ranker.AtomRecord(idx);
    if (rec.mark != KxCanonRankedAtom) continue;
    rec.mark = KxCanonVisitedAtom;
    rec.visit = m_ranker.nextAtomVisit++;
    Traverse(idx);
  }
}

// Visited neighbours win, so ring closures are numbered and later written before children. Then
// the higher bond code wins (triple 6, double 4, aromatic 3, single 2), then the lower input
// position: in C(O)=O the carbon takes =O with 4 before O with 2, giving CH(=O)OH.
bool KxSLNWriter::Better(const KxCanonNbr& c, const KxCanonNbr& b) const {
  const bool cVisited = m_ranker.AtomRecord(c.atom).mark != KxCanonRankedAtom;
  const bool bVisited = m_ranker.AtomRecord(b.atom).mark != KxCanonRankedAtom;
  if (cVisited != bVisited) return cVisited;
  const int cCode = SLNBondCode(*m_ranker.BondAt(c.bond)), bCode = SLNBondCode(*m_ranker.BondAt(b.bond));
  if (cCode != bCode) return cCode > bCode;
  return m_ranker.AtomRecord(c.atom).rank < m_ranker.AtomRecord(b.atom).rank;
}

void KxSLNWriter::Traverse(unsigned start) {
  std::vector<TraverseFrame> stack{{start, true}};
  while (!stack.empty()) {
    TraverseFrame& frame = stack.back();
    // The previous pass used up the sole candidate, so the atom is finished without another scan.
    if (!frame.moreCandidates) {
      stack.pop_back();
      continue;
    }
    const unsigned atom = frame.atom;
    const KxCanonNbr* choice = nullptr;
    unsigned candidates = 0;
    for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n) {
      if (m_ranker.BondRecord(n->bond).state != KxCanonCandidateBond) continue;
      ++candidates;
      if (!choice || Better(*n, *choice)) choice = n;
    }
    if (!choice) {
      stack.pop_back();
      continue;
    }
    frame.moreCandidates = candidates > 1;
    KxCanonBond& bond = m_ranker.BondRecord(choice->bond);
    // Storing the atom index takes the bond out of the candidates and makes this atom its owner,
    // so the bond is written from one end only.
    bond.state = static_cast<int32_t>(atom);
    bond.visit = m_ranker.nextBondVisit++;
    KxCanonAtom& nbr = m_ranker.AtomRecord(choice->atom);
    if (nbr.mark == KxCanonRankedAtom) {
      nbr.mark = KxCanonVisitedAtom;
      nbr.visit = m_ranker.nextAtomVisit++;
      stack.push_back({choice->atom, true});  // invalidates frame
    } else {
      m_ids[choice->atom] = 1;
    }
  }
}

const KxCanonNbr* KxSLNWriter::NextWritten(unsigned atom, int32_t lastVisit, bool& more) {
  const KxCanonNbr* next = nullptr;
  more = false;
  for (const KxCanonNbr* n = m_ranker.NbrsBegin(atom); n != m_ranker.NbrsEnd(atom); ++n) {
    const KxCanonBond& bond = m_ranker.BondRecord(n->bond);
    // Bonds owned by the other end are left to that atom, and those up to lastVisit are done. With
    // visits 2 and 3 left, this call returns 2 and sets more; the next returns 3 without it.
    if (bond.state != static_cast<int32_t>(atom) || bond.visit <= lastVisit) continue;
    const uint8_t mark = m_ranker.AtomRecord(n->atom).mark;
    if (mark != KxCanonVisitedAtom && mark != KxCanonWrittenAtom) continue;
    if (!next) {
      next = n;
    } else {
      more = true;
      if (bond.visit < m_ranker.BondRecord(next->bond).visit) next = n;
    }
  }
  return next;
}

void KxSLNWriter::AppendAtom(unsigned atom) {
  // The flag is traded for the next id at writing time, so ids rise along the text. An atom is
  // written before those whose rings close on it, so a closure reads the final id.
  if (m_ids[atom] != 0) m_ids[atom] = m_nextId++;
  KxSLNAtomText(m_text, *m_ranker.AtomAt(atom), m_ranker.AtomRecord(atom).hydrogens, m_ids[atom]);
}

// The dash keeps a hydrogen that is an atom of its own from reading as a count, as in CH3-H[+]. A
// closure needs none, since @ follows.
void KxSLNWriter::AppendBondSymbol(const KxBondBase& bond, const KxAtomBase& nbr, bool ringClosure) {
  if (bond.IsAromatic())
    m_text += ':';
  else if (bond.GetOrder() == 2)
    m_text += '=';
  else if (bond.GetOrder() == 3)
    m_text += '#';
  else if (!ringClosure && nbr.IsHydrogen())
    m_text += '-';
}

void KxSLNWriter::WriteBranch(unsigned start) {
  AppendAtom(start);
  std::vector<WriteFrame> stack{{start, 0, false}};
  while (!stack.empty()) {
    WriteFrame& frame = stack.back();
    // A child opened with a parenthesis has just been finished. For CC(C)O the middle carbon opens
    // one for CH3 because more is set, closes it here, then writes OH bare as its last bond.
    if (frame.inBranch) {
      m_text += ')';
      frame.inBranch = false;
    }
    bool more = false;
    const KxCanonNbr* next = NextWritten(frame.atom, frame.lastVisit, more);
    if (!next) {
      stack.pop_back();
      continue;
    }
    frame.lastVisit = m_ranker.BondRecord(next->bond).visit;
    if (more) m_text += '(';
    const KxBondBase& bond = *m_ranker.BondAt(next->bond);
    const KxAtomBase& nbr = *m_ranker.AtomAt(next->atom);
    KxCanonAtom& rec = m_ranker.AtomRecord(next->atom);
    if (rec.mark == KxCanonVisitedAtom) {
      // Set before the push, which can move the frames and leave this reference dangling.
      frame.inBranch = more;
      rec.mark = KxCanonWrittenAtom;
      AppendBondSymbol(bond, nbr, false);
      AppendAtom(next->atom);
      stack.push_back({next->atom, 0, false});  // invalidates frame
    } else {
      AppendBondSymbol(bond, nbr, true);
      m_text += '@';
      m_text += std::to_string(m_ids[next->atom]);
      if (more) m_text += ')';
    }
  }
}

// Walks m_start in the order the traversal used, so the first unwritten atom of a component is its
// traversal root. The text is moved out, which leaves the writer spent.
std::string KxSLNWriter::Write() {
  OrderInputAtoms();
  bool first = true;
  for (unsigned idx : m_start) {
    KxCanonAtom& rec = m_ranker.AtomRecord(idx);
    if (rec.mark != KxCanonVisitedAtom) continue;
    if (!first) m_text += '.';
    first = false;
    rec.mark = KxCanonWrittenAtom;
    WriteBranch(idx);
  }
  return std::move(m_text);
}

bool NeedsQuotes(const std::string& title) { return title.find_first_of(" ;>") != std::string::npos; }

std::string SLNText(KxMolBase& mol, unsigned) {
  std::string text;
  KxWriteSLNFile(text, mol);
  return text;
}

// The comma expression runs the registration during static initialisation and gives the constant
// its value.
const bool kSLNWriterRegistered = (KxRegisterNotationWriter(KxFormat::SLN, KxNotationWriter{&SLNText, nullptr}), true);

}  // namespace

// Adds to the text without clearing it. Carbon with charge 1, two hydrogens and id 1 gives C, then
// [1:+], then H2; a magnitude of 1 is left to the sign alone.
void KxSLNAtomText(std::string& text, const KxAtomBase& atom, unsigned hydrogens, unsigned id) {
  const char* symbol = KxGetAtomicSymbol(atom.GetAtomicNum());
  text += symbol[0] ? symbol : "Any";
  const int charge = atom.GetFormalCharge();
  if (id != 0 || charge != 0) {
    text += '[';
    if (id != 0) text += std::to_string(id);
    if (charge != 0) {
      if (id != 0) text += ':';
      text += charge > 0 ? '+' : '-';
      const long magnitude = charge > 0 ? long(charge) : -long(charge);
      if (magnitude >= 2) text += std::to_string(magnitude);
    }
    text += ']';
  }
  if (hydrogens >= 1) text += 'H';
  if (hydrogens >= 2) text += std::to_string(hydrogens);
}

void KxWriteSLNFile(std::string& sln, const KxMolBase& mol) {
  sln.clear();
  if (mol.NumAtoms() != 0) sln = KxSLNWriter(mol).Write();
  // Line ends are replaced before the quoting test, so a title that held one gets quotes for the
  // resulting blank.
  const std::string title = KxSystem::KxLineEndsToBlanks(mol.GetTitle());
  if (title.empty()) return;
  sln += NeedsQuotes(title) ? "<name=\"" + title + "\">" : "<name=" + title + ">";
}

}  // namespace KxChem
