"""MDL SD reading against RDKit on real SD files: every record read, and what it holds.

examples/kxconvert reads each file as the SD format does and writes one JSON line per molecule;
RDKit's SDMolSupplier (hydrogens kept, unsanitised) reads the same records. Compared per record:
title, elements, formal charges, isotopes, atom map numbers, bond ends and orders (for ligs3d,
whose bonds are aromatic, RDKit's Kekulé form), coordinates within 1e-4, the chiral flag, SD data
names and values in order, total hydrogens per atom, and for the 2D files the R/S labels of the
stereocentres (ours from our CIP order, RDKit's from rdCIPLabeler on the sanitised molecule).
Every difference must be a row of mdl_peer_differences.tsv with its reason; an unlisted
difference fails, and so does a listed one that no longer occurs.
"""
import json
import pathlib
import subprocess

from rdkit import Chem, RDLogger
from rdkit.Chem import rdCIPLabeler

from example_programs import example_program
from peer_differences import assert_only_listed, read_listed

RDLogger.DisableLog("rdApp.*")
RDKIT = pathlib.Path("/usr/share/RDKit")
FILES = [
    RDKIT / "Data/NCI/first_200.props.sdf",             # 2D, SD data on every record
    RDKIT / "Projects/DbCLI/testData/pubchem.200.sdf",  # 2D, no program line, wedges
    RDKIT / "Projects/DbCLI/testData/bzr.sdf",          # 3D, no program line
    RDKIT / "Contrib/Fastcluster/testdata/cdk2.sdf",    # 3D with hydrogens, charges
    RDKIT / "Contrib/PBF/testData/egfr.sdf",            # 3D with hydrogens
    pathlib.Path("/usr/share/pymol/test/dat/ligs3d.sdf"),  # aromatic bonds (type 4)
]
DIFFERENCES = pathlib.Path(__file__).with_name("mdl_peer_differences.tsv")


def ours(path):
    program = example_program("kxconvert")
    out = subprocess.run([str(program), str(path)], capture_output=True, check=True).stdout
    return [json.loads(line) for line in out.decode("utf-8", "replace").splitlines()]


def cip_labels(mol):
    rdCIPLabeler.AssignCIPLabels(mol)
    return {a.GetIdx(): a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")}


def record_fields(path, o, m, sanitized):
    """(field, ours, RDKit's) for one record."""
    yield "title", o["title"], m.GetProp("_Name")
    atoms = list(m.GetAtoms())
    yield "elements", [a["z"] for a in o["atoms"]], [a.GetAtomicNum() for a in atoms]
    yield "charges", [a["charge"] for a in o["atoms"]], [a.GetFormalCharge() for a in atoms]
    yield "isotopes", [a["isotope"] for a in o["atoms"]], [a.GetIsotope() for a in atoms]
    yield "maps", [a["map"] for a in o["atoms"]], [a.GetAtomMapNum() for a in atoms]
    kekule = Chem.Mol(m)
    if path.name == "ligs3d.sdf":
        kekule.UpdatePropertyCache(strict=False)
        Chem.Kekulize(kekule)
    yield ("bonds", [(b["begin"], b["end"], b["order"]) for b in o["bonds"]],
           [(b.GetBeginAtomIdx(), b.GetEndAtomIdx(), int(b.GetBondTypeAsDouble())) for b in kekule.GetBonds()])
    pos = m.GetConformer().GetPositions()
    far = [i for i, a in enumerate(o["atoms"]) if max(abs(a["xyz"][c] - pos[i][c]) for c in range(3)) > 1e-4]
    yield "coordinates off by more than 1e-4", far, []
    flag = m.GetIntProp("_MolFileChiralFlag") == 1 if m.HasProp("_MolFileChiralFlag") else False
    yield "chiral flag", o["chiral_flag"], flag
    yield "sd data", [tuple(p) for p in o["sd"]], [(n, m.GetProp(n)) for n in m.GetPropNames()]
    m.UpdatePropertyCache(strict=False)
    yield "total hydrogens", [a["total_h"] for a in o["atoms"]], [a.GetTotalNumHs(includeNeighbors=True) for a in atoms]
    if o["dimension"] == 2 and sanitized is not None:
        mine = {s["atom"]: s["cip"] for s in o["stereo"] if s["cip"] != "-"}
        yield "R/S", {str(k): v for k, v in mine.items()}, {str(k): v for k, v in cip_labels(sanitized).items()}


def found_differences():
    found = {}
    for path in FILES:
        mine = ours(path)
        theirs = list(Chem.SDMolSupplier(str(path), removeHs=False, sanitize=False))
        sanitized = list(Chem.SDMolSupplier(str(path), removeHs=False))
        assert len(mine) == len(theirs), path
        for i, (o, m) in enumerate(zip(mine, theirs)):
            record = "%s:%d" % (path.name, i)
            if m is None:
                found[(record, "record")] = ("read", "unreadable")
                continue
            for field, a, b in record_fields(path, o, m, sanitized[i]):
                if a != b:
                    found[(record, field)] = (json.dumps(a), json.dumps(b))
    return found


def listed_differences():
    return read_listed(DIFFERENCES, ("record", "field"), ("ours", "rdkit"))


def test_every_record_is_read():
    for path in FILES:
        ends = sum(1 for line in path.read_bytes().splitlines() if line.startswith(b"$$$$"))
        assert len(ours(path)) == ends, path


def test_records_agree_with_rdkit():
    found = found_differences()
    assert_only_listed(found, listed_differences(), width=120)
