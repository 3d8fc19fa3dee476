"""The XYZ format against Open Babel and RDKit on the 3D records of rdkit-data's egfr.sdf.

Open Babel's XYZ of the records reads to the elements, coordinates and titles of our SD reading;
our XYZ of the same records read by Open Babel (its SD output) and by RDKit's MolFromXYZBlock
gives them back.
"""
import io
import pathlib
import subprocess

from rdkit import Chem, RDLogger

import corvane.kxchem as kxchem
from example_programs import kxconvert

RDLogger.DisableLog("rdApp.*")
EGFR = pathlib.Path("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf")


def read_text(text, format_id):
    ifs = kxchem.kxmolistream()
    ifs.openstring(text)
    ifs.SetFormat(format_id)
    return list(ifs)


def atoms_and_coords(mol):
    return [(a.GetAtomicNum(), mol.GetAtomCoords(a)) for a in mol.GetAtoms()]


def assert_same_atoms(got, want, what):
    assert [z for z, _ in got] == [z for z, _ in want], what
    for (_, p), (_, q) in zip(got, want):
        assert max(abs(a - b) for a, b in zip(p, q)) <= 1e-5 + 1e-9, (what, p, q)


def sd_reference():
    mols = list(kxchem.kxmolistream(str(EGFR)))
    assert len(mols) > 10
    return [(m.GetTitle(), atoms_and_coords(m)) for m in mols]


def test_xyz_of_open_babel_reads_to_the_sd_records():
    reference = sd_reference()
    text = subprocess.run(["obabel", "-isdf", str(EGFR), "-oxyz"], capture_output=True,
                          check=True).stdout.decode()
    ours = read_text(text, kxchem.KxFormat_XYZ)
    assert len(ours) == len(reference)
    for mol, (title, atoms) in zip(ours, reference):
        assert mol.GetTitle() == title
        assert_same_atoms(atoms_and_coords(mol), atoms, title)


def xyz_blocks(text):
    lines = text.splitlines(keepends=True)
    blocks = []
    while lines:
        count = int(lines[0])
        blocks.append("".join(lines[:count + 2]))
        lines = lines[count + 2:]
    return blocks


def test_our_xyz_reads_in_open_babel_and_rdkit(tmp_path):
    reference = sd_reference()
    out = tmp_path / "egfr.xyz"
    kxconvert(EGFR, out)
    text = out.read_text()
    blocks = xyz_blocks(text)
    assert len(blocks) == len(reference)
    for block, (title, atoms) in zip(blocks, reference):
        mol = Chem.MolFromXYZBlock(block)
        rdkit_atoms = [(a.GetAtomicNum(), tuple(p)) for a, p in
                       zip(mol.GetAtoms(), mol.GetConformer().GetPositions())]
        assert_same_atoms(rdkit_atoms, atoms, title)
    sdf = subprocess.run(["obabel", "-ixyz", str(out), "-osdf"], capture_output=True,
                         check=True).stdout
    babel = Chem.ForwardSDMolSupplier(io.BytesIO(sdf), sanitize=False, removeHs=False)
    count = 0
    for mol, (title, atoms) in zip(babel, reference):
        count += 1
        assert mol.GetProp("_Name") == title
        babel_atoms = [(a.GetAtomicNum(), tuple(p)) for a, p in
                       zip(mol.GetAtoms(), mol.GetConformer().GetPositions())]
        # Open Babel writes SD coordinates with four decimals.
        assert [z for z, _ in babel_atoms] == [z for z, _ in atoms]
        for (_, p), (_, q) in zip(babel_atoms, atoms):
            assert max(abs(a - b) for a, b in zip(p, q)) <= 5e-5 + 1e-9, (title, p, q)
    assert count == len(reference)


