"""Residue perception on real entries stripped of their residue records and atom names.

Each entry is read by our PDB reader (bonds from the file and the coordinates), every residue
record and atom name is removed, and the residues are perceived again from elements and bonds
alone (keep 0). For every heavy atom of a standard residue the perceived residue name and PDB
atom-name index must be the file's, and the file's residues must be the perceived ones; two
dictionary ligands must get their names. Open Babel's chain perception on the same stripped
molecules is the second reference, for residue names. Every difference is listed with its
reason, and a listed difference that no longer occurs fails the test.
"""

import collections
import functools

import pytest
from openbabel import openbabel

import corvane.kxchem as kxchem

BIOPYTHON = "/usr/share/doc/python-biopython-doc/Tests/PDB/"
ENTRIES = {
    "2XHE": BIOPYTHON + "2XHE.pdb.gz",
    "1A8O": BIOPYTHON + "1A8O.pdb.gz",  # selenomethionine
    "7DDO": BIOPYTHON + "7DDO.pdb.gz",  # glycans on asparagines, zinc
    "1LCD": BIOPYTHON + "1LCD.pdb.gz",  # DNA, sodium
    "4JSV": "/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb",  # ADP, magnesium
}

AMINO_ACIDS = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS",
               "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL", "MSE"}
NUCLEOTIDES = {"DA", "DC", "DG", "DT", "A", "C", "G", "U"}
STANDARD = AMINO_ACIDS | NUCLEOTIDES
DICTIONARY_LIGANDS = {"NAG", "ADP"}

# Differences against the file: (entry, kind, file value, perceived value) -> reason.
KNOWN_FILE_DIFFERENCES = {
    ("2XHE", "residue", "ALA", "NHE"):
        "ALA A 617 is cut after its nitrogen: a bare amide nitrogen after the chain's last "
        "carbonyl is the NHE cap",
    ("7DDO", "residue", "ASN", "ALA"):
        "a NAG on ND2 leaves the side chain matching no template; the walk falls back to ALA "
        "at the CB",
    ("7DDO", "residue", "ASN", "UNL"):
        "the CG, OD1 and ND2 of a glycosylated ASN hang beyond the ALA fallback and are "
        "claimed as UNL in its residue",
    ("7DDO", "residue", "NAG", "UNL"):
        "every NAG is bonded to an asparagine ND2 and claimed, with it, by that residue",
    ("1LCD", "residue", "DT", "T"):
        "thymine on a deoxyribose keeps the name T; only a ribose makes it 5MU",
    ("1LCD", "atom", "OP1", "O1P"):
        "the phosphate oxygens are named O1P and O2P; the file's OP1 and OP2 are other names",
    ("1LCD", "atom", "OP2", "O2P"):
        "the phosphate oxygens are named O1P and O2P; the file's OP1 and OP2 are other names",
    ("1LCD", "atom", "C7", "C5M"):
        "the thymine methyl is C5M; the file names it C7",
}

# Differences against Open Babel's residue names: (entry, ours, Open Babel's) -> reason.
KNOWN_PEER_DIFFERENCES = {
    ("2XHE", "SER", "UNK"): "the chain ends in ALA A 617 cut after its nitrogen; Open Babel "
                            "leaves the residues before that nitrogen unknown",
    ("2XHE", "LEU", "UNK"): "the chain ends in ALA A 617 cut after its nitrogen (as SER)",
    ("2XHE", "ASP", "UNK"): "the chain ends in ALA A 617 cut after its nitrogen (as SER)",
    ("2XHE", "LYS", "UNK"): "the chain ends in ALA A 617 cut after its nitrogen (as SER)",
    ("2XHE", "NHE", "UNK"): "Open Babel knows no NHE cap",
    ("1A8O", "MSE", "UNK"): "Open Babel has no selenomethionine side chain",
    ("7DDO", "ALA", "UNK"): "the glycosylated ASN falls back to ALA for us; unknown for Open "
                            "Babel",
    ("7DDO", "UNL", "UNK"): "atoms claimed by a residue are UNL for us and that residue's "
                            "unknown for Open Babel",
    ("7DDO", "ZN", "UNL"): "single atoms are named by their element",
    ("1LCD", "DA", "A"): "Open Babel does not tell deoxyribose from ribose",
    ("1LCD", "DG", "G"): "Open Babel does not tell deoxyribose from ribose",
    ("1LCD", "DC", "C"): "Open Babel does not tell deoxyribose from ribose",
    ("1LCD", "NA", "UNL"): "single atoms are named by their element",
    ("4JSV", "MG", "UNL"): "single atoms are named by their element",
    ("4JSV", "ADP", "UNL"): "Open Babel's chain perception names no ligands; ours finds ADP in "
                            "the ligand dictionary",
}


def strip(name):
    return name.strip()


@functools.lru_cache(maxsize=None)
def perceived(code):
    """The stripped entry perceived, its file records and Open Babel's names by atom index."""
    mol = next(iter(kxchem.kxmolistream(ENTRIES[code])))
    original = {}
    for atom in mol.GetAtoms():
        r = atom.GetResidue()
        original[atom.GetIdx()] = (r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode(),
                                   strip(r.GetName()), atom.GetName())
    kxchem.KxClearResidueInfo(mol)
    for atom in mol.GetAtoms():
        atom.SetName("")
    theirs = open_babel_names(mol)
    kxchem.KxPerceiveResidues(mol, 0)
    return mol, original, theirs


def ours(atom):
    r = atom.GetResidue()
    return (r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode(), strip(r.GetName()))


def file_differences(code):
    mol, original, _ = perceived(code)
    found = collections.defaultdict(list)
    groups = collections.defaultdict(set)  # file residue -> perceived residues
    members = collections.defaultdict(set)  # perceived residue -> file residues
    for atom in mol.GetAtoms():
        if atom.GetAtomicNum() == 1:
            continue
        chain, number, icode, resname, name = original[atom.GetIdx()]
        if resname not in STANDARD | DICTIONARY_LIGANDS:
            continue
        where = f"{resname} {chain} {number}{icode.strip()} {strip(name)}"
        got = strip(atom.GetResidue().GetName())
        if got != resname:
            found[(code, "residue", resname, got)].append(where)
        if resname not in STANDARD:
            continue
        if got in (resname, "T"):  # atoms of a renamed residue carry other names anyway
            groups[(chain, number, icode)].add(ours(atom))
            members[ours(atom)].add((chain, number, icode))
            if kxchem.KxGetPDBAtomIndex(atom.GetName()) != kxchem.KxGetPDBAtomIndex(name):
                found[(code, "atom", strip(name), strip(atom.GetName()))].append(where)
    for residue, perceived_residues in groups.items():
        if len(perceived_residues) > 1:
            found[(code, "grouping", "split", "")].append(str(residue))
    for residue, file_residues in members.items():
        if len(file_residues) > 1:
            found[(code, "grouping", "merged", "")].append(str(residue))
    return found


def assert_only_listed(found, listed, code):
    """Every difference found is listed for the entry, and every listed one is found."""
    known = {k for k in listed if k[0] == code}
    unexplained = {k: v[:5] if isinstance(v, list) else v for k, v in found.items() if k not in known}
    assert not unexplained, unexplained
    assert set(found) == known, f"listed differences that no longer occur: {known - set(found)}"


@pytest.mark.parametrize("code", ENTRIES)
def test_residues_as_the_file_has_them(code):
    assert_only_listed(file_differences(code), KNOWN_FILE_DIFFERENCES, code)


def open_babel_names(stripped):
    """Open Babel's chain perception on the same atoms, bonds and coordinates."""
    obmol = openbabel.OBMol()
    index = {}
    for atom in stripped.GetAtoms():
        ob = obmol.NewAtom()
        ob.SetAtomicNum(atom.GetAtomicNum())
        ob.SetVector(*stripped.GetAtomCoords(atom))
        index[atom.GetIdx()] = ob.GetIdx()
    for bond in stripped.GetBonds():
        obmol.AddBond(index[bond.GetBgn().GetIdx()], index[bond.GetEnd().GetIdx()], bond.GetOrder())
    openbabel.OBChainsParser().PerceiveChains(obmol)
    names = {}
    for idx, ob_idx in index.items():
        residue = obmol.GetAtom(ob_idx).GetResidue()
        names[idx] = strip(residue.GetName()) if residue else ""
    return names


@pytest.mark.parametrize("code", ENTRIES)
def test_residue_names_against_open_babel(code):
    mol, _, theirs = perceived(code)
    found = collections.Counter()
    for atom in mol.GetAtoms():
        if atom.GetAtomicNum() == 1:
            continue
        mine = strip(atom.GetResidue().GetName())
        if mine != theirs[atom.GetIdx()]:
            found[(code, mine, theirs[atom.GetIdx()])] += 1
    assert_only_listed(found, KNOWN_PEER_DIFFERENCES, code)


def test_perceive_residues_from_python():
    mol = kxchem.KxGraphMol()
    sodium = mol.NewAtom(11)
    o = mol.NewAtom(8)
    for _ in range(2):
        mol.NewBond(o, mol.NewAtom(1), 1)
    kxchem.KxPerceiveResidues(mol, 0)
    assert (sodium.GetResidue().GetName(), sodium.GetName()) == (" NA", "NA  ")
    assert [a.GetName() for a in mol.GetAtoms()][1:] == [" O  ", " H1 ", " H2 "]
    assert kxchem.KxGetPDBAtomIndex(" CA ") == 2 and kxchem.KxGetPDBAtomIndex("XXXX") == 0
    kxchem.KxClearResidueInfo(mol)
    assert not sodium.HasResidue()
