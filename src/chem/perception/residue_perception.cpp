/*
 * Works out from elements and bonds which residue, chain and atom name the atoms of a molecule
 * get, and writes this to them as residue records. Atoms first get role bits; walks then place the
 * backbone, templates name side chains and bases, and leftover bonded atoms are flooded into the
 * residue they hang on. What is still unassigned becomes a dictionary ligand, an unknown fragment,
 * a single atom or water. The steps share one work row per atom, in which number 0, chain 0 and
 * pdbIndex 0 mean not assigned, so their order matters.
 */
#include "chem/perception/residue_perception.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "chem/model/atom_base.h"
#include "chem/model/conf_geometry.h"
#include "chem/model/elements.h"
#include "chem/model/mol_base.h"
#include "chem/model/mol_handles.h"
#include "chem/perception/hydrogen_naming.h"
#include "chem/perception/ligand_dictionary.h"
#include "chem/perception/neighbourhood.h"
#include "chem/perception/pdb_atom_names.h"
#include "chem/perception/residue_atom.h"
#include "chem/perception/residue_atom_order.h"
#include "chem/perception/residue_names.h"
#include "chem/perception/residue_prefetch.h"
#include "chem/perception/residue_roles.h"
#include "chem/perception/residue_work.h"
#include "chem/perception/template_walk.h"
#include "platform/temp_array.h"
#include "system/iter_handle.h"

namespace KxChem {

namespace {

// PDB atom-name indices the walks and caps give.
enum : uint32_t {
  // 0 isn't among these values, because a pdbIndex of 0 in a work row means that the atom hasn't
  // been placed.
  kN = 1, kCA = 2, kC = 3, kO = 4, kCH3 = 43, kOXT = 44,
  kP = 50, kO1P = 51, kO2P = 52, kO5 = 53, kC5 = 54, kC4 = 55, kO4 = 56, kC3 = 57, kO3 = 58,
  kC2 = 59, kO2 = 60, kC2A = 61, kC1 = 62, kO3P = 82,
};

// The blank character and not 0: Flood takes a nonzero chain as its visited mark, so flooding a
// fragment with chain 0 would go round the same atoms without end.
constexpr uint8_t kBlankChain = 32;
// Fragments this large are never looked up in the ligand dictionary.
constexpr unsigned kLigandAtomLimit = 60;
// Atoms left in this residue get names made from their element in Records, not the name in their
// work row.
constexpr unsigned kResidueUNK = 21;

// Protein and nucleic walks draw from one sequence, so the first nucleic chain continues after the
// last protein letter. The 27th walk gets 'A' again.
uint8_t NextChain(uint8_t chain) { return chain == 'Z' ? 'A' : uint8_t(chain + 1); }

// At most width characters of src and a NUL into dst.
void CopyName(char* dst, const char* src, size_t width) {
  // dst needs width + 1 bytes. Cutting at width lets src point into a longer text, as LookUp does
  // with its packed names, and the fill clears what an earlier, longer name left behind.
  const size_t n = std::min(std::strlen(src), width);
  std::memcpy(dst, src, n);
  std::memset(dst + n, 0, width + 1 - n);
}

// The residue of a single atom by its element; null keeps "UNK".
const char* SingleAtomResidue(unsigned atomicNum, char buffer[4]) {
  switch (atomicNum) {
    case 1: return "  H";
    case 6: return "CH4";
    case 7: return "NH4";
    case 15: return "PH4";
    case 33: return "ARS";
    case 39: return " Y1";
    case 53: return "IOD";
    case 92: return " U1";
  }
  // Right-aligned in three columns and in capitals: "Na" gives " NA" and "K" gives "  K". The
  // result then lies in the caller's buffer and is valid just as long as that is.
  const char* symbol = KxGetAtomicSymbol(atomicNum);
  if (!symbol || !symbol[0]) return nullptr;
  buffer[0] = ' ';
  buffer[1] = symbol[1] ? symbol[0] : ' ';
  buffer[2] = char(std::toupper(static_cast<unsigned char>(symbol[1] ? symbol[1] : symbol[0])));
  buffer[3] = '\0';
  return buffer;
}

// The residue-local counter of default atom names, in two characters.
void CounterCode(unsigned i, char out[2]) {
  static const char kDigits35[] = "123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  if (i < 10) {
    out[0] = char('0' + i);
    out[1] = ' ';
  } else if (i < 100) {
    out[0] = char('0' + i / 10);
    out[1] = char('0' + i % 10);
  } else if (i < 334) {
    out[0] = char('1' + (i - 100) / 26);
    out[1] = char('A' + (i - 100) % 26);
  } else if (i < 1244) {
    out[0] = char('A' + (i - 334) / 35);
    out[1] = kDigits35[(i - 334) % 35];
  } else {
    out[0] = out[1] = '?';
  }
}

// Residue indices whose placed atoms are standard (not hetero) atoms: the twenty amino acids,
// the ribonucleotides and their deoxy forms.
bool IsStandardResidueIndex(unsigned index) {
  return (index >= 1 && index <= 20) || index == 35 || index == 36 || index == 37 || index == 39 ||
         index == 40 || index == 41 || index == 42 || index == 43 || index == 45 || index == 46;
}

// Holds the state of one perception of one molecule. It is good for a single Run, which leaves the
// atoms placed and the residue lookup switched off.
class Perception {
 public:
  // g_ must be declared before scratch_ and the per-atom vectors, since their sizes come from it
  // and members are initialised in declaration order.
  Perception(KxMolBase& mol, unsigned keep)
      : mol_(mol), keep_(keep), g_(mol), scratch_(size_t(g_.Size()) * sizeof(KxResidueWork)) {
    work_ = static_cast<KxResidueWork*>(scratch_.data());
    // Zero is the starting state the later steps test for: no roles, not placed, no residue
    // number, no chain.
    std::memset(work_, 0, size_t(g_.Size()) * sizeof(KxResidueWork));
    for (unsigned i = 0; i < g_.Size(); ++i) {
      std::memcpy(work_[i].resname, "UNK", 4);
      work_[i].atomicNum = g_.atomicNum[i];
    }
    // Atoms without a residue share the key (0, none) until they get one.
    bucket_[Key(0, 0)] = g_.order;
  }

  // Each stage works on what the earlier ones left. The first Claim must come before NucleicRoles,
  // which overwrites the protein role bits, and the fragment steps must come last, since they take
  // any atom whose number is still 0.
  void Run() {
    ProteinRoles();
    KxPropagateRoles(g_, work_, KxProteinRoleTable());
    ProteinChains();
    // Takes the roles from atoms that no walk or cap placed, so that SideChains starts just from
    // placed CA atoms and Claim floods first from placed backbone atoms.
    for (unsigned i = 0; i < g_.Size(); ++i)
      if (!work_[i].pdbIndex) work_[i].roles = 0;
    SideChains();
    Claim(0x4 | 0x8 | 0x10);
    NucleicRoles();
    KxPropagateRoles(g_, work_, KxNucleicRoleTable());
    NucleicChains();
    Bases();
    Claim(0x4000 | 0x40000);
    // Bases made the last lookup by number and chain, so from here on residue numbers may be
    // written straight into the work rows without Assign.
    bucket_.clear();
    tracking_ = false;
    // One counter runs through fragments, single atoms and water, so that these don't share a
    // number with each other.
    unsigned L = 1;
    Fragments(L);
    SingleAtoms(L);
    Water(L);
    // Caps hold -1 until now because the cap of residue 1 gets number 0, which Fragments,
    // SingleAtoms and Water would take as having no residue.
    CapNumbers();
    // Without hydrogens to name, the records and names the order reads are those written here,
    // so the order takes them as they are written instead of reading the structure again.
    if (std::find(g_.atomicNum.begin(), g_.atomicNum.end(), uint8_t(1)) != g_.atomicNum.end()) {
      Records(nullptr);
      KxPDBNameHydrogens(mol_);
      KxPDBOrderAtoms(mol_);
    } else {
      KxPDBOrderKeys keys(g_.order.size());
      Records(&keys);
      KxPDBOrderAtoms(mol_, keys);
    }
    // Runs after the ordering, because serial numbers and the restart of the name counter follow
    // the final atom order.
    NamesAndSerials();
  }

 private:
  // A placement still to be done: the atom, the name index it will get and its residue number.
  struct Entry {
    uint32_t idx, pdbIndex;
    int32_t resnum;
  };
  // An atom whose neighbours are being visited, with the next one to look at. The pointer goes
  // into g_, which doesn't change.
  struct FloodFrame {
    uint32_t idx;
    const uint32_t* next;
  };

  // The cast to 32 bits keeps a negative number out of the chain part: chain 'A' with -1 gives 65
  // in the high half and 0xFFFFFFFF in the low half.
  static uint64_t Key(int32_t resnum, uint8_t chain) { return (uint64_t(chain) << 32) | uint32_t(resnum); }
  KxResidueWork& W(uint32_t idx) { return work_[idx]; }
  const uint32_t* Begin(uint32_t idx) const { return g_.NbrsBegin(idx); }
  const uint32_t* End(uint32_t idx) const { return g_.NbrsEnd(idx); }

  // Every change of an atom's residue number or chain goes through here, so that naming a
  // residue by its number and chain finds all of its atoms.
  void Assign(uint32_t idx, int32_t resnum, uint8_t chain) {
    // The entry under the former key stays behind, as does a repeat under the same key; ForResidue
    // sorts both out when it reads the list.
    work_[idx].resnum = resnum;
    work_[idx].chain = chain;
    if (tracking_) bucket_[Key(resnum, chain)].push_back(idx);
  }

  // The atoms whose residue number and chain are these now.
  template <class F>
  void ForResidue(int32_t resnum, uint8_t chain, F f) {
    auto it = bucket_.find(Key(resnum, chain));
    if (it == bucket_.end()) return;
    std::vector<unsigned>& atoms = it->second;
    // Entries of atoms that moved on are dropped, as are repeats.
    size_t kept = 0;
    // Compacts the list in place: kept can't pass i, so no unread entry is overwritten. An atom
    // listed here that now has another number or chain fails the test against its work row.
    for (size_t i = 0; i < atoms.size(); ++i) {
      const unsigned idx = atoms[i];
      const KxResidueWork& w = work_[idx];
      if (w.resnum != resnum || w.chain != chain || seen_[idx] == stamp_ + 1) continue;
      seen_[idx] = stamp_ + 1;
      atoms[kept++] = idx;
    }
    atoms.resize(kept);
    ++stamp_;
    // f must not call Assign, which could append to the very list being read here.
    for (unsigned idx : atoms) f(work_[idx]);
  }

  // Reaches just the atoms registered under this number and chain so far. Atoms that Claim floods
  // in later keep the name that Claim gives them.
  void NameResidue(int32_t resnum, uint8_t chain, const char* name) {
    ForResidue(resnum, chain, [&](KxResidueWork& w) { CopyName(w.resname, name, 3); });
  }

  void Place(uint32_t idx, uint32_t pdbIndex, int32_t resnum, uint8_t chain) {
    KxResidueWork& w = W(idx);
    // From here the atom counts as placed and the walks skip it. Place itself doesn't check, which
    // lets CCap rename a nitrogen that a walk has already placed.
    w.pdbIndex = pdbIndex;
    const char* name = KxGetPDBAtomName(pdbIndex);
    CopyName(w.atomname, name ? name : "", 4);
    Assign(idx, resnum, chain);
  }

  void ProteinRoles() {
    for (uint32_t idx : g_.order) {
      bool nitrogenNbr = false;
      // Together with the element and the heavy neighbour count, this gives the first estimate, on
      // which KxPropagateRoles then works.
      for (const uint32_t* n = Begin(idx); n != End(idx); ++n) nitrogenNbr |= W(*n).atomicNum == 7;
      W(idx).roles = KxInitialProteinRoles(W(idx).atomicNum, g_.heavyDegree[idx], nitrogenNbr);
    }
  }

  void NucleicRoles() {
    // Assigned, not added, because the two role sets use the same bits: 0x10 marks a CA in the
    // protein set and the O5 that starts a walk in the nucleic set.
    for (uint32_t idx : g_.order) W(idx).roles = KxInitialNucleicRoles(W(idx).atomicNum, g_.heavyDegree[idx]);
  }

  void ProteinChains() {
    // A walk numbers its start as 1 and moves from N towards C, so it has to begin at the first
    // nitrogen of a chain. These starts therefore come before the nitrogens with role 0x1, which
    // would otherwise cut a chain in the middle.
    for (uint32_t idx : g_.order)
      if (W(idx).atomicNum == 7 && !W(idx).pdbIndex && (W(idx).roles & 0x2)) ProteinWalk(idx);
    for (uint32_t idx : g_.order)
      if (W(idx).atomicNum == 7 && !W(idx).pdbIndex && (W(idx).roles & 0x9) == 0x8) {
        // Saved first, because ProteinWalk moves chain_ on and the cap needs the letter the walk
        // used.
        const uint8_t chain = chain_;
        ProteinWalk(idx);
        NCap(idx, chain);
      }
    // Peptide nitrogens that no earlier walk reached. With no better start known, the first one in
    // atom order becomes residue 1.
    for (uint32_t idx : g_.order)
      if (W(idx).atomicNum == 7 && !W(idx).pdbIndex && (W(idx).roles & 0x1)) ProteinWalk(idx);
    for (uint32_t idx : g_.order)
      if (W(idx).atomicNum == 7 && (W(idx).roles & (0x1 | 0x80))) CCap(idx);
  }

  // The carbonyl carbon of a CA: the first peptide carbonyl, else the first terminal one with
  // OXT, else of the terminal ones without OXT the first or the last by their geometry.
  int64_t CarbonylOf(uint32_t ca) {
    int64_t first200 = -1, last200 = -1;
    // The mask is the outer loop, so a 0x100 neighbour wins over a 0x400 one even when it comes
    // later in the neighbour list.
    for (uint32_t mask : {0x100u, 0x400u})
      for (const uint32_t* n = Begin(ca); n != End(ca); ++n)
        if (W(*n).roles & mask) return *n;
    for (const uint32_t* n = Begin(ca); n != End(ca); ++n)
      if (W(*n).roles & 0x200) {
        if (first200 < 0) first200 = *n;
        last200 = *n;
      }
    // Covers both no candidate, where the two are -1 and so is the result, and exactly one.
    if (first200 == last200) return first200;
    return PreferLast(ca, uint32_t(first200), uint32_t(last200)) ? last200 : first200;
  }

  // Fewer explicit hydrogens, then the shorter distance to its other neighbour, then the
  // higher order of that bond, then the lower index.
  bool PreferLast(uint32_t ca, uint32_t a, uint32_t b) {
    const KxAtomBase* atomA = g_.atoms[a];
    const KxAtomBase* atomB = g_.atoms[b];
    const unsigned hA = atomA->GetExplicitHCount(), hB = atomB->GetExplicitHCount();
    if (hA != hB) return hB < hA;
    const KxAtomBase* caAtom = g_.atoms[ca];
    const KxAtomBase* otherA = KxGetOtherNbr(*atomA, caAtom);
    const KxAtomBase* otherB = KxGetOtherNbr(*atomB, caAtom);
    // A carbon without another neighbour counts as infinitely far and loses to one with a real
    // distance. If both lack one, the distances tie, the bond orders are both 0 and the index
    // decides.
    const double dA = otherA ? KxGetDistance2(mol_, atomA, otherA) : HUGE_VAL;
    const double dB = otherB ? KxGetDistance2(mol_, atomB, otherB) : HUGE_VAL;
    if (dA != dB) return dB < dA;
    const KxBondBase* bondA = otherA ? atomA->GetBond(otherA) : nullptr;
    const KxBondBase* bondB = otherB ? atomB->GetBond(otherB) : nullptr;
    const unsigned oA = bondA ? bondA->GetOrder() : 0, oB = bondB ? bondB->GetOrder() : 0;
    if (oA != oB) return oB > oA;
    return b < a;
  }

  // Follows the backbone with a stack of pending placements. From a nitrogen in residue 1 it
  // places CA and C of residue 1, then from that C its oxygens, still in 1, and the next nitrogen
  // in residue 2, where the cycle starts again.
  void ProteinWalk(uint32_t start) {
    const uint8_t chain = chain_;
    chain_ = NextChain(chain_);
    std::vector<Entry>& stack = stack_;
    stack.assign(1, {start, kN, 1});
    while (!stack.empty()) {
      const Entry e = stack.back();
      stack.pop_back();
      // An atom can be pushed more than once or belong to an earlier walk. The first placement
      // stands, which also ends the walk in a ring.
      if (W(e.idx).pdbIndex) continue;
      Place(e.idx, e.pdbIndex, e.resnum, chain);
      if (e.pdbIndex == kN) {
        // The break takes a single CA, so a nitrogen with two suitable carbons doesn't start two
        // branches.
        for (const uint32_t* n = Begin(e.idx); n != End(e.idx); ++n)
          if (W(*n).roles & 0x30) {
            stack.push_back({*n, kCA, e.resnum});
            break;
          }
      } else if (e.pdbIndex == kCA) {
        const int64_t carbonyl = CarbonylOf(e.idx);
        if (carbonyl >= 0) stack.push_back({uint32_t(carbonyl), kC, e.resnum});
      } else if (e.pdbIndex == kC) {
        unsigned oxygens = 0;
        for (const uint32_t* n = Begin(e.idx); n != End(e.idx); ++n) {
          // The first oxygen in neighbour order becomes O and a further one OXT.
          if (W(*n).roles & 0x3000)
            stack.push_back({*n, oxygens++ ? kOXT : kO, e.resnum});
          else if (W(*n).roles & 0x0F)
            stack.push_back({*n, kN, e.resnum + 1});
        }
      }
    }
  }

  // Writes the name atom by atom instead of through NameResidue, so a cap doesn't rename other
  // atoms that share its number and chain.
  void MakeCap(uint32_t idx, uint32_t pdbIndex, const char* resname, int32_t resnum, uint8_t chain) {
    Place(idx, pdbIndex, resnum, chain);
    CopyName(W(idx).resname, resname, 3);
  }

  // "ACE" or "FOR" on the carbon neighbour of a chain's first nitrogen.
  void NCap(uint32_t nitrogen, uint8_t chain) {
    int64_t x = -1, m = -1, o = -1;
    for (const uint32_t* c = Begin(nitrogen); c != End(nitrogen) && o < 0; ++c) {
      // Role 0x30 marks the CA of the capped residue, so the cap can just be the other carbon.
      if (W(*c).atomicNum != 6 || (W(*c).roles & 0x30)) continue;
      // Cleared per candidate, so that an oxygen and a carbon from different candidates aren't
      // combined.
      m = o = -1;
      for (const uint32_t* n = Begin(*c); n != End(*c); ++n) {
        const unsigned z = W(*n).atomicNum;
        if (z == 1 || *n == nitrogen) continue;
        if (z == 6)
          m = *n;
        else if (z == 8 && o < 0)
          o = *n;
        else
          return;
      }
      x = *c;
    }
    // The oxygen and, for "ACE", the second carbon must end there. A longer group isn't a cap and
    // is left to the later steps.
    if (o < 0 || g_.heavyDegree[o] != 1) return;
    if (m >= 0) {
      if (g_.heavyDegree[m] != 1) return;
      MakeCap(uint32_t(x), kC, "ACE", -1, chain);
      MakeCap(uint32_t(o), kO, "ACE", -1, chain);
      MakeCap(uint32_t(m), kCH3, "ACE", -1, chain);
    } else {
      MakeCap(uint32_t(x), kC, "FOR", -1, chain);
      MakeCap(uint32_t(o), kO, "FOR", -1, chain);
    }
  }

  // "NME" or "NHE" at a nitrogen after a chain's last carbonyl carbon.
  void CCap(uint32_t nitrogen) {
    int64_t y = -1, m = -1;
    for (const uint32_t* n = Begin(nitrogen); n != End(nitrogen); ++n) {
      const unsigned z = W(*n).atomicNum;
      if (z == 1) continue;
      if (z != 6 || (y >= 0 && m >= 0)) return;
      // Needs the role to be exactly 0x100; a carbon with further bits set goes to m.
      if (W(*n).roles == 0x100)
        y = *n;
      else
        m = *n;
    }
    if (y < 0) return;
    const int32_t resnum = W(uint32_t(y)).resnum + 1;
    const uint8_t chain = W(uint32_t(y)).chain;
    if (m >= 0) {
      // A second carbon with more heavy neighbours leads on into a residue or a larger group, so
      // the nitrogen keeps what the walk gave it.
      if (g_.heavyDegree[m] != 1) return;
      MakeCap(nitrogen, kN, "NME", resnum, chain);
      MakeCap(uint32_t(m), kCH3, "NME", resnum, chain);
      // The carbon is now placed, so Run won't clear its roles, and a leftover 0x30 would make
      // SideChains treat it as a CA.
      W(uint32_t(m)).roles = 0;
    } else {
      MakeCap(nitrogen, kN, "NHE", resnum, chain);
    }
  }

  void SideChains() {
    std::vector<unsigned> named;
    for (uint32_t idx : g_.order) {
      if (W(idx).atomicNum != 6 || !(W(idx).roles & 0x30)) continue;
      named.clear();
      const uint32_t packed = KxMatchResidueTemplate(g_, idx, work_, KxSideChainProgram(), &named);
      // Without a match the residue keeps "UNK".
      if (!packed) continue;
      Track(named);
      NameResidue(W(idx).resnum, W(idx).chain, Unpack(packed).c_str());
    }
  }

  void Bases() {
    std::vector<unsigned> named;
    for (uint32_t idx : g_.order) {
      if (!(W(idx).roles & 0x44000)) continue;
      named.clear();
      const uint32_t packed = KxMatchResidueTemplate(g_, idx, work_, KxBaseProgram(), &named);
      if (!packed) continue;
      Track(named);
      std::string name = Unpack(packed);
      // Must follow Track, because it reads the sugar roles of the atoms registered for the
      // residue.
      AdjustBaseName(W(idx).resnum, W(idx).chain, name);
      NameResidue(W(idx).resnum, W(idx).chain, name.c_str());
    }
  }

  void Track(const std::vector<unsigned>& named) {
    // The matcher gets work_ directly and can't reach bucket_. Registering its atoms again under
    // their present number and chain lets the following NameResidue find them.
    for (unsigned idx : named) Assign(idx, W(idx).resnum, W(idx).chain);
  }

  static std::string Unpack(uint32_t packed) {
    // The first character is in the high byte: 0x414C41 gives "ALA". Blanks stay, as
    // AdjustBaseName expects for "  A".
    return {char((packed >> 16) & 0xFF), char((packed >> 8) & 0xFF), char(packed & 0xFF)};
  }

  // Ribose or deoxyribose, and 2'-O-methylation, from the roles of the residue's sugar.
  void AdjustBaseName(int32_t resnum, uint8_t chain, std::string& name) {
    if (name[0] != ' ' || name[1] != ' ' || !std::strchr("ACGTU", name[2])) return;
    bool ribose = false, methyl = false;
    ForResidue(resnum, chain, [&](const KxResidueWork& w) {
      // The methyl bits are also in the ribose mask, since a methylated 2' oxygen implies ribose.
      ribose |= (w.roles & (0x800 | 0x2000 | 0x10000 | 0x20000)) != 0;
      methyl |= (w.roles & (0x10000 | 0x20000)) != 0;
    });
    const char base = name[2];
    // A plain T stands for the deoxy form and changes just when ribose is found. For the others
    // the plain name stands for ribose: "  C" becomes "OMC" with methyl, " DC" without ribose, and
    // otherwise stays. "  A" and "  U" with methyl keep their names.
    if (base == 'T') {
      if (ribose) name = "5MU";
    } else if (methyl && (base == 'C' || base == 'G')) {
      name = base == 'C' ? "OMC" : "OMG";
    } else if (!ribose) {
      name = std::string(" D") + base;
    }
  }

  // Floods the atoms bonded to residues with the residue they hang on: first what hangs on
  // the atoms with the given roles ("UNK"), then what hangs on any atom with a chain ("UNL").
  void Claim(uint32_t roles) {
    // Runs to the end before the second pass, so a group reachable from both kinds of atom gets
    // "UNK": Flood skips atoms that already have a chain.
    for (uint32_t idx : g_.order)
      if ((W(idx).roles & roles) && W(idx).chain)
        for (const uint32_t* n = Begin(idx); n != End(idx); ++n) Flood(*n, "UNK", W(idx).resnum, W(idx).chain);
    for (uint32_t idx : g_.order)
      if (W(idx).chain)
        for (const uint32_t* n = Begin(idx); n != End(idx); ++n) Flood(*n, "UNL", W(idx).resnum, W(idx).chain);
  }

  // Gives the residue to the atom and, depth first, to everything bonded to it without a chain.
  void Flood(uint32_t start, const char* name, int32_t resnum, uint8_t chain) {
    // The chain doubles as the visited mark, so callers must pass a nonzero one.
    if (W(start).chain) return;
    std::vector<FloodFrame>& frames = frames_;
    frames.clear();
    auto claim = [&](uint32_t idx) {
      CopyName(W(idx).resname, name, 3);
      Assign(idx, resnum, chain);
      frames.push_back({idx, Begin(idx)});
    };
    claim(start);
    while (!frames.empty()) {
      FloodFrame& top = frames.back();
      if (top.next == End(top.idx)) {
        frames.pop_back();
        continue;
      }
      // Advance before claiming: claim appends to frames, which may move its storage and leave top
      // dangling.
      const uint32_t n = *top.next++;
      if (!W(n).chain) claim(n);
    }
  }

  // Takes starts in atom order, either an O5 or a phosphorus; a start that an earlier walk has
  // already placed is skipped.
  void NucleicChains() {
    for (uint32_t idx : g_.order) {
      if (W(idx).pdbIndex) continue;
      if (W(idx).roles & 0x10)
        NucleicWalk(idx, kO5);
      else if (W(idx).roles & (0x2 | 0x8000))
        NucleicWalk(idx, kP);
    }
  }

  // Runs from the phosphate through the sugar: P, O5, C5, C4, C3, O3. The step from O3 to the next
  // P raises the number, so the P after residue 1 belongs to residue 2.
  void NucleicWalk(uint32_t start, uint32_t startIndex) {
    const uint8_t chain = chain_;
    chain_ = NextChain(chain_);
    std::vector<Entry>& stack = stack_;
    stack.assign(1, {start, startIndex, 1});
    // Pushes the neighbours with a role in `roles` as `pdbIndex`, or those with a role in
    // `otherwise` as `otherIndex`.
    auto push = [&](const Entry& e, uint32_t roles, uint32_t pdbIndex, uint32_t otherwise = 0,
                    uint32_t otherIndex = 0, int32_t resnum = 0) {
      // The first role set wins when a neighbour fits both, and the number offset applies to that
      // set alone.
      for (const uint32_t* n = Begin(e.idx); n != End(e.idx); ++n) {
        if (W(*n).roles & roles)
          stack.push_back({*n, pdbIndex, e.resnum + resnum});
        else if (W(*n).roles & otherwise)
          stack.push_back({*n, otherIndex, e.resnum});
      }
    };
    while (!stack.empty()) {
      const Entry e = stack.back();
      stack.pop_back();
      if (W(e.idx).pdbIndex) continue;
      Place(e.idx, e.pdbIndex, e.resnum, chain);
      switch (e.pdbIndex) {
        case kP: {
          unsigned oxygens = 0;
          for (const uint32_t* n = Begin(e.idx); n != End(e.idx); ++n) {
            if (W(*n).roles & 0x4) {
              // Names go by neighbour order: the first oxygen is O1P, the second O2P and a further
              // one O3P.
              stack.push_back({*n, oxygens == 0 ? kO1P : oxygens == 1 ? kO2P : kO3P, e.resnum});
              ++oxygens;
            } else if (W(*n).roles & 0x8) {
              stack.push_back({*n, kO5, e.resnum});
            }
          }
          break;
        }
        case kO5: push(e, 0x20, kC5); break;
        case kC5: push(e, 0x40, kC4); break;
        case kC4: push(e, 0x80, kO4, 0x100, kC3); break;
        case kC3: push(e, 0x600, kO3, 0x1800, kC2); break;
        // The one step that leaves the residue, hence the offset of 1.
        case kO3: push(e, 0x1, kP, 0, 0, 1); break;
        case kC2: push(e, 0x44000, kC1, 0x12000, kO2); break;
        case kO2: push(e, 0x20000, kC2A); break;
        default: break;
      }
    }
  }

  // The heavy atoms bonded to start, in atom order; stops early past `limit`.
  bool Fragment(uint32_t start, unsigned limit, std::vector<uint32_t>& out) {
    out.assign(1, start);
    ++stamp_;
    seen_[start] = stamp_;
    // out is both the result and the queue: atoms appended in the loop are visited by it later.
    // Hydrogens are neither collected nor crossed.
    for (size_t i = 0; i < out.size(); ++i) {
      for (const uint32_t* n = Begin(out[i]); n != End(out[i]); ++n) {
        if (seen_[*n] == stamp_ || W(*n).atomicNum == 1) continue;
        seen_[*n] = stamp_;
        // The start counts too: with a limit of 59, finding a 60th atom ends the search. out is
        // then partial and unsorted and must not be used.
        if (out.size() == limit) return false;
        out.push_back(*n);
      }
    }
    std::sort(out.begin(), out.end(), [&](uint32_t a, uint32_t b) { return position_[a] < position_[b]; });
    return true;
  }

  // Fragments that are not yet residues: dictionary ligands, else "UNL".
  void Fragments(unsigned& L) {
    // The inverse of g_.order, by which Fragment sorts; it has to be filled before the first call.
    for (unsigned i = 0; i < g_.order.size(); ++i) position_[g_.order[i]] = i;
    std::vector<uint32_t> fragment;
    for (uint32_t idx : g_.order) {
      // Atoms without heavy neighbours are left to SingleAtoms and Water.
      if (W(idx).resnum != 0 || W(idx).atomicNum == 1 || g_.heavyDegree[idx] < 1) continue;
      if (KxHasLigandNotation() && Fragment(idx, kLigandAtomLimit - 1, fragment)) LookUp(fragment, int32_t(L));
      // Still 0 when there is no dictionary, the fragment is too large or no entry matches. The
      // number L is used up either way.
      if (W(idx).resnum == 0) Flood(idx, "UNL", int32_t(L), kBlankChain);
      ++L;
    }
  }

  void LookUp(const std::vector<uint32_t>& fragment, int32_t resnum) {
    // The copy carries just elements and connections, with every bond of order 1, so the search
    // doesn't depend on the bond orders of the molecule.
    KxGraphMol copy;
    std::vector<KxAtomBase*> copies(fragment.size());
    for (size_t i = 0; i < fragment.size(); ++i) {
      copies[i] = copy->NewAtom(g_.atoms[fragment[i]]->GetAtomicNum());
      // The map index leads back from an atom of the copy to the molecule when the names are
      // handed out.
      copies[i]->SetMapIdx(fragment[i]);
      local_[fragment[i]] = uint32_t(i);
      seen_[fragment[i]] = stamp_;
    }
    // local_ is valid just for atoms with the current stamp, and the comparison with i adds a bond
    // from one of its two ends, not twice.
    for (size_t i = 0; i < fragment.size(); ++i)
      for (const uint32_t* n = Begin(fragment[i]); n != End(fragment[i]); ++n)
        if (seen_[*n] == stamp_ && W(*n).atomicNum != 1 && local_[*n] > i)
          copy->NewBond(copies[i], copies[local_[*n]], 1);
    const KxLigandEntry* row = KxFindLigand(*copy);
    if (!row) return;
    const char* names = row->atomNames;
    const size_t namesLen = std::strlen(names);
    size_t at = 0;
    // Names are packed four characters to an atom, in the order the copy's atoms are iterated. If
    // the text runs out, the name stays empty and NamesAndSerials supplies one.
    for (KxSystem::KxIter<KxAtomBase> it(copy->GetAtoms()); it; ++it, at += 4) {
      const unsigned src = (*it)->GetMapIdx();
      if (src >= g_.Size()) continue;
      KxResidueWork& w = W(src);
      CopyName(w.resname, row->name, 3);
      CopyName(w.atomname, at < namesLen ? names + at : "", 4);
      w.resnum = resnum;
    }
  }

  void SingleAtoms(unsigned& L) {
    for (uint32_t idx : g_.order) {
      KxResidueWork& w = W(idx);
      // Lone oxygens are left for Water.
      if (w.resnum != 0 || w.atomicNum == 8) continue;
      // A hydrogen on a heavy atom isn't a residue of its own and keeps number 0 here.
      if (w.atomicNum == 1 && HasHeavyNbr(idx)) continue;
      char buffer[4];
      if (const char* name = SingleAtomResidue(w.atomicNum, buffer)) CopyName(w.resname, name, 3);
      w.resnum = int32_t(L++);
    }
  }

  bool HasHeavyNbr(uint32_t idx) {
    for (const uint32_t* n = Begin(idx); n != End(idx); ++n)
      if (W(*n).atomicNum != 1) return true;
    return false;
  }

  void Water(unsigned& L) {
    for (uint32_t idx : g_.order) {
      KxResidueWork& w = W(idx);
      // The element isn't tested beyond hydrogen: after Fragments and SingleAtoms, the other atoms
      // still at 0 are oxygens without heavy neighbours. Run earlier, this would turn other atoms
      // into water.
      if (w.resnum != 0 || w.atomicNum == 1) continue;
      CopyName(w.resname, "HOH", 3);
      w.resnum = int32_t(L++);
    }
  }

  // An "ACE" or "FOR" cap takes the number before that of the residue it caps.
  void CapNumbers() {
    for (uint32_t idx : g_.order) {
      if (W(idx).atomicNum != 6 || W(idx).resnum != -1 || W(idx).pdbIndex != kC) continue;
      const uint32_t* nitrogen = std::find_if(Begin(idx), End(idx), [&](uint32_t n) { return W(n).atomicNum == 7; });
      if (nitrogen == End(idx) || W(*nitrogen).resnum == 0) continue;
      // A cap on residue 1 becomes residue 0.
      const int32_t resnum = W(*nitrogen).resnum - 1;
      W(idx).resnum = resnum;
      // The oxygen, the methyl carbon and any hydrogen follow the cap's carbon; the nitrogen
      // belongs to the capped residue.
      for (const uint32_t* n = Begin(idx); n != End(idx); ++n)
        if (W(*n).atomicNum != 7) W(*n).resnum = resnum;
    }
  }

  void Records(KxPDBOrderKeys* keys) {
    unsigned counter = 0;
    std::vector<KxAtomBase*> atoms;
    atoms.reserve(g_.order.size());
    for (uint32_t idx : g_.order) atoms.push_back(g_.atoms[idx]);
    size_t position = 0;
    KxForEachAtomPrefetched(atoms, [&](KxAtomBase* each) {
      KxAtomBase& atom = *each;
      // position pairs atoms with work rows, so the callback must run once per atom and in the
      // order of atoms.
      const KxResidueWork& w = W(g_.order[position++]);
      const KxResidue* had = KxFindAtomResidue(atom);
      const KxResidue& old = had ? *had : none_;
      const bool kept = keep_ != 0 && had;

      // A name is kept even for an atom without a residue record, but an empty one is replaced in
      // any case.
      if (!(keep_ & KxKeepAtomName) || !atom.GetName()[0]) {
        const unsigned residue = KxGetResidueIndex(w.resname);
        if (residue == KxResidueIndexUNL || residue == kResidueUNK) {
          char name[5];
          // This counter runs through the whole molecule and doesn't restart with a new residue.
          KxAtomNameFromElement(atom, name, ++counter);
          atom.SetName(name);
        } else {
          atom.SetName(w.atomname);
        }
      }

      // Starts from a fresh record, so an old field whose keep flag isn't set is dropped instead
      // of surviving by accident.
      KxResidue r;
      r.SetName(kept && (keep_ & KxKeepResidueName) ? old.GetName() : std::string(w.resname));
      r.SetResidueNumber(kept && (keep_ & KxKeepResidueNumber) ? old.GetResidueNumber() : w.resnum);
      if (kept && (keep_ & KxKeepChain))
        r.SetChainID(std::string(1, old.GetChainID().empty() ? ' ' : old.GetChainID()[0]));
      else
        r.SetChainID(std::string(1, w.chain ? char(w.chain) : ' '));
      if (keep_ & KxKeepSerialNumber) r.SetSerialNumber(old.GetSerialNumber());
      if (kept && (keep_ & KxKeepAltLoc)) r.SetAlternateLocation(old.GetAlternateLocation());
      if (kept && (keep_ & KxKeepInsertCode)) r.SetInsertCode(old.GetInsertCode());
      if (kept && (keep_ & KxKeepFragment)) r.SetFragmentNumber(old.GetFragmentNumber());
      if (kept && (keep_ & KxKeepBFactor)) r.SetBFactor(old.GetBFactor());
      if (kept && (keep_ & KxKeepOccupancy)) r.SetOccupancy(old.GetOccupancy());
      r.SetLabelSeqNumber(r.GetResidueNumber());
      // Without a kept flag, an atom is standard just when its residue is in the standard list and
      // the atom itself was placed. An atom flooded into a residue is therefore hetero. The list
      // is asked about the name in r, which may be a kept one.
      if (kept && (keep_ & KxKeepHetero))
        r.SetHetAtom(old.IsHetAtom());
      else
        r.SetHetAtom(!IsStandardResidueIndex(KxGetResidueIndex(r)) || w.pdbIndex == 0);
      // The record must be on the atom before the order key is made, since the key is built from
      // what the atom now holds.
      KxAtomSetResidue(atom, r);
      if (keys) keys->Add(atom, KxFindAtomResidue(atom), atom.GetName());
    });
  }

  // One pass over the ordered atoms: names for the atoms still without one (element code and
  // a counter within the residue) and serial numbers.
  void NamesAndSerials() {
    std::vector<KxAtomBase*> atoms;
    atoms.reserve(mol_.NumAtoms());
    for (KxSystem::KxIter<KxAtomBase> it(mol_.GetAtoms()); it; ++it) atoms.push_back(*it);
    // Staying at 0, because serials aren't kept or none is above 0, means that the whole molecule
    // is numbered afresh.
    int largest = 0;
    if (keep_ & KxKeepSerialNumber)
      KxForEachAtomPrefetched(atoms, [&](const KxAtomBase* atom) {
        largest = std::max(largest, KxAtomGetResidue(*atom).GetSerialNumber());
      });
    unsigned i = 1;
    int serial = 1, fragment = 0;
    bool first = true;
    const KxResidue* restart = nullptr;
    KxForEachAtomPrefetched(atoms, [&](KxAtomBase* each) {
      KxAtomBase& atom = *each;
      KxResidue* edited = KxAtomEditResidue(atom);
      const KxResidue& r = edited ? *edited : none_;
      // Compares with the first atom of the current run, so the atoms of a residue must stand
      // together for its counter to run on.
      if (!restart || !KxSameResidue(r, *restart)) {
        restart = &r;
        i = 1;
      }
      if (largest != 0) {
        // Kept serials stay and gaps are filled above the largest: 5, 0, 9 becomes 5, 10, 9.
        if (edited && r.GetSerialNumber() == 0) edited->SetSerialNumber(++largest);
      } else {
        // A change of fragment number skips one serial: fragments 0, 0, 1 get 1, 2, 4.
        if (!first && r.GetFragmentNumber() != fragment) ++serial;
        if (edited) edited->SetSerialNumber(serial);
        ++serial;
      }
      fragment = r.GetFragmentNumber();
      first = false;
      if (!atom.GetName()[0]) DefaultName(atom, i);
    });
  }

  // Builds four columns, the element right-aligned in the first two and the counter in the others:
  // carbon with i = 1 gives " C1 " and chlorine "CL1 ".
  void DefaultName(KxAtomBase& atom, unsigned& i) {
    const char* symbol = KxGetAtomicSymbol(atom.GetAtomicNum());
    char name[5] = {' ', 'X', ' ', ' ', '\0'};
    if (symbol && symbol[0]) {
      name[0] = symbol[1] ? symbol[0] : ' ';
      name[1] = char(std::toupper(static_cast<unsigned char>(symbol[1] ? symbol[1] : symbol[0])));
    }
    if (KxCountHeavyBondedNbrs(atom) >= 1) {
      CounterCode(i, name + 2);
      // Hydrogens take the counter of the atom they sit on, here " H1 ", so i rises once per
      // group. The first character of a hydrogen's present name is kept.
      for (KxSystem::KxIter<KxAtomBase> h(atom.GetAtoms()); h; ++h) {
        if ((*h)->GetAtomicNum() != 1) continue;
        const char first = (*h)->GetName()[0] ? (*h)->GetName()[0] : ' ';
        char hname[5] = {first, 'H', name[2], name[3], '\0'};
        (*h)->SetName(hname);
      }
      ++i;
    } else if (!symbol || !symbol[0]) {
      std::memcpy(name, " UNK", 5);
    }
    atom.SetName(name);
  }

  KxMolBase& mol_;
  const unsigned keep_;
  // Declared ahead of the members whose sizes depend on it.
  const KxResidueGraph g_;
  const KxResidue none_;
  // Owns the memory that work_ points into.
  KxPlatform::KxTempArray scratch_;
  KxResidueWork* work_ = nullptr;
  uint8_t chain_ = 'A';
  bool tracking_ = true;
  std::unordered_map<uint64_t, std::vector<unsigned>> bucket_;
  // An atom counts as seen when its entry equals the current stamp, so raising stamp_ starts a new
  // search without clearing the vector. ForResidue and Fragment share both.
  std::vector<uint32_t> seen_ = std::vector<uint32_t>(g_.Size(), 0);
  uint32_t stamp_ = 0;
  std::vector<uint32_t> position_ = std::vector<uint32_t>(g_.Size(), 0);
  // Index of an atom within the fragment being looked up; entries from earlier fragments remain
  // and are told apart by seen_.
  std::vector<uint32_t> local_ = std::vector<uint32_t>(g_.Size(), 0);
  std::vector<Entry> stack_;
  std::vector<FloodFrame> frames_;
};

}  // namespace

// keep is a mask of KxKeep flags naming the old fields to preserve; with 0 the old residue records
// and atom names are replaced.
void KxPerceiveResidues(KxMolBase& mol, unsigned keep) { Perception(mol, keep).Run(); }

}  // namespace KxChem
