"""MOPAC input against Open Babel: our Z-matrix deck of every egfr.sdf record, read by Open
Babel's "mopin" reader, gives every interatomic distance of the SD record within 1e-3 A; a
molecule whose reference atoms lie on a line (acetylene) is written Cartesian (Open Babel's
"mopin" and "mopcrt" readers take no Cartesian deck, so its lines are read here)."""
import itertools
import math
import pathlib
import subprocess

from openbabel import openbabel, pybel

from example_programs import example_program

openbabel.obErrorLog.SetOutputLevel(0)
EGFR = pathlib.Path("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf")

ACETYLENE = """acetylene

  3D
  4  3  0  0  0  0  0  0  0  0999 V2000
   -1.6600    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
   -0.6000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.6000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.6600    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  3  0
  3  4  1  0
M  END
$$$$
"""


def kxconvert(*args):
    program = example_program("kxconvert")
    return subprocess.run([str(program), *map(str, args)], capture_output=True, check=True)


def decks(text):
    """One deck per molecule: keyword, comment and title lines, atom lines, an empty line."""
    lines, out, i = text.split("\n"), [], 0
    while i + 3 < len(lines):
        start = i
        i += 3
        while lines[i]:
            i += 1
        out.append("\n".join(lines[start:i]) + "\n\n")
        i += 1
    return out


def sd_coordinates(path):
    return [[a.coords for a in m.atoms] for m in pybel.readfile("sdf", str(path))]


def worst_distance_error(deck, reference):
    mol = pybel.readstring("mopin", deck)
    got = [a.coords for a in mol.atoms]
    assert len(got) == len(reference)
    return max((abs(math.dist(got[i], got[j]) - math.dist(reference[i], reference[j]))
                for i, j in itertools.combinations(range(len(got)), 2)), default=0)


def test_open_babel_reads_our_zmatrix_to_the_sd_distances(tmp_path):
    out = tmp_path / "egfr.mopac"
    kxconvert(EGFR, out)
    written = decks(out.read_text())
    reference = sd_coordinates(EGFR)
    assert len(written) == len(reference) == 365
    worst = 0
    for deck, xyz in zip(written, reference):
        lines = deck.split("\n")
        assert lines[0].endswith("AM1") and not lines[0].startswith("XYZ"), lines[0]
        assert lines[3].endswith("   0    0    0") and lines[6].endswith("   3    2    1")
        worst = max(worst, worst_distance_error(deck, xyz))
    assert worst <= 1e-3


def test_collinear_references_go_cartesian(tmp_path):
    source = tmp_path / "acetylene.sdf"
    source.write_text(ACETYLENE)
    out = tmp_path / "acetylene.mopac"
    run = kxconvert(source, out)
    assert b"KxWriteMOPACFile: collinear reference atoms, writing Cartesian coordinates" in run.stderr
    deck = out.read_text()
    assert deck.split("\n")[:4] == ["XYZ AM1", "  3D", "acetylene", "   H   -1.66000 1    0.00000 1    0.00000 1"]
    xyz = [[float(f) for f in line.split()[1:6:2]] for line in deck.split("\n")[3:7]]
    assert xyz == [list(p) for p in sd_coordinates(source)[0]]
