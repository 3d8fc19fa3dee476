"""2D layouts of real SMILES sets through examples/kxlayout2d.

Every molecule of rdkit-data's WEHI set and the first 5,000 NCI structures gets finite
coordinates and dimension 2 from the stereo layout, the drawing passes both stereo depiction
checks, and the cis/trans value perceived from the drawing is the stored one for every acyclic
bond that has one; so for the molecules of egfr, cdk2 and bzr after their stereo is perceived
from their 3D coordinates (through examples/kxstereo). Large molecules lay out too: a 100,000-atom chain and a PAMAM-like dendrimer
of 20,457 atoms, whose branches pile up in the plane and keep the overlap search busy.
"""
import csv
import math
import pathlib
import subprocess

import pytest

from example_programs import example_program
from test_stereo_peers import FILES, read

WEHI = pathlib.Path("/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv")
NCI = pathlib.Path("/usr/share/RDKit/Data/NCI/first_5K.smi")


def wehi_lines():
    with WEHI.open() as f:
        return ["%s %s" % (row[0], row[1]) for row in csv.reader(f) if row]


def nci_lines():
    return [" ".join(line.split()[:2]) for line in NCI.read_text().splitlines() if line.strip()]


def layouts(lines, *args):
    """(title, fields after the title, [(x, y)]) per input line, from kxlayout2d."""
    out = subprocess.run([str(example_program("kxlayout2d")), *args], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    records, k = [], 0
    while k < len(out):
        words = out[k].split()
        assert words[0] == "mol", out[k]
        k += 1
        if words[2] == "unread":
            records.append((words[1], None, []))
            continue
        fields = [int(w) for w in words[2:]]
        n = fields[2]
        coords = [tuple(float(v) for v in out[k + i].split()) for i in range(n)]
        k += n
        records.append((words[1], fields, coords))
    return records


@pytest.mark.parametrize("name,lines", [("wehi", wehi_lines), ("nci", nci_lines)])
def test_sets_lay_out_and_keep_their_stereo(name, lines):
    texts = lines()
    records = layouts(texts, "--stereo")
    assert len(records) == len(texts)
    unread = [title for title, fields, _ in records if fields is None]
    # The NCI file holds a few SMILES our parser refuses; none of the WEHI set.
    assert len(unread) <= (0 if name == "wehi" else 25), unread
    failures = []
    for title, fields, coords in records:
        if fields is None:
            continue
        ok, dimension, atoms, atom_check, bond_check, kept, stored = fields
        finite = all(math.isfinite(x) and math.isfinite(y) for x, y in coords)
        if not (ok == 1 and dimension == 2 and len(coords) == atoms and finite and atom_check == 1
                and bond_check == 1 and kept == stored):
            failures.append((title, fields))
    assert failures == [], failures[:20]


def test_large_molecules_lay_out():
    def arm(generation):  # 8 atoms, then two arms of the generation below
        return "CCC(=O)NCCN" + ("(%s)%s" % (arm(generation - 1), arm(generation - 1)) if generation else "")

    chain, dendrimer = "C" * 100000, "N(%s)(%s)%s" % (arm(9), arm(9), arm(8))
    records = layouts([chain + " chain", dendrimer + " dendrimer"])
    for (title, fields, coords), atoms in zip(records, (100000, 20457)):
        assert fields[:3] == [1, 2, atoms], title
        assert len(coords) == atoms
        assert all(math.isfinite(x) and math.isfinite(y) for x, y in coords), title
    # The chain is a plain zig-zag: every bond 1.0, bonds turning 60 degrees one way and back, so
    # that every other atom lies on one line 30 degrees above the first bond.
    coords = records[0][2]
    for i in (1, 5000, 99999):
        # Float coordinates: near x = 86,000 a float is good to 0.008.
        assert math.dist(coords[i - 1], coords[i]) == pytest.approx(1.0, abs=0.02)
    # Float positions, each from the last: the direction drifts by a tenth of a degree.
    assert math.degrees(math.atan2(coords[99998][1], coords[99998][0])) == pytest.approx(30, abs=0.2)


@pytest.mark.parametrize("path", FILES, ids=lambda p: p.name)
def test_3d_structures_get_a_stereo_layout(path):
    # The stereo that kxstereo perceives from the 3D coordinates of egfr, cdk2 and bzr, then a
    # fresh 2D stereo layout of each molecule.
    _, lines = read(path)
    out = subprocess.run([str(example_program("kxstereo")), "--layout"], input="\n".join(lines) + "\n",
                         capture_output=True, text=True, check=True).stdout.splitlines()
    layouts = [[int(w) for w in line.split()[1:]] for line in out if line.startswith("layout ")]
    assert len(layouts) == sum(1 for line in lines if line.startswith("mol "))
    failures = [(i, f) for i, f in enumerate(layouts) if f[:5] != [1, 2, 1, 1, 1] or f[5] != f[6]]
    assert failures == [], failures[:20]
    # egfr and cdk2 hold acyclic cis/trans bonds; bzr has none.
    assert (sum(f[6] for f in layouts) > 0) == (path.name != "bzr.sdf")
