"""The FASTA format against Biopython and gemmi.

Biopython's FASTA test files read to SeqIO's letters and descriptions, one residue each, with
molecular weights within 0.01% of Biopython's once the side-chain charges of the residue
templates are counted; the FASTA written from 2XHE gives gemmi's
one-letter sequence of each chain.
"""
import pathlib

from Bio import SeqIO
from Bio.SeqUtils import molecular_weight
import gemmi

import corvane.kxchem as kxchem
from example_programs import json_records, kxconvert

BIO = pathlib.Path("/usr/share/doc/python-biopython-doc/Tests")
FASTA_FILES = [BIO / "Fasta/protein_lib.fa", BIO / "SwissProt/multi_ex.fasta"]
PDB_2XHE = BIO / "PDB/2XHE.pdb.gz"
HYDROGEN = 1.00794

THREE_TO_ONE = {"ALA": "A", "ARG": "R", "ASN": "N", "ASP": "D", "CYS": "C", "GLN": "Q", "GLU": "E",
                "GLY": "G", "HIS": "H", "ILE": "I", "LEU": "L", "LYS": "K", "MET": "M", "PHE": "F",
                "PRO": "P", "SER": "S", "THR": "T", "TRP": "W", "TYR": "Y", "VAL": "V", "UNK": "X",
                "ASX": "B", "GLX": "Z"}


def residue_letters(mol):
    return "".join(THREE_TO_ONE[r.GetName()] for r in kxchem.KxGetResidues(mol))


def test_fasta_files_read_to_biopython():
    charged = 0
    for path in FASTA_FILES:
        records = list(SeqIO.parse(str(path), "fasta"))
        # ".fa" names no format: the stream is told.
        ifs = kxchem.kxmolistream()
        ifs.openstring(path.read_text())
        ifs.SetFormat(kxchem.KxFormat_FASTA)
        mols = list(ifs)
        weights = [r["weight"] for r in json_records("--in-format", 12, path)]
        assert len(mols) == len(records) == len(weights), path
        for mol, record, weight in zip(mols, records, weights):
            seq = str(record.seq).upper()
            assert mol.GetTitle() == record.description
            assert residue_letters(mol) == seq, record.id
            # The residue templates carry the side-chain charges of pH 7: Asp and Glu lose a
            # proton, Lys and Arg gain one; Biopython weighs neutral residues.
            protons = sum(seq.count(c) for c in "KR") - sum(seq.count(c) for c in "DE")
            charged += protons != 0
            expected = molecular_weight(seq, "protein") + HYDROGEN * protons
            assert abs(weight - expected) <= 1e-4 * expected, (record.id, weight, expected)
    assert charged > 10


def fasta_chains(text):
    """{chain id: letters} of our FASTA records, whose header is ">Id" + chain + " " title."""
    chains, current = {}, None
    for line in text.splitlines():
        if line.startswith(">"):
            current = line[3:].split(" ")[0]
            chains[current] = ""
        else:
            assert len(line) <= 72
            chains[current] += line
    return chains


def test_fasta_of_2xhe_gives_gemmis_chain_sequences(tmp_path):
    out = tmp_path / "2xhe.fasta"
    kxconvert(PDB_2XHE, out)
    ours = fasta_chains(out.read_text())
    st = gemmi.read_structure(str(PDB_2XHE))
    st.setup_entities()
    theirs = {}
    for chain in st[0]:
        polymer = chain.get_polymer()
        if len(polymer):
            theirs[chain.name] = gemmi.one_letter_code([r.name for r in polymer])
    assert ours == theirs


