"""Molecule JSON documents (format 23) against RDKit on real SD files.

examples/kxconvert writes every record of each file to a .json file through the write dispatch,
one document per line (JSON Lines): each line must parse alone with Python's json module.
RDKit's SDMolSupplier (hydrogens kept, unsanitised) reads the same records. Compared per record:
the title, elements (atomic number 6 where a document leaves "atno" out, or the "atomdefaults"
value), formal charges (likewise), bond ends by atom position, and coordinates within 1e-5.
Every difference must be a row of json_peer_differences.tsv with its reason; an unlisted
difference fails, and so does a listed one that no longer occurs.
"""
import json
import pathlib
import subprocess

from rdkit import Chem, RDLogger

from example_programs import example_program
from peer_differences import assert_only_listed, read_listed

RDLogger.DisableLog("rdApp.*")
RDKIT = pathlib.Path("/usr/share/RDKit")
FILES = [
    RDKIT / "Contrib/PBF/testData/egfr.sdf",   # 3D with hydrogens
    RDKIT / "Data/NCI/first_200.props.sdf",    # 2D, SD data on every record
]
DIFFERENCES = pathlib.Path(__file__).with_name("json_peer_differences.tsv")


def documents(text):
    assert text.endswith("\n")
    return [json.loads(line) for line in text.split("\n")[:-1]]


def ours(path, tmp_path):
    target = tmp_path / (path.stem + ".json")
    subprocess.run([str(example_program("kxconvert")), str(path), str(target)], capture_output=True, check=True)
    return documents(target.read_text())


def record_fields(doc, m):
    """(field, ours, RDKit's) for one record."""
    yield "title", doc.get("title", ""), m.GetProp("_Name")
    defaults = doc.get("atomdefaults", {})
    atoms = doc.get("atoms", [])
    yield ("elements", [a.get("atno", defaults.get("atno", 6)) for a in atoms],
           [a.GetAtomicNum() for a in m.GetAtoms()])
    yield ("charges", [a.get("formalcharge", defaults.get("formalcharge", 0)) for a in atoms],
           [a.GetFormalCharge() for a in m.GetAtoms()])
    yield ("bonds", [tuple(b["atoms"]) for b in doc.get("bonds", [])],
           [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in m.GetBonds()])
    confs = doc.get("conformers", [])
    coords = confs[0].get("coords", []) if confs else []
    pos = m.GetConformer().GetPositions()
    close = len(coords) == len(pos) and all(
        abs(c - p) <= 1e-5 for row, ref in zip(coords, pos) for c, p in zip(row + [0.0] * (3 - len(row)), ref))
    yield "coordinates", "within 1e-5" if close else "differ", "within 1e-5"


def test_documents_agree_with_rdkit(tmp_path):
    listed = read_listed(DIFFERENCES, ("record", "field"), ("ours", "rdkit"))
    found = {}
    for path in FILES:
        docs = ours(path, tmp_path)
        mols = list(Chem.SDMolSupplier(str(path), removeHs=False, sanitize=False))
        assert len(docs) == len(mols), path
        assert all(d["type"] == "mol" and d["version"] == "0.91" for d in docs)
        for i, (doc, m) in enumerate(zip(docs, mols)):
            assert m is not None, (path, i)
            for field, a, b in record_fields(doc, m):
                if a != b:
                    found[("%s:%d" % (path.name, i + 1), field)] = (json.dumps(a)[:60], json.dumps(b)[:60])
    assert_only_listed(found, listed, width=60)
