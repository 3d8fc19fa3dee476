"""Damaged and unreadable input from Python: cut and corrupt gzip files, records too short for
their coordinates, non-finite coordinates, formats without a reader, directories, molecules too
large for the memory left. Each is
reported once on standard error, naming the source; the read that meets it gives no molecule
and the molecules read whole before it stay good."""

import contextlib
import ctypes
import gzip
import os
import subprocess
import sys

import pytest

import corvane.kxchem as kxchem

THREE_MODELS = "/usr/share/doc/python-biopython-doc/Tests/PDB/1LCD.pdb.gz"


def read_all(path):
    ifs = kxchem.kxmolistream()
    ifs.SetFlavor(kxchem.KxFormat_PDB, 0x16)  # the reader alone, without perception
    ifs.open(path)
    return [m.NumAtoms() for m in ifs]


@pytest.fixture(scope="module")
def intact():
    with open(THREE_MODELS, "rb") as f:
        return f.read()


@pytest.mark.parametrize("damage", ["tenth", "half", "nine tenths", "trailer", "flipped byte"])
def test_damaged_gzip_fails_the_read_that_meets_it(damage, intact, tmp_path, capfd):
    whole = read_all(THREE_MODELS)
    assert len(whole) == 3
    n = len(intact)
    data = {"tenth": intact[:n // 10], "half": intact[:n // 2],
            "nine tenths": intact[:n * 9 // 10], "trailer": intact[:-4],
            "flipped byte": intact[:n // 2] + bytes([intact[n // 2] ^ 0x10]) + intact[n // 2 + 1:]}
    path = tmp_path / "damaged.pdb.gz"
    path.write_bytes(data[damage])
    capfd.readouterr()
    got = read_all(str(path))
    err = capfd.readouterr().err
    assert len(got) < 3
    assert got == whole[:len(got)]
    if damage in ("nine tenths", "trailer"):
        assert got  # the models before the damage stay
    said = 'Warning: Damaged compressed data in "%s" (' % path
    assert err.count(said) == 1, err


@pytest.mark.parametrize("cut", [53, 40, 20, 6])
def test_record_too_short_for_its_coordinates_is_skipped(cut, capfd):
    lines = ["ATOM      %d  CA  GLY A   %d      %6.3f   2.000   3.000  1.00 10.00           C"
             % (i + 1, i + 1, i) for i in range(3)]
    lines[1] = lines[1][:cut]
    mol = kxchem.KxReadMoleculeFromString("\n".join(lines) + "\nEND\n", kxchem.KxFormat_PDB)
    err = capfd.readouterr().err
    assert mol is not None and mol.NumAtoms() == 2
    assert [mol.GetAtomCoords(a)[0] for a in mol.GetAtoms()] == [0.0, 2.0]
    assert err == ("Warning: Skipping the ATOM record on line 2 of a string: it ends before "
                   "column 54, the end of its coordinates.\n")


def test_records_with_non_finite_coordinates_are_skipped_and_named(capfd):
    lines = ["ATOM      %d  CA  GLY A   %d       1.000   2.000   3.000  1.00 10.00           C"
             % (i + 1, i + 1) for i in range(4)]
    lines[1] = lines[1][:30] + "     nan" + lines[1][38:]
    lines[3] = lines[3][:46] + "    -inf" + lines[3][54:]
    mol = kxchem.KxReadMoleculeFromString("\n".join(lines) + "\nEND\n", kxchem.KxFormat_PDB)
    err = capfd.readouterr().err
    assert mol.NumAtoms() == 2
    assert err == ('Warning: Skipping the ATOM record on line 2 of a string (atom " CA " of GLY 2 chain A): its '
                   'coordinates "     nan   2.000   3.000" are not all finite numbers.\n'
                   'Warning: Skipping the ATOM record on line 4 of a string (atom " CA " of GLY 4 chain A): its '
                   'coordinates "   1.000   2.000    -inf" are not all finite numbers.\n')


# Every readable format has its reader in this library, so the test leaves one reader slot of
# the core library's table empty while it runs (the table's own registration, through ctypes)
# and puts the reader back afterwards.
CORE = ctypes.CDLL(os.path.join(os.path.dirname(kxchem.__file__), "libkxcore.so"))
_register_reader = CORE._ZN6KxChem19KxRegisterMolReaderEjPFbRNS_12kxmolistreamERNS_9KxMolBaseEjE
_register_reader.restype = ctypes.c_void_p
_register_reader.argtypes = [ctypes.c_uint, ctypes.c_void_p]


@contextlib.contextmanager
def reader_left_empty(format_id):
    reader = _register_reader(format_id, None)
    assert reader, "the format has a reader to take away"
    try:
        yield
    finally:
        _register_reader(format_id, reader)


def test_a_file_in_a_format_without_a_reader_says_so_once(tmp_path, capfd):
    # A PDB entry of more than 40,000 lines.
    with gzip.open("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", "rb") as f:
        text = f.read()
    while text.count(b"\n") < 40000:
        text += text
    path = tmp_path / "entry.xyz"
    path.write_bytes(text)
    capfd.readouterr()
    with reader_left_empty(kxchem.KxFormat_XYZ):
        mols = list(kxchem.kxmolistream(str(path)))
    err = capfd.readouterr().err
    assert mols == []
    said = ('Warning: No reader for the XYZ format is built into this library: nothing is '
            'read from "%s".' % path)
    assert err.count(said) == 1, err
    assert err.count("\n") == 1, err
    assert kxchem.KxReadMoleculeFromString("1\nmethane\nC 0 0 0\n", kxchem.KxFormat_XYZ), "the reader is back"


def test_a_directory_is_refused(tmp_path, capfd):
    ifs = kxchem.kxmolistream()
    assert not ifs.open(str(tmp_path))
    assert list(ifs) == []
    err = capfd.readouterr().err
    assert err == ('Warning: Unable to open "%s" for reading molecules: it is a directory.\n'
                   % tmp_path)


FOREIGN = {
    "random bytes": bytes(range(256)) * 8,
    "xyz text": b"3\nwater\nO 0 0 0\nH 0.96 0 0\nH -0.24 0.93 0\n",
    "pdb text": gzip.open(THREE_MODELS).read(),
}
EXPECTED_FORMAT = {".pdb": "PDB", ".cif": "Crystallographic Information File (CIF)", ".sdf": "MDL SDF",
                   ".mol2": "Tripos MOL2"}


# A PDB file under its own name reads.
@pytest.mark.parametrize("extension, content", [(e, c) for e in sorted(EXPECTED_FORMAT) for c in sorted(FOREIGN)
                                                if (e, c) != (".pdb", "pdb text")])
def test_a_file_in_another_format_is_named_once(extension, content, tmp_path, capfd):
    data = FOREIGN[content]
    path = tmp_path / ("foreign" + extension)
    path.write_bytes(data)
    capfd.readouterr()
    assert list(kxchem.kxmolistream(str(path))) == []
    err = capfd.readouterr().err
    said = 'Warning: Nothing in "%s" reads as %s: no molecule read.' % (path, EXPECTED_FORMAT[extension])
    assert err.count(said) == 1, err


def test_a_cif_without_a_data_line_is_named(capfd):
    # Biopython's a_structure.cif.gz holds mmCIF categories without the data_ line that opens a block.
    path = "/usr/share/doc/python-biopython-doc/Tests/PDB/a_structure.cif.gz"
    capfd.readouterr()
    assert list(kxchem.kxmolistream(path)) == []
    assert capfd.readouterr().err.count('Nothing in "%s" reads as' % path) == 1


# Run in a child with little address space left: the big molecules fail alone and the
# interpreter goes on, reading and writing the small ones.
LITTLE_ROOM = r"""
import resource
import corvane.kxchem as kxchem

def address_space():
    with open("/proc/self/status") as f:
        return next(int(line.split()[1]) * 1024 for line in f if line.startswith("VmSize:"))

made = kxchem.KxReadMoleculeFromString("C" * 1000000 + " made\n", kxchem.KxFormat_SMI)
small = kxchem.KxReadMoleculeFromString("c1ccccc1O small\n", kxchem.KxFormat_SMI)
ifs = kxchem.kxmolistream()
assert ifs.SetFormat(kxchem.KxFormat_SMI)
assert ifs.openstring("OCC first\n" + "C" * 3000000 + " big\nc1ccccc1O last\n")
resource.setrlimit(resource.RLIMIT_AS, (address_space() + (64 << 20), resource.getrlimit(resource.RLIMIT_AS)[1]))
print("read", *[m.GetTitle() for m in ifs])
print("from string", kxchem.KxReadMoleculeFromString("C" * 3000000 + " big\n", kxchem.KxFormat_SMI))
for name in ("SDF", "SMI"):
    ofs = kxchem.kxmolostream()
    assert ofs.SetFormat(getattr(kxchem, "KxFormat_" + name)) and ofs.openstring()
    print("write", name, kxchem.KxWriteMolecule(ofs, made), kxchem.KxWriteMolecule(ofs, small),
          ofs.GetString().count(b"small"), made.NumAtoms())
try:
    made.CreateCopy()
except RuntimeError as e:
    print("copy", e)
"""


def test_molecules_too_large_for_the_memory_left_fail_alone():
    done = subprocess.run([sys.executable, "-c", LITTLE_ROOM], capture_output=True, text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["read first last", "from string None", "write SDF 13 0 1 1000000",
                                        "write SMI 13 0 1 1000000", "copy std::bad_alloc"], done.stderr
    said = "Not enough memory to read the record at byte %d of a string in Canonical stereo SMILES format: it is skipped."
    assert said % 10 in done.stderr and said % 0 in done.stderr
    for name in ("MDL SDF", "Canonical stereo SMILES"):
        assert 'Not enough memory to write molecule "made" in %s format: it is not written.' % name in done.stderr
