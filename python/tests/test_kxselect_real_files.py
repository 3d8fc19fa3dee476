"""Selection counts on Debian-shipped PDB entries against gemmi and plain Python.

The molecule is read by corvane's PDB reader; the reference works on gemmi's reading of the same
file with alternate conformations removed (the reader keeps the first one), so both sides see the
same atoms, hydrogens included. Atoms are matched by chain, residue number, insert code, residue
name and atom name.
"""

import gemmi
import numpy
import pytest

import corvane.kxchem as kxchem
from corvane import kxselect

ENTRIES = "/usr/share/doc/python-biopython-doc/Tests/PDB/"
FILES = ["2XHE.pdb.gz", "1A8O.pdb.gz", "7DDO.pdb.gz", "1LCD.pdb.gz", "2BEG.pdb.gz", "2n0n_M1.pdb.gz",
         "1SSU_mod.pdb", "disordered.pdb", "occupancy.pdb"]
WATER = {"HOH", "WAT", "H2O", "DOD", "TIP", "TIP3", "SPC"}


class Reference:
    """gemmi's atoms of the first model, in the order of the kx molecule's atom indices."""

    def __init__(self, path, mol):
        st = gemmi.read_structure(path)
        st.remove_alternative_conformations()
        by_key = {}
        for ch in st[0]:
            for res in ch:
                for atom in res:
                    key = (ch.name, res.seqid.num, res.seqid.icode, res.name, atom.name)
                    by_key[key] = (ch, res, atom)
        self.atoms = {}
        for a in mol.GetAtoms():
            r = a.GetResidue()
            key = (r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode(),
                   r.GetName().strip(), a.GetName().strip())
            self.atoms[a.GetIdx()] = by_key.pop(key)
        assert not by_key, "atoms gemmi has and the reader lost"
        self.order = sorted(self.atoms)
        pos = [self.atoms[i][2].pos for i in self.order]
        self.xyz = numpy.array([(p.x, p.y, p.z) for p in pos], dtype=numpy.float32)

    def where(self, keep):
        return {i for i in self.order if keep(*self.atoms[i])}

    def around(self, centres, radius):
        """Atoms strictly within the radius of a centre atom, the centres left out; distances in
        single precision as the selection language computes them."""
        idx = numpy.array(self.order)
        mask = numpy.isin(idx, sorted(centres))
        if not mask.any():
            return set()
        c = self.xyz[mask]
        r2 = numpy.float32(radius) * numpy.float32(radius)
        near = numpy.zeros(len(idx), dtype=bool)
        for start in range(0, len(c), 256):
            d = self.xyz[:, None, :] - c[None, start:start + 256, :]
            near |= ((d * d).sum(axis=2, dtype=numpy.float32) < r2).any(axis=1)
        return set(idx[near & ~mask].tolist())

    def expand(self, centres, radius):
        """Atoms strictly within the radius of a centre atom, the centres included (each is at
        distance 0 from itself)."""
        within = self.around(centres, radius)
        return within | set(centres) if radius > 0 else within

    def beyond(self, centres, radius):
        return set(self.order) - self.expand(centres, radius)

    def bychain(self, picked):
        chains = {self.atoms[i][0].name[:1] or " " for i in picked}
        return self.where(lambda ch, res, atom: (ch.name[:1] or " ") in chains)

    def byres(self, picked):
        def key(ch, res, atom):
            return (ch.name[:1] or " ", res.seqid.num, res.seqid.icode)
        keys = {key(*self.atoms[i]) for i in picked}
        return self.where(lambda ch, res, atom: key(ch, res, atom) in keys)


# Amino acids gemmi tabulates that the language's fixed protein names leave out, so that they
# count as ligand: 2-aminoisobutyric acid, the helix-former of 2n0n.
NOT_PROTEIN_NAMES = {"AIB"}


def is_amino_acid(name):
    info = gemmi.find_tabulated_residue(name)
    return bool(info and info.is_amino_acid()) and name not in NOT_PROTEIN_NAMES


def expected(ref, text):
    if text == "name CA":
        return ref.where(lambda ch, res, a: a.name == "CA")
    if text == "resn HOH":
        return ref.where(lambda ch, res, a: res.name == "HOH")
    if text == "chain A":
        return ref.where(lambda ch, res, a: ch.name[:1] == "A")
    if text == "resi 10-20":
        return ref.where(lambda ch, res, a: 10 <= res.seqid.num <= 20)
    if text == "backbone":
        # Rule checked: protein residues are the tabulated amino acids (these entries hold no
        # other kind the language counts as protein); backbone names are N, CA, C and O.
        return ref.where(lambda ch, res, a: is_amino_acid(res.name)
                         and a.name in ("N", "CA", "C", "O"))
    water = ref.where(lambda ch, res, a: res.name in WATER)
    if text == "water around 3.5":
        return ref.around(water, 3.5)
    if text == "byres (resn HOH around 3.5)":
        hoh = ref.where(lambda ch, res, a: res.name == "HOH")
        return ref.byres(ref.around(hoh, 3.5))
    raise KeyError(text)


TEXTS = ["name CA", "resn HOH", "chain A", "resi 10-20", "backbone", "water around 3.5",
         "byres (resn HOH around 3.5)"]


def protein(ch, res, a):
    return is_amino_acid(res.name)


def water_atom(ch, res, a):
    return res.name in WATER


# Texts whose evaluation goes through the per-atom name view, the neighbour sets, the residue and
# chain sets and the per-node shortcut to them, with a brute-force reference for each.
SET_KINDS = [
    ("name C*", lambda r: r.where(lambda ch, res, a: a.name.startswith("C"))),
    ("name ?", lambda r: r.where(lambda ch, res, a: len(a.name) == 1)),
    ("protein and name CA", lambda r: r.where(lambda ch, res, a: protein(ch, res, a)
                                              and a.name == "CA")),
    ("chain A and backbone", lambda r: r.where(lambda ch, res, a: ch.name[:1] == "A"
                                               and protein(ch, res, a)
                                               and a.name in ("N", "CA", "C", "O"))),
    ("sidechain", lambda r: r.where(lambda ch, res, a: protein(ch, res, a)
                                    and a.name not in ("N", "CA", "C", "O", "OXT"))),
    ("not water and heavy", lambda r: r.where(lambda ch, res, a: not water_atom(ch, res, a)
                                              and a.element.atomic_number > 1)),
    ("resn HOH expand 3.5", lambda r: r.expand(r.where(water_atom), 3.5)),
    ("water beyond 6", lambda r: r.beyond(r.where(water_atom), 6.0)),
    ("(water around 3.5) and (resn HOH around 3.5)",
     lambda r: r.around(r.where(water_atom), 3.5)),
    ("(resn HOH around 3.5) around 2",
     lambda r: r.around(r.around(r.where(water_atom), 3.5), 2.0)),
    ("byres (name CA and resi 10-20) or byres (resi 10-20 and name CA)",
     lambda r: r.byres(r.where(lambda ch, res, a: a.name == "CA" and 10 <= res.seqid.num <= 20))),
    ("byres (water around 3.5) and not water",
     lambda r: r.byres(r.around(r.where(water_atom), 3.5)) - r.where(water_atom)),
    ("bychain (resi 30 and name CA)",
     lambda r: r.bychain(r.where(lambda ch, res, a: res.seqid.num == 30 and a.name == "CA"))),
    ("bychain none or byres none", lambda r: set()),
]


@pytest.fixture(scope="module", params=FILES)
def entry(request):
    path = ENTRIES + request.param
    mol = next(iter(kxchem.kxmolistream(path)))
    return request.param, mol, Reference(path, mol)


def test_counts_agree_with_gemmi(entry):
    name, mol, ref = entry
    assert kxselect.CountSelection(mol, "") == mol.NumAtoms() == len(ref.order)
    for text in TEXTS:
        want = expected(ref, text)
        got = kxselect.EvaluateSelection(mol, text)
        assert kxselect.CountSelection(mol, text) == len(got), (name, text)
        assert set(got) == want, (name, text, len(got), len(want))
    # The entries are not trivial for these texts.
    if name == "2XHE.pdb.gz":
        assert all(expected(ref, t) for t in TEXTS)


def test_2xhe_atom_bond_set_and_selectors():
    path = ENTRIES + "2XHE.pdb.gz"
    mol = next(iter(kxchem.kxmolistream(path)))
    assert kxselect.CountSelection(mol, "") == mol.NumAtoms()
    assert len(kxselect.EvaluateSelection(mol, "name CA")) == \
        kxselect.CountSelection(mol, "name CA")
    abs_ = kxselect.AtomBondSetFromString(mol, "chain A and resi 10-20")
    assert abs_.NumAtoms() == kxselect.CountSelection(mol, "chain A and resi 10-20")
    # A stretch of peptide holds the bonds between its atoms.
    assert abs_.NumBonds() >= abs_.NumAtoms() - 1
    picked = set(kxselect.EvaluateSelection(mol, "chain A and resi 10-20"))
    for bond in abs_.GetBonds():
        assert bond.GetBgn().GetIdx() in picked and bond.GetEnd().GetIdx() in picked
    residues = kxselect.str_selector_set(mol, "chain A and resi 10-20")
    st = gemmi.read_structure(path)
    want = sorted("%s:%d:%s:%s" % (r.name, r.seqid.num, r.seqid.icode, "A")
                  for r in st[0]["A"] if 10 <= r.seqid.num <= 20)
    assert list(residues) == sorted(want)


def test_set_kinds_agree_with_brute_force(entry):
    name, mol, ref = entry
    for text, want in SET_KINDS:
        got = kxselect.EvaluateSelection(mol, text)
        assert kxselect.CountSelection(mol, text) == len(got), (name, text)
        assert set(got) == want(ref), (name, text, len(got), len(want(ref)))
    if name == "2XHE.pdb.gz":
        assert all(want(ref) for text, want in SET_KINDS if "none" not in text)


# Every text of the selection benchmarks and of the selection tests, on the entries above and
# 4JSV (the entry the benchmarks tile): the whole-molecule answer, as CountSelection and
# EvaluateSelection give it on a molecule just read, repeated, after the answers the molecule
# keeps are pushed out by other texts, and on a copy, is the functor's atom by atom.
PINNED_TEXTS = [
    # bench/kxselect_vs_mdanalysis.py, bench/read_first_selection_ab.py, bench/bench_selection.cpp
    "name CA", "resn ADP", "chain A", "resi 100-200", "backbone", "protein and name CA",
    "name C* and not name CA", "resn ADP around 5", "byres (resn ADP around 5)",
    "water around 3.5", "byres (ligand around 5)", "not water and heavy", "resn HOH",
    "chain A and backbone", "resn LIG expand 5", "byres name CA",
    # the texts above and the whole-molecule tests of src/select
    "resi 10-20", "byres (resn HOH around 3.5)", "name C*", "name ?", "sidechain",
    "resn HOH expand 3.5", "water beyond 6", "(water around 3.5) and (resn HOH around 3.5)",
    "byres (name CA and resi 10-20) or byres (resi 10-20 and name CA)",
    "bychain (resi 30 and name CA)", "", "all", "none", 'name "H*"', 'resn " D*"', "resn A*",
    "chain B", "alt A", "alt B", "elem C", "elem O", "elem Xx", "index 5-300", "index > 1000",
    "resi < 5", "resi 20-10", "id > 100", "id 7", "b < 20", "b 15-30", "frag 0", "protein",
    "ligand", "water", "solvent", "organic", "metal", "capping", "heavy", "hydrogen",
    "polar_hydrogen", "nonpolar_hydrogen", "helix", "sheet", "turn", "loop", "//A/10/CA", "//B//",
    "not protein", "water or (protein and backbone)", "not (protein or water or ligand)",
    "(not name CA) expand 2", "bychain (name P)", "(name O and water) around 0",
    "not byres (elem N around 1.5)",
    # every comparison kind of each numeric field, and names matched by one to five or more ids
    "resi 100", "resi <= 50", "resi > 200", "resi >= 300", "id < 500", "id >= 1000", "frag > 0",
    "frag 0-3", "b > 30", "b <= 10.5", "index < 64", "index 63-65", "name N+CA+C+O+CB",
    "name N+CA+C+O", "name N+CA", "name XYZ", "resn ALA+GLY+HOH", "resn GLY", "chain Z",
]
PINNED_ENTRIES = FILES + ["/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb"]
FORGET_TEXTS = ["index %d" % k for k in range(16)]  # more than a molecule keeps answers of

# Per entry, a digest of every pinned text's answer, recorded before whole-molecule evaluation
# ran on byte-wide tests: a faster evaluation must select what the slower one did.
PINNED_DIGESTS = {
    "2XHE.pdb.gz": "e98f30a83f6b06a4",  # 6315 atoms, 152999 selected in all
    "1A8O.pdb.gz": "d2e2f9a450720d25",  # 644 atoms, 15204 selected in all
    "7DDO.pdb.gz": "48bdb964abf65899",  # 6461 atoms, 155334 selected in all
    "1LCD.pdb.gz": "64783c3c6ed7e358",  # 1137 atoms, 26755 selected in all
    "2BEG.pdb.gz": "d9fb2e6d57cddc21",  # 1855 atoms, 41489 selected in all
    "2n0n_M1.pdb.gz": "3141fda0dbfeddd0",  # 183 atoms, 4295 selected in all
    "1SSU_mod.pdb": "1806ecb93d73b592",  # 2 atoms, 52 selected in all
    "disordered.pdb": "667e37deb7592540",  # 47 atoms, 1195 selected in all
    "occupancy.pdb": "b22cca4a2e4e9d82",  # 3 atoms, 78 selected in all
    "4JSV.pdb": "534b6d61137ab589",  # 22194 atoms, 531801 selected in all
}


def pinned_answers(mol):
    return [list(kxselect.EvaluateSelection(mol, text)) for text in PINNED_TEXTS]


def digest(answers):
    import hashlib
    h = hashlib.sha256()
    for text, answer in zip(PINNED_TEXTS, answers):
        h.update(("%s:%s;" % (text, ",".join(map(str, answer)))).encode())
    return h.hexdigest()[:16]


@pytest.mark.parametrize("name", PINNED_ENTRIES)
def test_every_benchmark_and_test_text_answers_as_atom_by_atom(name):
    path = name if name.startswith("/") else ENTRIES + name
    mol = next(iter(kxchem.kxmolistream(path)))
    atoms = list(mol.GetAtoms())
    first = pinned_answers(mol)
    for text, answer in zip(PINNED_TEXTS, first):
        select = kxselect.KxSelect(mol, text)
        assert answer == [a.GetIdx() for a in atoms if select(a)], (name, text)
        assert kxselect.CountSelection(mol, text) == len(answer), (name, text)
    assert pinned_answers(mol) == first, name
    again = []
    for text in PINNED_TEXTS:
        for other in FORGET_TEXTS:
            kxselect.CountSelection(mol, other)
        again.append(list(kxselect.EvaluateSelection(mol, text)))
    assert again == first, name
    assert pinned_answers(mol.CreateCopy()) == first, name
    assert digest(first) == PINNED_DIGESTS[name.rsplit("/", 1)[-1]], name
