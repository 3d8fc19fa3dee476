"""MacroModel files against Open Babel on egfr.sdf: ours read back what Open Babel writes, and
Open Babel reads back what we write, to the elements, coordinates (within 1e-5), bonds with their
orders and formal charges that our SD reader gives.

examples/kxconvert writes our MacroModel file (through the write dispatch, so with MacroModel
atom types and perceived residues, which put a recognised amino acid's atoms in residue order)
and reads both files as JSON lines; Open Babel reads with pybel. Atoms of Open Babel's reading of
our file are matched to the SD atoms by their coordinates. Every difference must be explained by
one of the DIFFERENCES below, and each of those must still occur.
"""
import json
import pathlib
import subprocess

from openbabel import openbabel, pybel

from example_programs import example_program

openbabel.obErrorLog.SetOutputLevel(0)
EGFR = pathlib.Path("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf")

# (direction, field) -> reason; each explains a difference only where its test holds.
DIFFERENCES = {
    ("ours of Open Babel's", "title"):
        "Open Babel writes the energy after the title on the header line",
    ("ours of Open Babel's", "nitro N charge"):
        "Open Babel types a nitro N+ 25, the neutral conjugated nitrogen",
    ("ours of Open Babel's", "terminal O charge"):
        "Open Babel types the terminal oxygens of carboxylates and the O- of nitro groups 20, "
        "which the format's table makes an oxonium (+1)",
    ("Open Babel's of ours", "charge"):
        "Open Babel's reader sets no formal charges from the atom types (our 18, 31, 32-37)",
    ("Open Babel's of ours", "element"):
        "Open Babel's reader does not know type 31 (a charged conjugated N, as in nitro groups) "
        "and takes the number for an atomic number",
}


def kxconvert(*args):
    program = example_program("kxconvert")
    return subprocess.run([str(program), *map(str, args)], capture_output=True, check=True).stdout


def ours(path):
    return [json.loads(line) for line in kxconvert(path).decode("utf-8", "replace").splitlines()]


def bond_set(bonds, index=lambda i: i):
    return sorted((min(index(b[0]), index(b[1])), max(index(b[0]), index(b[1])), b[2]) for b in bonds)


def json_bonds(record):
    return [(b["begin"], b["end"], b["order"]) for b in record["bonds"]]


def explain(found, seen, direction, field, ok, explained=True):
    """A difference counts for its listed reason when explained holds; any other is unexplained."""
    if ok:
        return
    key = (direction, field)
    if key in DIFFERENCES and explained:
        seen.add(key)
    else:
        found.append(key)


def is_nitro_nitrogen(record, i):
    atom = record["atoms"][i]
    oxygens = [b for b in record["bonds"] if i in (b["begin"], b["end"])
               and record["atoms"][b["end"] if b["begin"] == i else b["begin"]]["z"] == 8]
    return atom["z"] == 7 and atom["charge"] == 1 and len(oxygens) == 2


def is_terminal_oxygen(record, i):
    return record["atoms"][i]["z"] == 8 and sum(i in (b["begin"], b["end"]) for b in record["bonds"]) == 1


def test_ours_reads_open_babels_file(tmp_path):
    theirs = tmp_path / "obabel.mmod"
    subprocess.run(["obabel", str(EGFR), "-O", str(theirs)], capture_output=True, check=True)
    sd, got = ours(EGFR), ours(theirs)
    assert len(got) == len(sd) == 365
    unexplained, seen = [], set()
    direction = "ours of Open Babel's"
    for ref, rec in zip(sd, got):
        explain(unexplained, seen, direction, "title", rec["title"] == ref["title"],
                rec["title"].split()[0] == ref["title"] and " E = " in rec["title"])
        assert [a["z"] for a in rec["atoms"]] == [a["z"] for a in ref["atoms"]], ref["title"]
        for i, (a, b) in enumerate(zip(ref["atoms"], rec["atoms"])):
            assert max(abs(p - q) for p, q in zip(a["xyz"], b["xyz"])) <= 1e-5, (ref["title"], i)
            if is_nitro_nitrogen(ref, i):
                explain(unexplained, seen, direction, "nitro N charge", a["charge"] == b["charge"], b["charge"] == 0)
            elif is_terminal_oxygen(ref, i):
                explain(unexplained, seen, direction, "terminal O charge", a["charge"] == b["charge"], b["charge"] == 1)
            else:
                explain(unexplained, seen, direction, "charge", a["charge"] == b["charge"])
        assert bond_set(json_bonds(rec)) == bond_set(json_bonds(ref)), ref["title"]
    assert not unexplained, sorted(set(unexplained))
    assert seen == {k for k in DIFFERENCES if k[0] == direction}


def test_open_babel_reads_ours(tmp_path):
    mine = tmp_path / "ours.mmod"
    kxconvert(EGFR, mine)
    sd = ours(EGFR)
    mols = list(pybel.readfile("mmod", str(mine)))
    assert len(mols) == len(sd)
    unexplained, seen = [], set()
    direction = "Open Babel's of ours"
    reordered = 0
    for ref, m in zip(sd, mols):
        assert m.title == ref["title"]
        where = {tuple(round(c, 4) for c in a["xyz"]): i for i, a in enumerate(ref["atoms"])}
        index = [where[tuple(round(c, 4) for c in a.coords)] for a in m.atoms]
        assert sorted(index) == list(range(len(ref["atoms"]))), ref["title"]
        reordered += index != sorted(index)
        for a in openbabel.OBMolAtomIter(m.OBMol):
            r = ref["atoms"][index[a.GetIdx() - 1]]
            xyz = (a.GetX(), a.GetY(), a.GetZ())
            assert max(abs(p - q) for p, q in zip(xyz, r["xyz"])) <= 1e-5, ref["title"]
            explain(unexplained, seen, direction, "element", a.GetAtomicNum() == r["z"],
                    a.GetAtomicNum() == 31 and a.GetType() == "31")
            explain(unexplained, seen, direction, "charge", a.GetFormalCharge() == r["charge"],
                    a.GetFormalCharge() == 0)
        bonds = [(b.GetBeginAtomIdx() - 1, b.GetEndAtomIdx() - 1, b.GetBondOrder())
                 for b in openbabel.OBMolBondIter(m.OBMol)]
        assert bond_set(bonds, lambda i: index[i]) == bond_set(json_bonds(ref)), ref["title"]
    assert reordered > 0  # residue perception put some amino acid in residue order
    assert not unexplained, sorted(set(unexplained))
    assert seen == {k for k in DIFFERENCES if k[0] == direction}
