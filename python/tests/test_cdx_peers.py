"""Our ChemDraw CDX documents read by Open Babel, for the 2D records of rdkit-data's
pubchem.200.sdf and first_200.props.sdf.

examples/kxconvert writes the records as CDX (through the write dispatch) and reads the SD files
as JSON lines; each document is handed to `obabel -icdx ... -osdf` in its own file (Open Babel
reads one document per file), and RDKit reads Open Babel's SD output unsanitised. Compared per
record: elements, formal charges, isotopes, bond ends, the orders of non-aromatic bonds, and the
wedge and hash marks. Every difference must be a row of cdx_peer_differences.tsv with its reason;
a row whose record is "*" stands for the field in every record, Open Babel's value (every item of
it, for a list) being the one the row gives.
An unlisted difference fails, and so does a listed one that no longer occurs.
"""
import csv
import io
import json
import pathlib
import struct
import subprocess

from rdkit import Chem, RDLogger

from example_programs import json_records, kxconvert

RDLogger.DisableLog("rdApp.*")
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
    sdf = subprocess.run(["obabel", "-icdx", *names, "-osdf"], capture_output=True, check=True).stdout
    return list(Chem.ForwardSDMolSupplier(io.BytesIO(sdf), sanitize=False, removeHs=False))


# Hash 1 and wedge 2, as our bond marks number them; other marks are not drawn as either.
MARKS = {Chem.BondDir.BEGINDASH: 1, Chem.BondDir.BEGINWEDGE: 2}
AROMATIC = "order of aromatic bonds"


def record_fields(o, m):
    """(field, ours, Open Babel's) for one record."""
    yield "title", o["title"], m.GetProp("_Name")
    atoms = list(m.GetAtoms())
    yield "elements", [a["z"] for a in o["atoms"]], [a.GetAtomicNum() for a in atoms]
    yield "charges", [a["charge"] for a in o["atoms"]], [a.GetFormalCharge() for a in atoms]
    yield "isotopes", [a["isotope"] for a in o["atoms"]], [a.GetIsotope() for a in atoms]
    bonds = list(m.GetBonds())
    yield "bond ends", [(b["begin"], b["end"]) for b in o["bonds"]], \
        [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in bonds]
    if len(bonds) != len(o["bonds"]):
        return
    plain = [i for i, b in enumerate(o["bonds"]) if not b["aromatic"]]
    yield "orders", [o["bonds"][i]["order"] for i in plain], [int(bonds[i].GetBondTypeAsDouble()) for i in plain]
    aromatic = [i for i, b in enumerate(o["bonds"]) if b["aromatic"]]
    if aromatic:
        yield AROMATIC, [1.5] * len(aromatic), [bonds[i].GetBondTypeAsDouble() for i in aromatic]
    yield "marks", [b["mark"] if b["mark"] in (1, 2) else 0 for b in o["bonds"]], \
        [MARKS.get(b.GetBondDir(), 0) for b in bonds]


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
    with DIFFERENCES.open() as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    for row in rows:
        assert row["reason"].strip(), row
    return {(r["record"], r["field"]): (r["ours"], r["obabel"]) for r in rows}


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
    vanished = sorted(set(listed) - seen)
    table = "\n".join("%s\t%s\t%s\t%s" % (k[0], k[1], v[0][:120], v[1][:120]) for k, v in sorted(unlisted.items()))
    assert not unlisted, "differences without a reason:\n" + table
    assert not vanished, "listed differences that no longer occur: %s" % vanished
