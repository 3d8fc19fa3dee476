"""2D layouts of real SMILES sets through examples/kxlayout2d.

Every molecule of rdkit-data's WEHI set and the first 5,000 NCI structures gets finite
coordinates and dimension 2 from the stereo layout, the drawing passes both stereo depiction
checks, and the cis/trans value perceived from the drawing is the stored one for every acyclic
bond that has one; so for the molecules of egfr, cdk2 and bzr after their stereo is perceived
from their 3D coordinates (through examples/kxstereo). Large molecules lay out too: a 100,000-atom chain and a PAMAM-like dendrimer
of 20,457 atoms, whose branches pile up in the plane and keep the overlap search busy.

Both SMILES sets written by examples/kxconvert as SD and CDX keep a drawing for every molecule
and read back as their source: RDKit reads our SD records to the canonical isomeric SMILES it
gives the source, our CDX reader gives back our canonical SMILES of the source, and Open Babel
reads our CDX documents to the source's heavy-atom graph.
"""
import csv
import math
import pathlib
import subprocess

import pytest
from rdkit import Chem, RDLogger

from example_programs import example_program
from test_cdx_peers import documents
from test_stereo_peers import FILES, read

RDLogger.DisableLog("rdApp.*")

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


# Differences that do not come from the drawing, each with its reason.
KNOWN = {
    ("4844", "rdkit"): "our SD writer gives the hexafluorophosphate's neutral phosphorus of six bonds no valence "
                       "field; RDKit's smallest allowed valence above six is seven, so it adds a hydrogen",
}


def canonical(mol):
    """RDKit's canonical isomeric SMILES, taken again from its own SMILES: the canonical text of a
    molecule RDKit read from an SD record can differ from that of the same molecule read from
    SMILES (WEHI-0014602, WEHI-0031588, WEHI-0078762)."""
    return Chem.MolToSmiles(Chem.MolFromSmiles(Chem.MolToSmiles(mol)))


def skeleton(mol):
    """Canonical SMILES of the heavy-atom graph: elements and bonds, every bond single, no charges,
    hydrogens or radicals."""
    m = Chem.RWMol(Chem.RemoveHs(mol, sanitize=False))
    Chem.RemoveStereochemistry(m)
    for a in m.GetAtoms():
        a.SetFormalCharge(0)
        a.SetNumRadicalElectrons(0)
        a.SetNoImplicit(True)
        a.SetNumExplicitHs(0)
        a.SetIsAromatic(False)
    for b in m.GetBonds():
        b.SetBondType(Chem.BondType.SINGLE)
        b.SetIsAromatic(False)
    return Chem.MolToSmiles(m)


@pytest.fixture(scope="module")
def written(tmp_path_factory):
    """Both SMILES sets written by kxconvert as SD (default flavour) and as CDX, and our own
    canonical SMILES of the source, with the messages of the writes."""
    tmp = tmp_path_factory.mktemp("layout2d")
    out = {}
    for name, lines in (("wehi", wehi_lines), ("nci", nci_lines)):
        source = tmp / (name + ".smi")
        source.write_text("\n".join(lines()) + "\n")
        files = {kind: tmp / ("%s.%s" % (name, kind)) for kind in ("sdf", "cdx")}
        messages = ""
        for target in (*files.values(), tmp / (name + ".kx.smi")):
            run = subprocess.run([str(example_program("kxconvert")), str(source), str(target)], capture_output=True,
                                 text=True, check=True)
            messages += run.stderr
        back = tmp / (name + ".cdx.smi")
        subprocess.run([str(example_program("kxconvert")), str(files["cdx"]), str(back)], capture_output=True,
                       check=True)
        out[name] = (source, files, messages, tmp / (name + ".kx.smi"), back)
    return out


def first_words(path):
    return [line.split()[0] if line.strip() else "" for line in path.read_text().splitlines()]


@pytest.mark.parametrize("name", ["wehi", "nci"])
def test_written_drawings_read_back_as_the_source(name, written, tmp_path):
    source, files, messages, ours_source, ours_back = written[name]
    assert "no 2D layout" not in messages
    sources = first_words(source)
    # RDKit reads our SD records to the canonical isomeric SMILES it gives the source, and every
    # record of more than one atom carries a drawing.
    read = {}
    for m in Chem.SDMolSupplier(str(files["sdf"]), sanitize=False):
        assert m is not None
        read[m.GetProp("_Name")] = m
    titles = [line.split()[1] for line in source.read_text().splitlines()]
    rows = []
    for title, smiles in zip(titles, sources):
        expected = Chem.MolFromSmiles(smiles)
        if title not in read:
            continue
        m = read[title]
        try:
            Chem.SanitizeMol(m)
        except ValueError:
            m = None
        if (m is None) != (expected is None):  # RDKit refuses both or neither
            rows.append((title, "rdkit reads one", smiles, m is not None))
            continue
        if expected is None:
            continue
        if canonical(m) != Chem.MolToSmiles(expected):
            rows.append((title, "rdkit", smiles, Chem.MolToSmiles(m)))
        xy = m.GetConformer().GetPositions()[:, :2]
        if m.GetNumAtoms() > 1 and not xy.any():
            rows.append((title, "no drawing", smiles, ""))
    # Our CDX reader gives back our canonical SMILES of the source.
    for title, a, b in zip(titles, first_words(ours_source), first_words(ours_back)):
        if a != b:
            rows.append((title, "our cdx reader", a, b))
    # Open Babel reads each of our CDX documents (one per file) to the source's heavy-atom graph;
    # its CDX reader keeps neither our hydrogen counts nor the aromatic orders as we mean them,
    # so only the graph is compared.
    docs = documents(files["cdx"].read_bytes())
    assert len(docs) == len(read)
    names = []
    for i, doc in enumerate(docs):
        path = tmp_path / ("%05d.cdx" % i)
        path.write_bytes(doc)
        names.append(str(path))
    theirs = subprocess.run(["obabel", "-icdx", *names, "-osmi"], capture_output=True, text=True,
                            check=True).stdout.splitlines()
    assert len(theirs) == len(docs)
    read_titles = [t for t, s in zip(titles, sources) if t in read]
    params = Chem.SmilesParserParams()
    params.sanitize = False
    for title, smiles, line in zip(read_titles, [s for t, s in zip(titles, sources) if t in read], theirs):
        expected, got = Chem.MolFromSmiles(smiles), Chem.MolFromSmiles(line.split("\t")[0], params)
        if expected is not None and (got is None or skeleton(got) != skeleton(expected)):
            rows.append((title, "obabel", smiles, line))
    found = {(title, reader) for title, reader, _, _ in rows}
    listed = {key for key in KNOWN if key[0] in titles}
    assert found - listed == set(), [r for r in rows if (r[0], r[1]) not in listed][:20]
    assert listed - found == set()  # a listed difference that went away must leave the list
