"""MDL SD writing against RDKit and Open Babel on real SD files, and enhanced stereo in V3000.

examples/kxconvert writes every record of each SD file of test_mdl_peers as V2000 (output flavour
0x4917: no time stamp, parities perceived, wedges drawn where needed, charge, isotope and R-group
lines) and as V3000 (0x491F). Checked:
- writing what we wrote gives the same bytes again;
- RDKit's SDMolSupplier and Open Babel read our records to the atoms (elements, charges,
  isotopes), bonds (ends and Kekulé orders) and SD data items they read from the source;
- RDKit's canonical isomeric SMILES of our record equals its SMILES of the source;
- V3000 blocks that RDKit writes from CXSMILES with "a:", "o<n>:" and "&<n>:" groups read to
  the same stereo groups, and RDKit reads our V3000 output of them to the same groups.
Every difference must be a row of mdl_write_peer_differences.tsv with its reason; an unlisted
difference fails, and so does a listed one that no longer occurs.
"""
import json
import pathlib
import subprocess

import pytest
from openbabel import pybel
from rdkit import Chem, RDLogger

from test_mdl_peers import FILES
from example_programs import example_program
from peer_differences import assert_only_listed, read_listed

RDLogger.DisableLog("rdApp.*")
pybel.ob.obErrorLog.SetOutputLevel(0)
DIFFERENCES = pathlib.Path(__file__).with_name("mdl_write_peer_differences.tsv")
FLAVORS = {"V2000": 0x4917, "V3000": 0x491F}
CXSMILES = [
    "C[C@H](F)[C@@H](Cl)[C@H](O)C |a:1,o1:3,&1:5|",
    "C[C@H](F)C[C@@H](Cl)C[C@H](N)C(=O)O |o1:1,o2:4,&1:7|",
    "C[C@H](F)[C@H](Cl)C |&1:1,3|",
    "C[C@H](F)[C@H](Cl)C |o1:1,3|",
    "O[C@H]1C[C@@H](N)C[C@H](Cl)C1 |a:1,&1:4,&2:7|",
    "N[C@@H](C)C(=O)N[C@@H](CC(C)C)C(=O)O |&1:1,o1:6|",
]


def program():
    return example_program("kxconvert")


def convert(source, target, flavor, in_flavor=None):
    options = ["--in-flavor", hex(in_flavor)] if in_flavor is not None else []
    subprocess.run([str(program()), *options, "--out-flavor", hex(flavor), str(source), str(target)], check=True,
                   capture_output=True)


def read_json(path, in_flavor):
    out = subprocess.run([str(program()), "--in-flavor", hex(in_flavor), str(path)], capture_output=True,
                         check=True).stdout
    return [json.loads(line) for line in out.decode("utf-8", "replace").splitlines()]


@pytest.fixture(scope="module")
def written(tmp_path_factory):
    """(source, {kind: our file}) for every SD file."""
    out = []
    for path in FILES:
        files = {}
        for kind, flavor in FLAVORS.items():
            target = tmp_path_factory.mktemp(kind) / path.name
            convert(path, target, flavor)
            files[kind] = target
        out.append((path, files))
    return out


def test_writing_what_we_wrote_is_identical(written, tmp_path):
    for path, files in written:
        for kind, ours in files.items():
            again = tmp_path / ("%s.%s.sdf" % (path.stem, kind))
            convert(ours, again, FLAVORS[kind])
            assert ours.read_bytes() == again.read_bytes(), (path, kind)
            assert ours.read_bytes().count(b"$$$$") == path.read_bytes().count(b"\n$$$$"), (path, kind)


def rdkit_fields(m, aromatic_source):
    kekule = Chem.Mol(m)
    if aromatic_source:
        kekule.UpdatePropertyCache(strict=False)
        Chem.Kekulize(kekule)
    atoms = list(m.GetAtoms())
    yield "elements", [a.GetAtomicNum() for a in atoms]
    yield "charges", [a.GetFormalCharge() for a in atoms]
    yield "isotopes", [a.GetIsotope() for a in atoms]
    yield "bonds", sorted((min(b.GetBeginAtomIdx(), b.GetEndAtomIdx()), max(b.GetBeginAtomIdx(), b.GetEndAtomIdx()),
                           int(b.GetBondTypeAsDouble())) for b in kekule.GetBonds())
    yield "sd data", [(n, m.GetProp(n)) for n in m.GetPropNames()]


def openbabel_fields(m):
    ob = m.OBMol
    atoms = [ob.GetAtom(i + 1) for i in range(ob.NumAtoms())]
    yield "elements", [a.GetAtomicNum() for a in atoms]
    yield "charges", [a.GetFormalCharge() for a in atoms]
    yield "isotopes", [a.GetIsotope() for a in atoms]
    bonds = [ob.GetBond(i) for i in range(ob.NumBonds())]
    yield "bonds", sorted((min(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) - 1, max(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) - 1,
                           b.GetBondOrder()) for b in bonds)
    yield "sd data", sorted((k, v) for k, v in m.data.items() if k not in ("MOL Chiral Flag", "OpenBabel Symmetry Classes"))


def found_differences(written):
    found = {}
    for path, files in written:
        source_rd = list(Chem.SDMolSupplier(str(path), removeHs=False, sanitize=False))
        source_sane = list(Chem.SDMolSupplier(str(path), removeHs=False))
        source_ob = list(pybel.readfile("sdf", str(path)))
        for kind, ours in files.items():
            ours_rd = list(Chem.SDMolSupplier(str(ours), removeHs=False, sanitize=False))
            ours_sane = list(Chem.SDMolSupplier(str(ours), removeHs=False))
            ours_ob = list(pybel.readfile("sdf", str(ours)))
            assert len(ours_rd) == len(source_rd) and len(ours_ob) == len(source_ob), (path, kind)
            for i, (a, b) in enumerate(zip(source_rd, ours_rd)):
                record = "%s:%d" % (path.name, i)
                if a is None or b is None:
                    if (a is None) != (b is None):
                        found[(record, kind, "rdkit read")] = (str(a is not None), str(b is not None))
                    continue
                theirs = dict(rdkit_fields(a, path.name == "ligs3d.sdf"))
                for field, value in rdkit_fields(b, False):
                    if value != theirs[field]:
                        found[(record, kind, "rdkit " + field)] = (json.dumps(theirs[field]), json.dumps(value))
                sa, sb = source_sane[i], ours_sane[i]
                smiles = (Chem.MolToSmiles(sa) if sa else "-", Chem.MolToSmiles(sb) if sb else "-")
                if smiles[0] != smiles[1]:
                    found[(record, kind, "rdkit smiles")] = smiles
            for i, (a, b) in enumerate(zip(source_ob, ours_ob)):
                record = "%s:%d" % (path.name, i)
                theirs = dict(openbabel_fields(a))
                for field, value in openbabel_fields(b):
                    if value != theirs[field]:
                        found[(record, kind, "openbabel " + field)] = (json.dumps(theirs[field]), json.dumps(value))
    return found


def listed_differences():
    return read_listed(DIFFERENCES, ("record", "kind", "field"), ("source", "ours"))


def test_peers_read_our_records_as_the_source(written):
    found = found_differences(written)
    assert_only_listed(found, listed_differences(), width=150)


GROUP_TYPES = {Chem.StereoGroupType.STEREO_ABSOLUTE: "abs", Chem.StereoGroupType.STEREO_OR: "or",
               Chem.StereoGroupType.STEREO_AND: "and"}


def rdkit_groups(m):
    return sorted((GROUP_TYPES[g.GetGroupType()], sorted(a.GetIdx() for a in g.GetAtoms())) for g in m.GetStereoGroups())


# Stereocentres outside every collection are read into one more group unless input flavour 0x2
# says not to, and written as one more collection unless output flavour 0x400 says not to: RDKit
# keeps them ungrouped (its V3000 block of the fifth text leaves two drawn centres out).
NO_IMPLICIT_GROUP_IN, NO_IMPLICIT_GROUP_OUT = 0x4002, 0x400


def test_enhanced_stereo_round_trips_with_rdkit(tmp_path):
    source = tmp_path / "groups.sdf"
    mols = [Chem.MolFromSmiles(s) for s in CXSMILES]
    with source.open("w") as f:
        for i, m in enumerate(mols):
            f.write("group%d\n" % i + Chem.MolToMolBlock(m, forceV3000=True).split("\n", 1)[1] + "$$$$\n")
    ours = read_json(source, NO_IMPLICIT_GROUP_IN)
    assert [sorted((g["type"], sorted(g["atoms"])) for g in o["groups"]) for o in ours] == [rdkit_groups(m) for m in mols]
    implicit = read_json(source, 0x4000)[4]["groups"]
    assert sorted((g["type"], sorted(g["atoms"])) for g in implicit) == [("abs", [1]), ("and", [3, 6])]
    written_file = tmp_path / "ours.sdf"
    convert(source, written_file, FLAVORS["V3000"] | NO_IMPLICIT_GROUP_OUT, NO_IMPLICIT_GROUP_IN)
    back = list(Chem.SDMolSupplier(str(written_file)))
    assert [rdkit_groups(m) for m in back] == [rdkit_groups(m) for m in mols]
    for m in back:
        m.RemoveAllConformers()
    assert [Chem.MolToCXSmiles(m) for m in back] == [Chem.MolToCXSmiles(m) for m in mols]
