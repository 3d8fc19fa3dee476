/*
 * Works out the atomic number and isotope of a PDB atom record from fixed columns. It first reads
 * the element columns, then derives a second answer from the atom name with the help of residue
 * lists, and lets valid columns override the name unless the residue is listed as name-trusted.
 * The letter the element was read from is carried along, since it alone tells deuterium and
 * tritium from ordinary hydrogen. The memo puts a small cache in front of this, keyed by the same
 * columns, so a column newly read by the inference must also enter the key.
 */
#include "chem/io/pdb_element.h"

#include <cstdint>
#include <cstring>

#include "chem/io/pdb_element_tables.h"
#include "chem/model/atom_base.h"
#include "chem/model/elements.h"
#include "system/string_parse.h"

namespace KxChem {

namespace {

struct Record {
  const char* line;
  size_t length;
  // Takes PDB column numbers, which count from 1: Col(13) is line[12].
  char Col(size_t c) const { return c <= length ? line[c - 1] : ' '; }
};

unsigned Lookup1(char a) {
  char s[2] = {a, 0};
  return KxGetAtomicNum(s);
}

unsigned Lookup2(char a, char b) {
  char s[3] = {a, b, 0};
  return KxGetAtomicNum(s);
}

// Compares exactly three bytes, as the residue name passed in has no terminator.
bool Is(const char* r, const char* name) { return std::memcmp(r, name, 3) == 0; }
using KxSystem::KxIsDigit;

// The two arrays run in parallel, so numbers needs an entry for each letter: 'O' in "COP" with {6,
// 8, 15} gives 8. 0 means not listed.
unsigned FromLetter(char c, const char* letters, const unsigned* numbers) {
  for (size_t i = 0; letters[i]; ++i)
    if (letters[i] == c) return numbers[i];
  return 0;
}

// Names whose column 13 is blank, for particular residues.
unsigned BlankFirstTable(const char* r, const char* n) {
  // Accepts any fourth character, so " CL1" counts as well as " CL ".
  bool cl = n[1] == 'C' && n[2] == 'L';
  if ((Is(r, " CL") || Is(r, "CDY") || Is(r, "EFZ")) && std::memcmp(n, " CL ", 4) == 0) return 17;
  if (Is(r, " MG") && std::memcmp(n, " MG ", 4) == 0) return 12;
  if (Is(r, " NI") && std::memcmp(n, " NI ", 4) == 0) return 28;
  if (Is(r, "3AA") && std::memcmp(n, " NP ", 4) == 0) return 15;
  if ((Is(r, "679") || Is(r, "6CP") || Is(r, "SN2")) && cl) return 17;
  if ((Is(r, "DDH") || Is(r, "FES") || Is(r, "HEM")) && std::memcmp(n, " FE ", 4) == 0) return 26;
  if (Is(r, "FS4") && n[1] == 'F' && n[2] == 'E') return 26;
  // A second letter outside the table gives 0, and the caller then reads column 14 itself, which
  // is nitrogen.
  if (Is(r, "NAD") && n[1] == 'N') {
    static const unsigned z[] = {6, 8, 15};
    return FromLetter(n[2], "COP", z);
  }
  if (Is(r, "SNG") && std::memcmp(n, " SE ", 4) == 0) return 34;
  if (Is(r, "T1A") && std::memcmp(n, " AS ", 4) == 0) return 33;
  if (Is(r, "UNL") && std::memcmp(n, " 01 ", 4) == 0) return 8;
  if (Is(r, "ZD6") && std::memcmp(n, " BR ", 4) == 0) return 35;
  return 0;
}

// Element-named ligands.
unsigned LigandTable(const char* r, const char* n) {
  auto first2 = [n](const char* s) { return n[0] == s[0] && n[1] == s[1]; };
  if (Is(r, "176") || Is(r, "177") || Is(r, "ROM")) return first2("CL") ? 17 : 0;
  if (Is(r, "23S")) {
    static const unsigned z[] = {6, 7, 8};
    if (unsigned v = FromLetter(n[0], "CNO", z)) return v;
    return first2("SE") ? 34 : 0;
  }
  if (Is(r, "32S")) return first2("SE") ? 34 : 0;
  if (Is(r, "ACO")) {
    if (first2("CO")) return 27;
    static const unsigned z[] = {6, 7, 8, 16};
    return n[0] == 'P' ? FromLetter(n[1], "CNOS", z) : 0;
  }
  if (Is(r, "AIZ")) return first2("CL") || std::memcmp(n, "8CL2", 4) == 0 ? 17 : 0;
  if (Is(r, "CNF")) return first2("FE") ? 26 : n[0] == 'O' ? 8 : 0;
  if (Is(r, "D05")) return first2("CL") || (n[1] == 'C' && n[2] == 'L') ? 17 : 0;
  if (Is(r, "MON")) return first2("CL") || std::memcmp(n, "3CL3", 4) == 0 ? 17 : 0;
  if (Is(r, "SAD") || Is(r, "SAE")) {
    // Without this test the caller's one-letter fallback would read NSE1 as nitrogen and SEN1 as
    // sulfur.
    if (std::memcmp(n, "NSE1", 4) == 0 || std::memcmp(n, "SEN1", 4) == 0 || std::memcmp(n, "SE1N", 4) == 0)
      return 34;
    static const unsigned z[] = {6, 8, 15};
    return n[0] == 'N' ? FromLetter(n[1], "COP", z) : 0;
  }
  return 0;
}

}  // namespace

KxPDBElement KxPDBElementOf(const char* line, size_t length) {
  Record rec{line, length};
  char n[4] = {rec.Col(13), rec.Col(14), rec.Col(15), rec.Col(16)};
  char r[3] = {rec.Col(18), rec.Col(19), rec.Col(20)};

  // 1. The element columns.
  bool columnValid = false;
  unsigned columnZ = 0;
  char e1 = rec.Col(77), e2 = rec.Col(78), e3 = rec.Col(79);
  if (rec.length >= 78) {
    if (e1 == ' ') {
      if (e2 == 'X') {
        // A lone X is a valid answer with atomic number 0, so it can override an element read from
        // the name.
        columnValid = true;
      } else if (!(e2 == 'C' && (e3 == 'L' || e3 == 'A')) && !((e2 == 'S' || e2 == 'F') && e3 == 'E')) {
        // Not reached when column 79 would complete CL, CA, SE or FE: " CL" must not be read as
        // carbon, so the columns stay invalid and the name decides.
        columnZ = Lookup1(e2);
        columnValid = columnZ != 0;
      }
    } else if (e2 != ' ') {
      columnZ = Lookup2(e1, e2);
      columnValid = columnZ != 0;
    }
  }

  // 2. The atom name.
  unsigned z = 0;
  // The letter behind z, which step 4 needs to choose the isotope.
  char s = ' ';
  bool shifted = false;
  if (n[0] == ' ') {
    if (n[1] == 'U' && n[2] == 'N' && (n[3] == 'K' || n[3] == 'X')) {
      // Must precede the one-letter lookup, which would take the U for uranium.
      z = 0;
    } else if (n[1] == ' ' && n[2] == ' ') {
      z = Lookup1(n[3]);
      s = n[3];
    } else if (n[2] >= 'a' && n[2] <= 'z') {
      z = Lookup2(n[1], n[2]);
    } else if ((z = BlankFirstTable(r, n)) != 0) {
    } else if ((z = Lookup1(n[1])) != 0) {
      s = n[1];
    } else {
      static const unsigned numbers[] = {6, 1, 7, 8, 15, 16};
      // Reached when column 14 is no element, as in " 1HB", where the H in column 15 gives 1.
      z = FromLetter(n[2], "CHNOPS", numbers);
      s = n[2];
    }
  } else if (std::memcmp(n, "UNK ", 4) == 0) {
    z = 0;
  } else if (n[0] == 'H') {
    s = 'H';
    // Many hydrogen names also spell a metal. HG1 in a listed amino acid is hydrogen here, while
    // "HG  " in an unlisted residue without hydrogen in its element columns goes to the two-letter
    // lookup and gives mercury, 80.
    if ((columnValid && columnZ == 1) || KxIsPDBAminoAcidName(r) || KxIsPDBNucleotideName(r) ||
        KxIsPDBHydrogenNamedLigand(r) || KxIsPDBSecondLetterFirstResidue(r)) {
      z = 1;
    } else {
      z = Lookup2('H', n[1]);
      if (z == 0) z = 1;
    }
  } else if (n[0] == 'D') {
    s = 'D';
    if (KxIsPDBAminoAcidName(r) || KxIsPDBNucleotideName(r)) {
      z = 1;
    } else if (Is(r, "DGD") && n[1] == 'C') {
      // DGD is also in the second-letter list, but names starting with D never get that far, so
      // its carbons and oxygens are picked out here.
      z = 6;
    } else if (Is(r, "DGD") && n[1] == 'O') {
      z = 8;
    } else {
      z = Lookup2('D', n[1]);
      if (z == 0) z = 1;
    }
  } else if (KxIsPDBSecondLetterFirstResidue(r)) {
    // In FAD the name "AC1 " gives carbon from its second letter; the two-letter lookup at the end
    // would give actinium. The first letter is used only if the second is no element.
    z = Lookup1(n[1]);
    s = n[1];
    if (z == 0) {
      z = Lookup1(n[0]);
      s = n[0];
    }
  } else if (KxIsPDBElementNamedLigand(r)) {
    // LigandTable covers only special names, and 0 from it means that the plain letters decide.
    if ((z = LigandTable(r, n)) != 0) {
      s = n[0];
    } else if ((z = Lookup1(n[0])) != 0) {
      s = n[0];
    } else {
      z = Lookup1(n[1]);
      s = n[1];
    }
  } else if (KxIsDigit(n[0])) {
    // A leading digit is skipped: "1HB " is read from its H.
    z = Lookup1(n[1]);
    s = n[1];
  } else if (KxIsDigit(n[1])) {
    z = Lookup1(n[0]);
    s = n[0];
  } else if ((KxIsPDBAminoAcidName(r) || KxIsPDBNucleotideName(r)) && n[0] != 0 && std::strchr("CNOPS", n[0])) {
    // The heavy atoms of amino acids and nucleotides have one-letter elements and names of at
    // most three characters, written from column 14: one that starts in column 13 was shifted
    // (CB read as boron, CA as calcium, NE2 as neon before).
    z = Lookup1(n[0]);
    s = n[0];
    shifted = true;
  } else {
    // Everything left over is tried as a two-letter symbol first, so "ZN  " gives 30.
    z = Lookup2(n[0], n[1]);
    s = n[0];
    if (z == 0) {
      z = Lookup1(n[1]);
      s = n[1];
    }
  }

  // 3. Trusted element columns win.
  if (columnValid && !KxIsPDBNameTrustedResidue(r)) {
    z = columnZ;
    // The isotope must now follow the columns too, and a shift found in the name no longer
    // explains the element.
    s = e2;
    shifted = false;
  }

  // 4.
  unsigned isotope = 0;
  if (z == 1) {
    if (s == 'D' || s == 'd') isotope = 2;
    if (s == 'T' || s == 't') isotope = 3;
  }
  return {z, isotope, shifted};
}

void KxInferPDBElement(const char* line, KxAtomBase& atom) {
  // The length comes from strlen, so line must end in a NUL.
  const KxPDBElement element = KxPDBElementOf(line, std::strlen(line));
  atom.SetAtomicNum(element.atomicNum);
  // Isotope 0 leaves whatever isotope the atom already has.
  if (element.isotope) atom.SetIsotope(element.isotope);
}

KxPDBElement KxPDBElementMemo::Of(const char* line, size_t length) {
  // The columns the inference reads: the name, the residue name and, on lines that reach
  // them, the element columns. Columns within a line are never NUL, so no key is zero.
  auto col = [line, length](size_t c) -> uint64_t { return static_cast<unsigned char>(c <= length ? line[c - 1] : ' '); };
  uint64_t names;
  if (length >= 20) {
    // Columns known to lie within the line: loads the compiler can merge.
    const auto* u = reinterpret_cast<const unsigned char*>(line);
    // Seven characters fill bits 0 to 55, skipping column 17, which the inference does not read.
    // The other branch must build the same layout, or equal records would get different keys.
    names = uint64_t(u[12]) | uint64_t(u[13]) << 8 | uint64_t(u[14]) << 16 | uint64_t(u[15]) << 24 |
            uint64_t(u[17]) << 32 | uint64_t(u[18]) << 40 | uint64_t(u[19]) << 48;
  } else {
    names = col(13) | col(14) << 8 | col(15) << 16 | col(16) << 24 | col(18) << 32 | col(19) << 40 | col(20) << 48;
  }
  names |= uint64_t(length >= 78) << 56;
  const uint32_t columns = length >= 78 ? uint32_t(col(77) | col(78) << 8 | col(79) << 16) : 0;
  // The top 10 bits of the hash index the 1024 slots, so the index cannot leave the table.
  Slot& slot = m_slots[(names * 0x9e3779b97f4a7c15ULL ^ uint64_t(columns) * 0xc2b2ae3d27d4eb4fULL) >> (64 - kBits)];
  // Both key words are compared in full: two keys that share a slot replace each other and cost a
  // new inference, but never return the other's element.
  if (slot.names != names || slot.columns != columns) slot = {names, columns, KxPDBElementOf(line, length)};
  return slot.element;
}

}  // namespace KxChem
