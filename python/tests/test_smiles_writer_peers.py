"""Our canonical SMILES of the rdkit-data sets against RDKit.

Each text of the five sets (WEHI, NCI, two ChEMBL series, the NIBR examples) is read as the
SMILES format reads it, given aromaticity model 2 and written by examples/kxnotation, canonical
with isotopes, stereo and maps (0x7D; 0x107D for NIBR), once with aromatic lower case and once
in Kekulé form (+ 0x80). RDKit's canonical isomeric SMILES of our text must be its canonical
isomeric SMILES of the input. Every difference is listed in smiles_writer_peer_differences.tsv
with its reason; an unlisted difference fails, and so does a listed one that went away.

RDKit also reads the CXSMILES blocks we write back to our stereo groups.
"""

import collections
import csv
import pathlib
import subprocess

from rdkit import Chem, RDLogger

from rdkit_smiles_sets import read_smiles_sets
from example_programs import example_program

RDLogger.DisableLog("rdApp.*")

HERE = pathlib.Path(__file__).parent
KNOWN = HERE / "smiles_writer_peer_differences.tsv"
FORMS = {"aromatic": 0x0, "kekule": 0x80}


def kxnotation(lines, *options):
    program = example_program("kxnotation")
    assert program.exists(), "%s is built with the Python package by scripts/test.sh" % program
    done = subprocess.run([str(program), *options], input="".join(l + "\n" for l in lines),
                          capture_output=True, text=True, check=True)
    return done.stdout.split("\n")


def write(lines, flavour, *options):
    out = kxnotation(lines, *options, "--write", hex(flavour))
    assert len(out) == len(lines) + 1 and out[-1] == ""
    return out[:-1]


def rdkit_canonical(smiles):
    mol = Chem.MolFromSmiles(smiles)
    return Chem.MolToSmiles(mol) if mol is not None else None


def differences():
    """(form, set, id) -> (input's RDKit text, ours, RDKit's text of ours)."""
    entries = read_smiles_sets()
    found = {}
    for form, bit in FORMS.items():
        texts = []
        for nibr in (False, True):
            chosen = [(s, i, smi) for s, i, smi in entries if (s == "nibr") == nibr]
            flavour = (0x107D if nibr else 0x7D) | bit
            texts += list(zip(chosen, write([smi for _, _, smi in chosen], flavour)))
        for (name, ident, smiles), ours in texts:
            theirs = rdkit_canonical(smiles)
            if theirs is None or not ours:
                continue
            again = rdkit_canonical(ours)
            if again != theirs:
                found[(form, name, ident)] = (theirs, ours, again)
    return found


def test_rdkit_reads_our_canonical_smiles_as_the_input():
    known = {}
    with open(KNOWN, newline="") as f:
        for row in csv.reader(f, delimiter="\t"):
            if row and not row[0].startswith("#"):
                known[tuple(row[:3])] = row[3]
    found = differences()
    unlisted = {k: v for k, v in found.items() if k not in known}
    vanished = sorted(k for k in known if k not in found)
    assert not unlisted, "unlisted differences: %s" % list(unlisted.items())[:20]
    assert not vanished, "listed differences that no longer occur: %s" % vanished[:20]


CX_TEXTS = [
    "C[C@H](F)[C@@H](Cl)C[C@H](O)C |o1:1,&1:3,6|",
    "C[C@H](F)[C@@H](Cl)C |&1:1,&2:3|",
    "C[C@H](F)[C@@H](Cl)C |a:1,o1:3|",
    "O[C@@H]1C[C@H](N)C[C@@H](Cl)C1 |&1:1,3,o1:6|",
    "N[C@@H](C)C(=O)O |o1:1|",
]


def rdkit_groups(mol):
    kinds = {Chem.StereoGroupType.STEREO_ABSOLUTE: "abs", Chem.StereoGroupType.STEREO_OR: "or",
             Chem.StereoGroupType.STEREO_AND: "and"}
    return sorted((kinds[g.GetGroupType()], sorted(a.GetIdx() for a in g.GetAtoms()))
                  for g in mol.GetStereoGroups())


def test_rdkit_reads_our_cxsmiles_blocks_to_our_groups():
    ours = write(CX_TEXTS, 0x107D, "--cxsmiles")
    readings = kxnotation(ours, "--cxsmiles")
    # Our reading makes atoms of the hydrogens on stereo centres; the texts have no other
    # hydrogen atoms, so the other atoms in index order are the atoms in text order.
    groups = collections.defaultdict(list)
    index, position = -1, {}
    for line in readings:
        kind, _, rest = line.partition(" ")
        if kind == "mol":
            index, position = index + 1, {}
        elif kind == "atom":
            idx, z = map(int, rest.split()[:2])
            if z != 1:
                position[idx] = len(position)
        elif kind == "group":
            kind, *atoms = rest.split()
            groups[index].append((kind, sorted(position[int(a)] for a in atoms)))
    for n, (given, text) in enumerate(zip(CX_TEXTS, ours)):
        assert " |" in text, text
        mol = Chem.MolFromSmiles(text)
        assert mol is not None, text
        assert rdkit_groups(mol) == sorted(groups[n]), (given, text)
        # And the same molecule with the same groups as the text we were given.
        given_mol = Chem.MolFromSmiles(given)
        assert Chem.MolToCXSmiles(mol) == Chem.MolToCXSmiles(given_mol), (given, text)
