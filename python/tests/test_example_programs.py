"""What kxconvert and kxsmarts do with their arguments: help, refused extensions and files, and
the answers a user reads off them (molecular weight, SMARTS matches)."""

import gzip
import resource
import subprocess

import pytest

from example_programs import example_program, json_records


def run(name, *args):
    return subprocess.run([str(example_program(name)), *map(str, args)], capture_output=True, text=True,
                          timeout=60)


@pytest.fixture
def smiles_file(tmp_path):
    path = tmp_path / "in.smi"
    path.write_text("CCO ethanol\nc1ccccc1 benzene\nC[C@H](N)O\n")
    return path


def test_kxconvert_help_lists_the_extensions():
    done = run("kxconvert", "--help")
    assert done.returncode == 0 and done.stdout.startswith("usage: kxconvert")
    assert ".sdf (MDL SDF)" in done.stdout and ".mol2 (Tripos MOL2)" in done.stdout
    # The molecular formula is written only: it is an output extension, not an input one.
    reading, writing = done.stdout.split("Output extensions:")
    assert ".mf (" not in reading and ".mf (Molecular Formula)" in writing


@pytest.mark.parametrize("names", [("in.smi", "out.pdf"), ("in.dat2", None), ("in.smi", "out.rdf")])
def test_kxconvert_refuses_an_unknown_extension(tmp_path, smiles_file, names):
    src = smiles_file if names[0] == "in.smi" else tmp_path / names[0]
    if not src.exists():
        src.write_text("CCO\n")
    args = [src] + ([tmp_path / names[1]] if names[1] else [])
    done = run("kxconvert", *args)
    assert done.returncode == 2
    assert "the extension names no format that can be" in done.stderr and ".sdf (MDL SDF)" in done.stderr
    assert names[1] is None or not (tmp_path / names[1]).exists()


def test_kxconvert_reads_zstd(tmp_path, smiles_file):
    sdf = tmp_path / "mols.sdf"
    assert run("kxconvert", smiles_file, sdf).returncode == 0
    subprocess.run(["zstd", "-q", str(sdf)], check=True)
    packed = json_records(str(sdf) + ".zst")
    assert [r["title"] for r in packed] == ["ethanol", "benzene", ""]
    assert packed == json_records(sdf)
    damaged = tmp_path / "damaged.sdf.zst"
    damaged.write_bytes((tmp_path / "mols.sdf.zst").read_bytes()[:-9])
    done = run("kxconvert", damaged)
    assert done.returncode == 1 and "zstd data are damaged or truncated" in done.stderr


@pytest.mark.parametrize("extension", [".kxb", ".kxz"])
def test_kxconvert_writes_and_reads_kxb(tmp_path, smiles_file, extension):
    out = tmp_path / ("mols" + extension)
    done = run("kxconvert", smiles_file, out)
    assert done.returncode == 0 and done.stderr == "", done.stderr
    assert json_records(out) == json_records(smiles_file)


H, C, O, C13, D = 1.00794, 12.0107, 15.9994, 13.0033548378, 2.014101778


@pytest.mark.parametrize("smiles, weight", [("C", C + 4 * H), ("[13CH4]", C13 + 4 * H), ("[2H]C([2H])([2H])[2H]", C + 4 * D),
                                            ("[2H]O[2H]", O + 2 * D), ("[7CH4]", C + 4 * H)])
def test_kxconvert_weight_of_an_isotope_is_its_mass(tmp_path, smiles, weight):
    path = tmp_path / "one.smi"
    path.write_text(smiles + "\n")
    # carbon 7 is no known isotope: the average mass stands
    assert json_records(path)[0]["weight"] == pytest.approx(weight, abs=1e-6)


def test_kxsmarts_help_and_refusals(tmp_path):
    done = run("kxsmarts", "--help")
    assert done.returncode == 0 and done.stdout.startswith("usage: kxsmarts")
    assert run("kxsmarts").returncode == 2
    done = run("kxsmarts", tmp_path / "absent.txt")
    assert done.returncode == 1 and "cannot open" in done.stderr and "absent.txt" in done.stderr
    patterns = tmp_path / "p.txt"
    patterns.write_text("c1ccccc1\n")
    done = run("kxsmarts", patterns, tmp_path / "targets.txt")
    assert done.returncode == 1 and "targets.txt" in done.stderr and done.stdout == ""


def test_kxsmarts_names_a_pattern_that_does_not_parse(tmp_path):
    patterns = tmp_path / "p.txt"
    patterns.write_text("CC\n[C;\nO\n")
    done = run("kxsmarts", patterns)
    assert done.returncode == 1
    assert [line for line in done.stdout.splitlines() if line.startswith("pattern")][1].startswith("pattern 1 0 ")
    assert 'p.txt line 2: cannot parse the SMARTS "[C;"' in done.stderr


def test_kxsmarts_targets_get_the_default_aromaticity(tmp_path):
    patterns, targets = tmp_path / "p.txt", tmp_path / "t.txt"
    patterns.write_text("c1ccccc1\nC=C\n")
    targets.write_text("C1=CC=CC=C1\nc1ccccc1\nC=CC\n")
    done = run("kxsmarts", patterns, targets)
    assert done.returncode == 0
    lines = [line for line in done.stdout.splitlines() if line.startswith(("target", "pair"))]
    assert lines == ["target 0 6 0,1,2,3,4,5", "pair 0 0 1",
                     "target 1 6 0,1,2,3,4,5", "pair 0 1 1",
                     "target 2 3 -", "pair 1 2 1"]


def test_coordinates_that_coincide_give_no_stereo(tmp_path):
    # Without a 2D layout the MOL2 writer puts every atom at the origin; read back, the two
    # centres of the middle ring have no geometry to take a handedness from.
    smi, mol2, ism = tmp_path / "in.smi", tmp_path / "at_origin.mol2", tmp_path / "back.ism"
    smi.write_text("C1CC1C1CC1C1CC1 tricyclopropyl\n")
    assert run("kxconvert", smi, mol2).returncode == 0
    done = run("kxconvert", mol2, ism)
    assert done.returncode == 0
    assert ism.read_text() == "C1CC1C2CC2C3CC3 tricyclopropyl\n"
    assert "unable to perceive atom stereo from a flat geometry" in done.stderr


RING_STEREO = [
    ("trans-decalin", "[H][C@@]12CCCC[C@@]1([H])CCCC2"),
    ("cis-decalin", "[H][C@@]12CCCC[C@]1([H])CCCC2"),
    ("trans-1,4-dimethylcyclohexane", "C[C@H]1CC[C@@H](C)CC1"),
    ("cis-4-methylcyclohexanol", "C[C@H]1CC[C@H](O)CC1"),
    ("tropine", "CN1[C@@H]2CC[C@H]1C[C@@H](C2)O"),
    ("pseudotropine", "CN1[C@@H]2CC[C@H]1C[C@H](C2)O"),
    ("protonated tropine", "C[N@@H+]1[C@@H]2CC[C@H]1C[C@@H](C2)O"),
]


@pytest.mark.parametrize("name, smiles", RING_STEREO)
def test_ring_stereo_from_rdkit_embedded_molfiles(name, smiles, tmp_path):
    # Stereo that only the ring system makes (ring fusions, across a ring): the molfile RDKit
    # embeds with hydrogens reads back to the isomer it was made from.
    from rdkit import Chem
    from rdkit.Chem import AllChem
    mol = Chem.AddHs(Chem.MolFromSmiles(smiles))
    assert AllChem.EmbedMolecule(mol, randomSeed=42) == 0
    path, ism = tmp_path / "embedded.mol", tmp_path / "back.ism"
    Chem.MolToMolFile(mol, str(path))
    done = run("kxconvert", path, ism)
    assert done.returncode == 0, done.stderr
    ours = Chem.MolFromSmiles(ism.read_text().split()[0])
    assert Chem.MolToSmiles(ours) == Chem.MolToSmiles(Chem.MolFromSmiles(smiles)), name


# A KXB header whose first record states a length no file holds (a foreign file as KXB).
DAMAGED_KXB = bytes.fromhex("0affffffffffffffff7f") + bytes(20)


@pytest.mark.parametrize("name, content", [("damaged.kxb", DAMAGED_KXB), ("empty.smi", b""),
                                           ("text.sdf", b"no molecule here\n")], ids=["damaged.kxb", "empty.smi", "text.sdf"])
def test_kxconvert_fails_when_nothing_is_read(tmp_path, name, content):
    path = tmp_path / name
    path.write_bytes(content)
    for args in ([path], [path, tmp_path / "out.sdf"]):
        done = run("kxconvert", *args)
        assert done.returncode == 1, (name, done.stderr)
        assert "%s: no molecule could be read" % path in done.stderr


def clique_sdf(n):
    """n carbons all bonded to each other: more ring closures open at once than SMILES labels."""
    lines = ["clique", "  -KxChem-          2D", "", "%3d%3d  0     0  0  0  0  0  0999 V2000" % (n, n * (n - 1) // 2)]
    lines += ["%10.4f%10.4f%10.4f C   0  0  0  0  0 15  0  0  0  0  0  0" % (i, i % 3, 0) for i in range(n)]
    lines += ["%3d%3d  1  0  0  0  0" % (i + 1, j + 1) for i in range(n) for j in range(i + 1, n)]
    return "\n".join(lines + ["M  END", "$$$$", ""])


def test_kxconvert_fails_when_a_molecule_cannot_be_written(tmp_path):
    # The clique has no SMILES and no InChI (over 20 neighbours); the wild card no InChI. Every
    # other molecule is written, and the count of those that were not is said.
    sdf, smi = tmp_path / "in.sdf", tmp_path / "in.smi"
    sdf.write_text(clique_sdf(22))
    smi.write_text("CCO ethanol\n*C wildcard\nc1ccccc1 benzene\n")
    assert run("kxconvert", smi, sdf.with_name("good.sdf")).returncode == 0
    (tmp_path / "both.sdf").write_text((tmp_path / "good.sdf").read_text() + clique_sdf(22))
    cases = [(tmp_path / "both.sdf", "out.smi", 1, 4), (smi, "out.inchi", 1, 3), (tmp_path / "both.sdf", "out.inchi", 2, 4)]
    for source, target, failed, read in cases:
        done = run("kxconvert", source, tmp_path / target)
        assert done.returncode == 1, (source.name, target, done.stderr)
        assert "%s: %d of %d molecules could not be written" % (tmp_path / target, failed, read) in done.stderr
    written = (tmp_path / "out.smi").read_text().splitlines()
    assert [line.split()[-1] for line in written] == ["ethanol", "wildcard", "benzene"]


def test_kxconvert_skips_a_molecule_too_large_for_the_memory_left(tmp_path):
    # A few kilobytes of gzip that would take gigabytes of molecules, read with 300 MB of address
    # space: the record is skipped with a warning and the program goes on to the next; alone in
    # its file, nothing is read. Never an abort.
    def little_room():
        resource.setrlimit(resource.RLIMIT_AS, (300 << 20, resource.getrlimit(resource.RLIMIT_AS)[1]))

    big = "C" * 3000000 + " big\n"
    cases = [("between.smi.gz", "OCC first\n" + big + "c1ccccc1O last\n", 0, ["first", "last"]),
             ("alone.smi.gz", big, 1, [])]
    for name, text, status, titles in cases:
        source, target = tmp_path / name, tmp_path / (name + ".smi")
        source.write_bytes(gzip.compress(text.encode()))
        done = subprocess.run([str(example_program("kxconvert")), str(source), str(target)], capture_output=True,
                              text=True, timeout=60, preexec_fn=little_room)
        assert done.returncode == status, (name, done.returncode, done.stderr)
        assert ('Not enough memory to read the record at byte %d of "%s" in Canonical stereo SMILES format: it is '
                "skipped." % (text.index("C" * 100), source)) in done.stderr
        assert [line.split()[-1] for line in target.read_text().splitlines()] == titles
        if not titles:
            assert "%s: no molecule could be read" % source in done.stderr


def test_kxconvert_in_format_stands_for_the_extension(tmp_path):
    # The README's FASTA example: the format given, no word about the extension naming none.
    for name in ("protein.fa", "protein.smi"):
        fasta = tmp_path / name
        fasta.write_text(">p1\nACDEFGHIK\n")
        sdf = tmp_path / "peptide.sdf"
        done = run("kxconvert", "--in-format", 12, fasta, sdf)
        assert done.returncode == 0 and done.stderr == "", (name, done.stderr)
        assert sdf.read_text().count("$$$$") == 1
        assert json_records(sdf)[0]["title"] == "p1"
    done = run("kxconvert", "--in-format", 12, tmp_path / "absent.fa")
    assert done.returncode == 1 and "cannot open" in done.stderr


def test_kxconvert_refuses_a_kxb_record_whose_coordinates_are_not_finite(tmp_path):
    # The KXB writer keeps whatever coordinates it is given; the reader refuses them, naming the
    # atom, so that no number that is not one reaches the JSON line.
    import math
    import corvane.kxchem as kxchem
    mol = kxchem.KxGraphMol()
    atoms = [mol.NewAtom(6), mol.NewAtom(8)]
    mol.NewBond(atoms[0], atoms[1], 1)
    mol.SetAtomCoords(atoms[0], math.nan, math.inf, -math.inf)
    mol.SetAtomCoords(atoms[1], 1.5, 0.0, 0.0)
    out = kxchem.kxmolostream(str(tmp_path / "odd.kxb"))
    assert kxchem.KxWriteMolecule(out, mol) == 0
    out.close()
    done = run("kxconvert", tmp_path / "odd.kxb")
    assert done.returncode == 1 and done.stdout == ""
    assert "atom 1 (C) has coordinates that are not all finite numbers" in done.stderr
    assert "no molecule could be read" in done.stderr
