"""Our ChemDraw CDX documents read by Open Babel, for the 2D records of rdkit-data's
pubchem.200.sdf and first_200.props.sdf.

examples/kxconvert writes the records as CDX (through the write dispatch) and reads the SD files
as JSON lines; each document is handed to `obabel -icdx ... -osdf` in its own file (Open Babel
reads one document per file), and pybel reads Open Babel's SD output back. Compared per record:
elements, formal charges, isotopes, bonds by their ends (Open Babel lists them in its own order)
with the orders of non-aromatic bonds, and the wedge and hash marks (Open Babel's SD writer draws
them anew from the stereo it perceived on reading). Every difference must be a row of cdx_peer_differences.tsv with its reason;
a row whose record is "*" stands for the field in every record, Open Babel's value (every item of
it, for a list) being the one the row gives.
An unlisted difference fails, and so does a listed one that no longer occurs.
"""
import csv
import json
import pathlib
import struct
import subprocess

from openbabel import openbabel, pybel

from example_programs import json_records, kxconvert
from peer_differences import assert_found_as_listed, read_listed

openbabel.obErrorLog.SetOutputLevel(0)
RDKIT = pathlib.Path("/usr/share/RDKit")
FILES = [RDKIT / "Projects/DbCLI/testData/pubchem.200.sdf", RDKIT / "Data/NCI/first_200.props.sdf"]
DIFFERENCES = pathlib.Path(__file__).with_name("cdx_peer_differences.tsv")
HEADER = 28


def documents(data):
    """The documents of a CDX stream as our writer lays them out: each ends at its level 0."""
    docs, at = [], 0
    while at < len(data):
        start, at, level = at, at + HEADER, 1
        while level:
            tag, = struct.unpack_from("<H", data, at)
            at += 2
            if tag == 0:
                level -= 1
            elif tag & 0x8000:
                at += 4
                level += 1
            else:
                length, = struct.unpack_from("<H", data, at)
                at += 2
                if length == 0xFFFF:
                    length, = struct.unpack_from("<I", data, at)
                    at += 4
                at += length
        docs.append(data[start:at])
    return docs


def open_babel_reading(path, tmp_path):
    ours = tmp_path / (path.stem + ".cdx")
    kxconvert(path, ours)
    names = []
    for i, doc in enumerate(documents(ours.read_bytes())):
        name = tmp_path / ("%s.%03d.cdx" % (path.stem, i))
        name.write_bytes(doc)
        names.append(str(name))
    theirs = tmp_path / (path.stem + ".obabel.sdf")
    subprocess.run(["obabel", "-icdx", *names, "-osdf", "-O", str(theirs)], capture_output=True, check=True)
    return list(pybel.readfile("sdf", str(theirs)))


AROMATIC = "order of aromatic bonds"


def mark(bond):
    """Hash 1 and wedge 2, as our bond marks number them."""
    return 1 if bond.IsHash() else 2 if bond.IsWedge() else 0


def record_fields(o, m):
    """(field, ours, Open Babel's) for one record."""
    yield "title", o["title"], m.title
    atoms = list(openbabel.OBMolAtomIter(m.OBMol))
    yield "elements", [a["z"] for a in o["atoms"]], [a.GetAtomicNum() for a in atoms]
    yield "charges", [a["charge"] for a in o["atoms"]], [a.GetFormalCharge() for a in atoms]
    yield "isotopes", [a["isotope"] for a in o["atoms"]], [a.GetIsotope() for a in atoms]
    theirs = {frozenset((b.GetBeginAtomIdx() - 1, b.GetEndAtomIdx() - 1)): b
              for b in openbabel.OBMolBondIter(m.OBMol)}
    mine = {frozenset((b["begin"], b["end"])): b for b in o["bonds"]}
    yield "bond ends", sorted(sorted(k) for k in mine), sorted(sorted(k) for k in theirs)
    if set(mine) != set(theirs):
        return
    plain = [k for k, b in mine.items() if not b["aromatic"]]
    yield "orders", [mine[k]["order"] for k in plain], [theirs[k].GetBondOrder() for k in plain]
    aromatic = [k for k, b in mine.items() if b["aromatic"]]
    if aromatic:
        yield AROMATIC, [1.5] * len(aromatic), [theirs[k].GetBondOrder() for k in aromatic]
    yield ("marks", sorted([b["begin"], b["end"], b["mark"]] for b in mine.values() if b["mark"] in (1, 2)),
           sorted([b.GetBeginAtomIdx() - 1, b.GetEndAtomIdx() - 1, mark(b)] for b in theirs.values() if mark(b)))


def found_differences(tmp_path):
    found = {}
    for path in FILES:
        mine = json_records(path)
        theirs = open_babel_reading(path, tmp_path)
        assert len(mine) == len(theirs) == 200, path
        for i, (o, m) in enumerate(zip(mine, theirs)):
            assert o["dimension"] == 2
            for field, a, b in record_fields(o, m):
                if a != b:
                    found[("%s:%d" % (path.name, i), field)] = (json.dumps(a), json.dumps(b))
    return found


def listed_differences():
    return read_listed(DIFFERENCES, ("record", "field"), ("ours", "obabel"), quoting=csv.QUOTE_NONE)


def everywhere_matches(listed, value):
    want, got = json.loads(listed), json.loads(value)
    return all(g == want for g in got) if isinstance(got, list) else got == want


def test_open_babel_reads_our_documents(tmp_path):
    found = found_differences(tmp_path)
    listed = listed_differences()
    unlisted, seen = {}, set()
    for key, value in found.items():
        field = key[1]
        if ("*", field) in listed and everywhere_matches(listed[("*", field)][1], value[1]):
            seen.add(("*", field))
        elif listed.get(key) == value:
            seen.add(key)
        else:
            unlisted[key] = value
    assert_found_as_listed(unlisted, sorted(set(listed) - seen), width=120)
