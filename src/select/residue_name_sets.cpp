// Residue names of water, amino acids (with protonation variants, modified residues and caps),
// nucleotides, cofactors and ions, and common solvents.
#include "select/residue_name_sets.h"

namespace KxSel {

// These are objects with constructors, so a static initialiser in another source file must not
// read them: the order between files is not fixed. "TIP" and "TIP3" both stand here because a
// lookup compares whole names.
const ResidueNameSet WaterResidueNames = {"HOH", "WAT", "H2O", "DOD", "TIP", "TIP3", "SPC"};

const ResidueNameSet ProteinResidueNames = {
    "ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS", "MET",
    "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL", "HID", "HIE", "HIP", "CYX", "ASH", "GLH",
    "HSD", "HSE", "HSP", "CYM", "LYN", "MSE", "SEC", "PYL", "ASX", "GLX", "ACE", "NME"};

// The names carry no padding, so a name such as " DA" is found only once its blank is gone.
const ResidueNameSet NucleicResidueNames = {"A",   "G",   "C",   "U",   "T",   "DA",  "DG",
                                            "DC",  "DT",  "DU",  "ADE", "GUA", "CYT", "URA",
                                            "THY", "RA",  "RG",  "RC",  "RU"};

// Free nucleotides such as ATP and GMP count here, so the nucleic table leaves them out.
const ResidueNameSet CofactorResidueNames = {
    "NAD", "NAP", "NAI", "NDP", "FAD", "FMN", "FNR", "HEM", "HEC", "HEA", "ATP",
    "ADP", "AMP", "GTP", "GDP", "GMP", "COA", "ACO", "PLP", "BTN", "B12", "CBY",
    "SF4", "FES", "F3S", "MG",  "CA",  "ZN",  "FE",  "MN",  "CU"};

const ResidueNameSet SolventResidueNames = {"DMS", "DMF", "ACN", "MOH", "EOH",
                                            "IPA", "GOL", "PEG", "EDO"};

}  // namespace KxSel
