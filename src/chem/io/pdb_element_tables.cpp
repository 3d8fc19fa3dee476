// Constant residue-name lists of PDB element inference.
#include "chem/io/pdb_element_tables.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace KxChem {

namespace {

// In these residues a name starting with H or D in column 13 is hydrogen, and one starting with C,
// N, O, P or S may be read as a one-letter element. The order of entries is free, as NameSet sorts
// its keys.
const char* const kAminoAcids[] = {
    "ACE", "ALA", "ARG", "ASN", "ASP", "ASX", "CSH", "CSS", "CYH", "CYS", "CYX", "DIL", "DLE", "DTH",
    "DVA", "GLN", "GLU", "GLX", "GLY", "HID", "HIE", "HIP", "HIS", "HYP", "ILE", "LEU", "LYS", "MET",
    "NHE", "NME", "PCA", "PHE", "PRO", "PTR", "SER", "THR", "TRP", "TRY", "TYR", "UNK", "VAL"};

// Short names are right-justified with their blanks, as in columns 18-20: "  A" matches, "A  "
// does not.
const char* const kNucleotides[] = {"  A", "  C", "  G", "  T", "  U", " DA", " DC", " DG",
                                    " DT", " DU", " YG", " +U", "H2U", "M2G", "OMC", "OMG",
                                    "PSU", "1MA", "1MG", "2MG", "5MC", "5MU", "7MG"};

// Names starting with H in column 13 are hydrogen in these residues, even where the first two
// letters spell another element.
const char* const kHydrogenNamed[] = {"ACO", "BAP", "BMY", "CBP", "CBR", "CEH", "HDM", "HEH",
                                      "MN6", "NBP", "NGR", "SAD", "SAE", "VAN", "VAX"};

// LigandTable has special names for only some of these. The others, such as 178, take the element
// from the first letter of the name, then from the second.
const char* const kElementNamed[] = {
    "0Z6", "176", "177", "178", "23S", "32S", "32T", "783", "785", "ACO", "AGF", "AIZ", "BAP",
    "BPS", "BPY", "CGU", "CNF", "COT", "D05", "EOV", "FVF", "GLI", "GM2", "HC4", "HEH", "IHN",
    "LCX", "MAL", "MFC", "MON", "NCS", "OBP", "P5P", "PII", "ROM", "SAD", "SAE", "TGF", "ZED"};

// Valid element columns do not override the name in these residues: in " CA" the name "CA  " gives
// calcium, 20, whatever columns 77-78 hold. Names starting with H in column 13 still consult the
// columns while the name is being read.
const char* const kNameTrusted[] = {
    "  A", "  C", "  G", "  U", " CA", " CL", " DA", " DC", " DG", " FE", " O ", " ZN", "ALA",
    "APR", "ARG", "ARM", "ASN", "ASP", "ASX", "A3D", "CBP", "CMA", "CMO", "COA", "CRI", "CSD",
    "CS8", "CYS", "C8E", "FAD", "FTT", "GLN", "GLU", "GLY", "HEM", "HIS", "HOH", "ILE", "IUM",
    "LEU", "LYS", "MET", "MMT", "MSE", "MVA", "NAD", "NAG", "NAH", "NAP", "NDP", "NHM", "NLN",
    "NMX", "PHE", "PRO", "PTR", "SER", "SNG", "SO4", "SSG", "TER", "THR", "TNK", "TRP", "TYR",
    "UD2", "UMP", "UMQ", "UNK", "UNX", "UQ6", "VAL", "123", "3AA", "5MU", "669"};

// An entry here has two effects: names starting with H in column 13 become hydrogen, and names
// starting with most other letters are read from column 14 first. In NAP, "PN  " is therefore
// nitrogen. Names starting with a blank or D are handled before this list is asked.
const char* const kSecondLetterFirst[] = {
    " BC", "AA6", "ABD", "ACR", "AC1", "ADJ", "ADR", "AFC", "AFP", "AHG", "AHM", "AIR", "ALC",
    "ALO", "AMP", "AMU", "AMX", "ANP", "APC", "APG", "APH", "APU", "AP0", "AP5", "AXP", "A26",
    "A3D", "BBA", "BCA", "BDA", "BLB", "BLM", "BNA", "BNR", "BU1", "B1P", "B2V", "B3X", "B4P",
    "B9A", "CAA", "CAO", "CBS", "CCG", "CCI", "CCQ", "CGP", "CGS", "CHD", "CHF", "CH4", "CIC",
    "CMC", "CMX", "CNA", "CND", "COA", "COF", "COK", "COS", "COZ", "CO6", "CO8", "CPA", "CPC",
    "CRO", "CSP", "CS8", "C90", "DBI", "DBP", "DCA", "DCZ", "DGD", "DGN", "DIV", "DMP", "D1P",
    "EPE", "EQP", "FAA", "FAB", "FAD", "FAE", "FAG", "FAM", "FAS", "FA9", "FBP", "FCG", "FCX",
    "FDA", "FMN", "FRE", "FSM", "GAC", "GAP", "GCP", "GDP", "GNP", "GPC", "GPG", "GP3", "GTP",
    "GTT", "G0B", "G25", "G5P", "G6D", "HAV", "HAX", "HDC", "IB2", "IGL", "IIL", "LOV", "MDE",
    "MRR", "MRS", "MVA", "NAC", "NAD", "NAH", "NAI", "NAJ", "NAL", "NAP", "NAX", "NA7", "NBD",
    "NCG", "NDA", "NDE", "NDO", "NDP", "NHD", "NIX", "NMX", "NMY", "NZQ", "ODP", "PAD", "PAR",
    "PDI", "PMZ", "PTR", "P12", "P14", "RBF", "RFC", "RIM", "SEP", "SFC", "SND", "SPF", "S2A",
    "TAD", "TAP", "THO", "TPO", "TRE", "TUX", "T5A", "UP5", "UR2", "XR2", "YE1", "ZAF", "ZID",
    "1AR", "101", "12A", "13P", "2AS", "2GL", "2MC", "3AA", "3AT", "3DR", "3HC", "3PO", "4CA",
    "4CO", "6FA", "6HA", "6HC", "6HG", "6HT"};

// A list as sorted three-byte keys: looked up per atom read, so a search, not a scan.
class NameSet {
 public:
  // Taking the array by reference lets the compiler deduce its length, so a list can grow without
  // a count to update.
  template <size_t N>
  explicit NameSet(const char* const (&list)[N]) {
    // Key reads three characters, so no entry may be shorter.
    for (const char* name : list) m_keys.push_back(Key(name));
    // Needed for the binary search, as the lists are not in byte order: A3D stands after ASX in
    // one of them, though '3' sorts before 'S'.
    std::sort(m_keys.begin(), m_keys.end());
  }
  // Takes the three characters without a terminator, as KxPDBElementOf passes them.
  bool Has(const char* r) const { return std::binary_search(m_keys.begin(), m_keys.end(), Key(r)); }

 private:
  // Packs the first character highest, so "ALA" becomes 0x414C41. The casts to unsigned char keep
  // a character above 0x7F from being sign-extended over the other bytes.
  static uint32_t Key(const char* r) {
    return uint32_t(static_cast<unsigned char>(r[0])) << 16 | uint32_t(static_cast<unsigned char>(r[1])) << 8 |
           static_cast<unsigned char>(r[2]);
  }

  std::vector<uint32_t> m_keys;
};

}  // namespace

// The sets are never destroyed: a static object's destructor may still read or write an entry.
bool KxIsPDBAminoAcidName(const char* r) {
  // Built on the first call and only read afterwards; the language makes that first initialisation
  // safe between threads.
  static const NameSet& names = *new NameSet(kAminoAcids);
  return names.Has(r);
}
bool KxIsPDBNucleotideName(const char* r) {
  static const NameSet& names = *new NameSet(kNucleotides);
  return names.Has(r);
}
bool KxIsPDBHydrogenNamedLigand(const char* r) {
  static const NameSet& names = *new NameSet(kHydrogenNamed);
  return names.Has(r);
}
bool KxIsPDBElementNamedLigand(const char* r) {
  static const NameSet& names = *new NameSet(kElementNamed);
  return names.Has(r);
}
bool KxIsPDBNameTrustedResidue(const char* r) {
  // Asked after the name has been read, and only when the element columns gave a valid answer.
  static const NameSet& names = *new NameSet(kNameTrusted);
  return names.Has(r);
}
bool KxIsPDBSecondLetterFirstResidue(const char* r) {
  static const NameSet& names = *new NameSet(kSecondLetterFirst);
  return names.Has(r);
}

}  // namespace KxChem
