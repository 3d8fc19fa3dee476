"""Open Babel's MOL2 of real SD files, written with every hydrogen (obabel -h), read by us to the
molecules RDKit reads from the SD source.

The files carry their hydrogens, so the MOL2 reader takes them as complete and derives charges
and bond orders from the Tripos types alone. examples/kxconvert reads the MOL2 file and writes
one JSON line per molecule; RDKit's SDMolSupplier (hydrogens kept, sanitised) reads the SD file.
Compared per record, atom by atom: elements, formal charges, total hydrogens, and the sum of
bond orders at each atom (Kekule forms may place their double bonds differently; the sums do not
change), then the bonded pairs. Every difference must be a row of mol2_peer_differences.tsv with
its reason; an unlisted difference fails, and so does a listed one that no longer occurs.
"""
import json
import os
import pathlib
import subprocess

import pytest
from rdkit import Chem, RDLogger

from example_programs import example_program
from peer_differences import assert_only_listed, read_listed

RDLogger.DisableLog("rdApp.*")
FILES = [
    pathlib.Path("/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf"),
    pathlib.Path("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"),
]
DIFFERENCES = pathlib.Path(__file__).with_name("mol2_peer_differences.tsv")


def open_babel_mol2(path, folder):
    target = folder / (path.stem + "_%d.mol2" % os.getpid())
    subprocess.run(["obabel", "-isdf", str(path), "-omol2", "-h", "-O", str(target)], capture_output=True,
                   check=True)
    return target


def ours(path):
    out = subprocess.run([str(example_program("kxconvert")), str(path)], capture_output=True, check=True).stdout
    return [json.loads(line) for line in out.decode("utf-8", "replace").splitlines()]


def valences(count, bonds):
    total = [0] * count
    for begin, end, order in bonds:
        total[begin] += order
        total[end] += order
    return total


def record_fields(o, m):
    """(field, ours, RDKit's) for one record."""
    atoms = list(m.GetAtoms())
    yield "elements", [a["z"] for a in o["atoms"]], [a.GetAtomicNum() for a in atoms]
    yield "charges", [a["charge"] for a in o["atoms"]], [a.GetFormalCharge() for a in atoms]
    yield "total hydrogens", [a["total_h"] for a in o["atoms"]], [a.GetTotalNumHs(includeNeighbors=True) for a in atoms]
    kekule = Chem.Mol(m)
    Chem.Kekulize(kekule, clearAromaticFlags=True)
    theirs = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx(), int(b.GetBondTypeAsDouble())) for b in kekule.GetBonds()]
    mine = [(b["begin"], b["end"], b["order"]) for b in o["bonds"]]
    yield "bond order sums", valences(len(o["atoms"]), mine), valences(len(atoms), theirs)
    yield "bonded pairs", sorted((min(b[:2]), max(b[:2])) for b in mine), sorted((min(b[:2]), max(b[:2])) for b in theirs)


@pytest.fixture(scope="module")
def found(tmp_path_factory):
    folder = tmp_path_factory.mktemp("mol2_peers")
    differences = {}
    for path in FILES:
        mine = ours(open_babel_mol2(path, folder))
        theirs = list(Chem.SDMolSupplier(str(path), removeHs=False))
        assert len(mine) == len(theirs) > 40, path
        for i, (o, m) in enumerate(zip(mine, theirs)):
            record = "%s:%d" % (path.name, i)
            if m is None:
                differences[(record, "record")] = ("read", "unreadable")
                continue
            for field, a, b in record_fields(o, m):
                if a != b:
                    differences[(record, field)] = (json.dumps(a), json.dumps(b))
                    break
    return differences


def listed_differences():
    return read_listed(DIFFERENCES, ("record", "field"), ("ours", "rdkit"))


def test_open_babels_mol2_with_hydrogens_reads_to_rdkits_molecules(found):
    assert_only_listed(found, listed_differences())
