"""SMILES of five sets shipped with rdkit-data read by the SMILES format, against RDKit.

About 18,000 texts: the PAINS test set of WEHI (10,000), the first 5,000 NCI structures, a
ChEMBL Free-Wilson series, the fraggle actives, and the PubChem examples of the NIBR substructure
filters (2,183, with many "@" and "/" marks). Our reading comes from examples/kxnotation, which
reads each line as the SMILES format does (the small-ring cis/trans clearing included).

Compared per text, on the atoms other than hydrogen taken in written order on both sides:
element, formal charge, isotope and total hydrogen count, and the bonds between them, against
RDKit's sanitized reading; aromatic flags as written and tetrahedral centres against its reading
without sanitization; cis/trans double bonds against the stereo bonds its sanitization keeps;
aromatic atoms after our aromaticity model 2 against RDKit's aromaticity. Stereo is compared in a
form free of neighbour order: a centre's handedness for its neighbours in ascending order, and a
double bond's cis or trans for the lowest-numbered heavy neighbour of each end. Where RDKit refuses
a text, Open Babel judges it.

Every difference is listed in smiles_peer_differences.tsv with its reason; an unlisted difference
fails the test, and so does a listed one that went away.
"""

import collections
import pathlib
import subprocess

import pytest
from openbabel import openbabel
from rdkit import Chem, RDLogger

from rdkit_smiles_sets import read_smiles_sets
from example_programs import example_program

RDLogger.DisableLog("rdApp.*")
openbabel.obErrorLog.SetOutputLevel(0)

HERE = pathlib.Path(__file__).parent
KNOWN = HERE / "smiles_peer_differences.tsv"
CW, CCW = Chem.ChiralType.CHI_TETRAHEDRAL_CW, Chem.ChiralType.CHI_TETRAHEDRAL_CCW
STEREO_GROUP_FIELDS = ",ao&:0123456789r"


class Reading:
    """One molecule as kxnotation wrote it."""

    def __init__(self, parsed):
        self.parsed = parsed
        self.atoms, self.bonds, self.tetra, self.cistrans, self.groups = [], [], [], [], []
        self.title = ""


def run_kxnotation(lines, *options):
    program = example_program("kxnotation")
    assert program.exists(), "%s is built with the Python package by scripts/test.sh" % program
    done = subprocess.run([str(program), *options], input="".join(l + "\n" for l in lines),
                          capture_output=True, text=True, check=True)
    readings = []
    for line in done.stdout.split("\n"):
        kind, _, rest = line.partition(" ")
        if kind == "atom":
            readings[-1].atoms.append(tuple(map(int, rest.split())))
        elif kind == "bond":
            readings[-1].bonds.append(tuple(map(int, rest.split())))
        elif kind == "mol":
            readings.append(Reading(rest.split()[1] == "1"))
        elif kind == "title":
            readings[-1].title = rest
        elif kind == "tetra":
            readings[-1].tetra.append(tuple(map(int, rest.split())))
        elif kind == "cistrans":
            readings[-1].cistrans.append(tuple(map(int, rest.split())))
        elif kind == "group":
            readings[-1].groups.append((rest.split()[0], [int(x) for x in rest.split()[1:]]))
    assert len(readings) == len(lines)
    return readings


def odd_permutation(a, b):
    pos = [a.index(x) for x in b]
    return sum(pos[i] > pos[j] for i in range(len(pos)) for j in range(i + 1, len(pos))) % 2 == 1


def centre_text(left, nbrs):
    """'@' or '@@' for the neighbours in ascending order (hydrogens, by isotope, first)."""
    order = sorted(nbrs, key=lambda k: (isinstance(k, int), k))
    return "@" if left != odd_permutation(nbrs, order) else "@@"


def double_bond_key(bgn, end, ref_bgn, ref_end, cis, substituents):
    """(low end, high end) -> 'cis' or 'trans' for the lowest heavy neighbour of each end."""
    for atom, ref in ((bgn, ref_bgn), (end, ref_end)):
        heavy = [x for x in substituents[atom] if isinstance(x, int)]
        if not heavy:
            return None
        if ref != min(heavy):
            cis = not cis  # the other of the end's two substituents
    return "%d-%d" % tuple(sorted((bgn, end))), "cis" if cis else "trans"


class Ours:
    """Our reading in heavy-atom ordinals; hydrogens are 'H' and their isotope."""

    def __init__(self, r):
        self.heavy = [a for a in r.atoms if a[1] != 1]
        self.ordinal = {a[0]: k for k, a in enumerate(self.heavy)}
        isotope = {a[0]: a[3] for a in r.atoms}
        self.key = lambda idx: self.ordinal.get(idx, "H%d" % isotope[idx])
        self.bonds = {tuple(sorted((self.ordinal[b[0]], self.ordinal[b[1]]))) for b in r.bonds
                      if b[0] in self.ordinal and b[1] in self.ordinal}
        self.centres = {self.key(t[0]): centre_text(t[1] == 3, [self.key(x) for x in t[2:]])
                        for t in r.tetra}
        self.double_bonds = {}
        if not r.cistrans:
            return
        subs = collections.defaultdict(list)
        for b in r.bonds:
            subs[self.key(b[0])].append(self.key(b[1]))
            subs[self.key(b[1])].append(self.key(b[0]))
        for bgn, end, ra, rb, value in r.cistrans:
            b, e = self.key(bgn), self.key(end)
            ends = {b: [x for x in subs[b] if x != e], e: [x for x in subs[e] if x != b]}
            key = double_bond_key(b, e, self.key(ra), self.key(rb), value == 3, ends)
            if key:
                self.double_bonds[key[0]] = key[1]


def heavy_atoms(mol):
    atoms = [a for a in mol.GetAtoms() if a.GetAtomicNum() != 1]
    return atoms, {a.GetIdx(): k for k, a in enumerate(atoms)}


def rdkit_centres(smiles):
    raw = Chem.MolFromSmiles(smiles, sanitize=False)
    atoms, ordinal = heavy_atoms(raw)
    key = lambda a: ordinal.get(a.GetIdx(), "H%d" % a.GetIsotope())
    centres = {}
    for a in atoms:
        if a.GetChiralTag() not in (CW, CCW):
            continue
        # RDKit's tag refers to the bond order with bracket hydrogens last.
        nbrs = [key(b.GetOtherAtom(a)) for b in a.GetBonds()] + ["H0"] * a.GetNumExplicitHs()
        if len(nbrs) in (3, 4):  # like ours, no centre of another degree
            centres[ordinal[a.GetIdx()]] = centre_text(a.GetChiralTag() == CCW, nbrs)
    return centres, [int(a.GetIsAromatic()) for a in atoms]


def rdkit_double_bonds(mol):
    directed = Chem.Mol(mol)
    Chem.SetBondStereoFromDirections(directed)
    _, ordinal = heavy_atoms(directed)
    out = {}
    for bond in directed.GetBonds():
        if mol.GetBondWithIdx(bond.GetIdx()).GetStereo() == Chem.BondStereo.STEREONONE:
            continue  # sanitization found the bond no stereo bond
        b, e = bond.GetBeginAtom(), bond.GetEndAtom()
        ends = {}
        for atom in (b, e):
            ends[ordinal[atom.GetIdx()]] = [ordinal.get(n.GetIdx(), "H%d" % n.GetIsotope())
                                            for n in atom.GetNeighbors() if n.GetIdx() not in
                                            (b.GetIdx(), e.GetIdx())] + ["H0"] * atom.GetTotalNumHs()
        low, high = sorted((ordinal[b.GetIdx()], ordinal[e.GetIdx()]))
        if bond.GetStereo() not in (Chem.BondStereo.STEREOCIS, Chem.BondStereo.STEREOTRANS):
            out["%d-%d" % (low, high)] = str(bond.GetStereo())  # no marks to place it by
            continue
        ra, rb = (ordinal.get(i, "H") for i in bond.GetStereoAtoms())
        key = double_bond_key(ordinal[b.GetIdx()], ordinal[e.GetIdx()], ra, rb,
                              bond.GetStereo() == Chem.BondStereo.STEREOCIS, ends)
        if key:
            out[key[0]] = key[1]
    return out


def per_atom(field, ours, theirs):
    if ours == theirs:
        return []
    """A difference row over atoms: 'k:value' lists of the atoms that differ."""
    keys = sorted(k for k in set(ours) | set(theirs) if ours.get(k) != theirs.get(k))
    if not keys:
        return []
    show = lambda d: " ".join("%s:%s" % (k, d.get(k, "-")) for k in keys)
    return [(field, show(ours), show(theirs))]


def compare(smiles, mol, reading):
    """The difference rows (field, ours, RDKit's) of one text; None when RDKit refuses it."""
    if mol is None:
        return None
    if not reading.parsed:
        return [("parse", "failed", "parsed")]
    ours = Ours(reading)
    atoms, ordinal = heavy_atoms(mol)
    if len(atoms) != len(ours.heavy):
        return [("atoms", str(len(ours.heavy)), str(len(atoms)))]
    rows = []
    fields = (("element", 1, lambda a: a.GetAtomicNum()), ("charge", 2, lambda a: a.GetFormalCharge()),
              ("isotope", 3, lambda a: a.GetIsotope()),
              ("hydrogens", 5, lambda a: a.GetTotalNumHs(includeNeighbors=True)),
              ("aromatic model 2", 7, lambda a: int(a.GetIsAromatic())))
    for field, column, value in fields:
        rows += per_atom(field, dict(enumerate(a[column] for a in ours.heavy)), dict(enumerate(map(value, atoms))))
    theirs = {tuple(sorted((ordinal[b.GetBeginAtomIdx()], ordinal[b.GetEndAtomIdx()])))
              for b in mol.GetBonds() if b.GetBeginAtomIdx() in ordinal and b.GetEndAtomIdx() in ordinal}
    if theirs != ours.bonds:
        rows.append(("bonds", " ".join("%d-%d" % b for b in sorted(ours.bonds - theirs)),
                     " ".join("%d-%d" % b for b in sorted(theirs - ours.bonds))))
    if "@" in smiles:
        centres, written = rdkit_centres(smiles)
    elif any(c.islower() for c in smiles):
        centres, written = {}, [int(a.GetIsAromatic()) for a in heavy_atoms(Chem.MolFromSmiles(smiles, sanitize=False))[0]]
    else:
        centres, written = {}, [0] * len(atoms)  # only lower-case symbols are written aromatic
    rows += per_atom("aromatic as written", {k: a[6] for k, a in enumerate(ours.heavy)}, dict(enumerate(written)))
    rows += per_atom("tetrahedral", ours.centres, centres)
    double_bonds = rdkit_double_bonds(mol) if "/" in smiles or "\\" in smiles else {}
    rows += per_atom("cis/trans", ours.double_bonds, double_bonds)
    return rows


@pytest.fixture(scope="module")
def entries():
    return read_smiles_sets()


@pytest.fixture(scope="module")
def texts(entries):
    return entries, run_kxnotation(["%s\t%s" % (smiles, ident) for _, ident, smiles in entries])


@pytest.fixture(scope="module")
def rdkit_mols(entries):
    return [Chem.MolFromSmiles(smiles) for _, _, smiles in entries]


def known_differences():
    rows = {}
    with open(KNOWN, newline="") as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            ident, field, ours, theirs, reason = line.rstrip("\n").split("\t")
            rows[(ident, field, ours, theirs)] = reason
    return rows


def test_sets_are_whole(texts):
    entries, readings = texts
    counts = collections.Counter(name for name, _, _ in entries)
    assert counts == {"wehi": 10000, "nci": 4999, "freewilson": 1017, "fraggle": 100, "nibr": 2183}
    nibr = [smiles for name, _, smiles in entries if name == "nibr"]
    assert sum("@" in s for s in nibr) == 749 and sum("/" in s for s in nibr) == 348
    assert [r.title for r in readings[:2]] == ["WEHI-0039854", "WEHI-0016994"]


def test_readings_equal_rdkit(texts, rdkit_mols):
    entries, readings = texts
    found = set()
    for (_, ident, smiles), mol, reading in zip(entries, rdkit_mols, readings):
        rows = compare(smiles, mol, reading)
        if rows is None:
            rows = [("parse", "parsed" if reading.parsed else "failed", "refused")]
        found |= {(ident,) + row for row in rows}
    known = known_differences()
    unlisted = sorted(found - set(known))
    gone = sorted(set(known) - found)
    assert not unlisted, "differences not in %s:\n%s" % (KNOWN.name, "\n".join("\t".join(r) for r in unlisted))
    assert not gone, "listed differences no longer found:\n%s" % "\n".join("\t".join(r) for r in gone)


def test_texts_rdkit_refuses_read_as_open_babel_reads_them(texts, rdkit_mols):
    entries, readings = texts
    conversion = openbabel.OBConversion()
    conversion.SetInFormat("smi")
    judged = 0
    for (_, ident, smiles), mol, reading in zip(entries, rdkit_mols, readings):
        if mol is not None:
            continue
        judged += 1
        mol = openbabel.OBMol()
        assert conversion.ReadString(mol, smiles), ident
        theirs = [a for a in openbabel.OBMolAtomIter(mol) if a.GetAtomicNum() != 1]
        ours = Ours(reading)
        assert [tuple(a[i] for i in (1, 2, 3, 5)) for a in ours.heavy] == [
            (a.GetAtomicNum(), a.GetFormalCharge(), a.GetIsotope(),
             a.GetImplicitHCount() + a.ExplicitHydrogenCount()) for a in theirs], ident
        index = {a.GetIdx(): k for k, a in enumerate(theirs)}
        bonds = {tuple(sorted((index[b.GetBeginAtomIdx()], index[b.GetEndAtomIdx()])))
                 for b in openbabel.OBMolBondIter(mol)
                 if b.GetBeginAtomIdx() in index and b.GetEndAtomIdx() in index}
        assert bonds == ours.bonds, ident
    assert judged == 6


def test_cxsmiles_stereo_groups_written_by_rdkit(entries):
    """NIBR molecules with centres, their centres put in abs, or and and groups by position."""
    kinds = (Chem.StereoGroupType.STEREO_ABSOLUTE, Chem.StereoGroupType.STEREO_OR,
             Chem.StereoGroupType.STEREO_AND)
    names = dict(zip(kinds, ("abs", "or", "and")))
    lines, expected = [], []
    for name, ident, smiles in entries:
        mol = Chem.MolFromSmiles(smiles) if name == "nibr" and "@" in smiles else None
        centres = [a.GetIdx() for a in mol.GetAtoms() if a.GetChiralTag() in (CW, CCW)] if mol else []
        if not centres:
            continue
        members = collections.defaultdict(list)
        for k, idx in enumerate(centres):
            members[(kinds[k % 3], k // 6 if k % 3 else 0)].append(idx)
        editable = Chem.RWMol(mol)
        editable.SetStereoGroups([Chem.CreateStereoGroup(kind, editable, idxs)
                                  for (kind, _), idxs in sorted(members.items(), key=lambda e: e[1])])
        text = Chem.MolToCXSmiles(editable)
        block = text.split(" ", 1)[1]
        if set(block[1:-1]) <= set(STEREO_GROUP_FIELDS):
            back = Chem.MolFromSmiles(text)
            _, ordinal = heavy_atoms(back)
            expected.append((sorted((names[g.GetGroupType()], sorted(ordinal[a.GetIdx()] for a in g.GetAtoms()))
                                    for g in back.GetStereoGroups()), ident))
        else:
            expected.append(([], block + " " + ident))  # other fields too: the block is no stereo block
        lines.append(text + " " + ident)
    assert len(lines) > 600
    other = 0
    for line, (groups, title), reading in zip(lines, expected, run_kxnotation(lines, "--cxsmiles")):
        assert reading.parsed, line
        ours = Ours(reading)
        assert sorted((kind, sorted(ours.ordinal[i] for i in idxs)) for kind, idxs in reading.groups) == groups, line
        assert reading.title == title, line
        other += not groups
    assert other < len(lines) // 20
