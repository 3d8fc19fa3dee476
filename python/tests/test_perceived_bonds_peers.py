"""Bonds, bond orders and formal charges perceived on reading five PDB entries, against peers.

RDKit builds standard residues from its residue templates, so it is the reference for bond orders
inside amino acids and nucleotides and, where an entry carries every hydrogen, for their charges;
Open Babel bonds by distance and orders by geometry, so it is the second reference for which atoms
are bonded and the reference for orders outside the standard residues (sugars, modified residues).
Atoms are matched by chain, residue number, insertion code, residue name and atom name; like our
reader, both peers keep the first alternate location and the first model only.

Orders are compared per bond except where one group has several equal resonance forms: there the
group's order sum (and for rings the atoms that carry a double bond) must agree, and a different
choice of form is one of the listed differences.
"""

import collections
import gzip

import pytest
from openbabel import openbabel
from rdkit import Chem, RDLogger

import corvane.kxchem as kxchem

ENTRIES = "/usr/share/doc/python-biopython-doc/Tests/PDB/"
CODES = ("2XHE", "7DDO", "1A8O", "1LCD", "2BEG")
WITH_HYDROGENS = ("1LCD", "2BEG")

AMINO_ACIDS = {"ALA", "ARG", "ASN", "ASP", "CYS", "GLN", "GLU", "GLY", "HIS", "ILE", "LEU", "LYS",
               "MET", "PHE", "PRO", "SER", "THR", "TRP", "TYR", "VAL"}
NUCLEOTIDES = {"DA", "DC", "DG", "DT", "A", "C", "G", "U"}
STANDARD = AMINO_ACIDS | NUCLEOTIDES
PURINE = "N1 C2 N3 C4 C5 C6 N7 C8 N9"
PYRIMIDINE = "N1 C2 N3 C4 C5 C6"
RINGS = {"PHE": "CG CD1 CD2 CE1 CE2 CZ", "TYR": "CG CD1 CD2 CE1 CE2 CZ",
         "HIS": "CG ND1 CE1 NE2 CD2", "TRP": "CG CD1 NE1 CE2 CD2 CE3 CZ3 CH2 CZ2",
         "DA": PURINE, "DG": PURINE, "A": PURINE, "G": PURINE,
         "DC": PYRIMIDINE, "DT": PYRIMIDINE, "C": PYRIMIDINE, "U": PYRIMIDINE}

# Pairs the peers bond and we do not: (entry, atom, atom) -> reason.
ZN = ("A", 901, " ", "ZN", "ZN")
KNOWN_BOND_DIFFERENCES = {
    ("7DDO", ("A", 374, " ", "HIS", "NE2"), ZN): "metal LINK and CONECT records make no bond",
    ("7DDO", ("A", 378, " ", "HIS", "NE2"), ZN): "metal LINK and CONECT records make no bond",
    ("7DDO", ("A", 402, " ", "GLU", "OE1"), ZN): "metal LINK and CONECT records make no bond",
}

# Order differences against RDKit inside standard residues: class -> reason.
KNOWN_ORDER_DIFFERENCES = {
    ("carboxylate", "form"): "we double the nearer oxygen, RDKit always OD1, OE1 or O",
    ("guanidinium", "form"): "we double the nearer terminal nitrogen, RDKit always NH2",
    ("phosphate", "form"): "we double the nearer oxygen, RDKit always OP1",
    ("HIS", "tautomer"): "without hydrogens in the file we protonate ND1, RDKit's template NE2",
    ("1LCD C 6 DA", "ring"): "torsion N3-C4-N9-C1' is 33 degrees off the base plane, beyond "
                             "the 30 degree planarity limit, so C8 and N7 stay single",
}

# Differences of a residue's total formal charge against RDKit, in residues where RDKit adds
# implicit hydrogens: (site, ours, RDKit) -> reason.
KNOWN_CHARGE_DIFFERENCES = {
    ("phosphate", -1, 0): "the model gives the phosphate no hydrogen; RDKit adds one",
    ("carboxylate", -1, 0): "the model gives the carboxylate no hydrogen; RDKit adds one",
    ("C-terminus", 0, 1): "1LCD ends in an arginine whose carboxylate has no hydrogen (net 0); "
                          "RDKit adds one (net +1)",
    ("N-terminus", -1, 0): "2BEG's first nitrogen has one explicit hydrogen, so it gets no "
                           "implicit one and counts as an anion; RDKit adds one",
    ("ion", 1, 0): "RDKit gives the sodium ion a hydrogen instead of a charge (peer fault)",
}


def pdb_text(code):
    with gzip.open(ENTRIES + code + ".pdb.gz", "rt") as f:
        return f.read()


class Reading:
    """One program's reading: atom key -> formal charge and bond key -> order."""

    def __init__(self):
        self.charges = {}
        self.orders = {}
        self._keys = {}

    def add_atom(self, idx, key, charge):
        if key in self.charges:  # a later alternate location
            return
        self._keys[idx] = key
        self.charges[key] = charge

    def add_bond(self, i, j, order):
        if i in self._keys and j in self._keys:
            self.orders[frozenset((self._keys[i], self._keys[j]))] = order


def read_ours(code):
    mol = next(iter(kxchem.kxmolistream(ENTRIES + code + ".pdb.gz")))
    out = Reading()
    for atom in mol.GetAtoms():
        r = atom.GetResidue()
        key = (r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode(), r.GetName().strip(),
               atom.GetName().strip())
        out.add_atom(atom.GetIdx(), key, atom.GetFormalCharge())
    for bond in mol.GetBonds():
        out.add_bond(bond.GetBgn().GetIdx(), bond.GetEnd().GetIdx(), bond.GetOrder())
    return out


def read_rdkit(code, sanitize):
    RDLogger.DisableLog("rdApp.*")
    mol = Chem.MolFromPDBBlock(pdb_text(code), sanitize=sanitize, removeHs=False,
                               proximityBonding=True)
    out = Reading()
    out.implicit_h = collections.Counter()
    for atom in mol.GetAtoms():
        r = atom.GetPDBResidueInfo()
        key = (r.GetChainId(), r.GetResidueNumber(), r.GetInsertionCode(),
               r.GetResidueName().strip(), r.GetName().strip())
        out.add_atom(atom.GetIdx(), key, atom.GetFormalCharge())
        if sanitize:
            out.implicit_h[key[:4]] += atom.GetNumImplicitHs()
    for bond in mol.GetBonds():
        out.add_bond(bond.GetBeginAtomIdx(), bond.GetEndAtomIdx(),
                     int(bond.GetBondTypeAsDouble()))
    return out


def first_alternate_locations(text):
    """The text without atom records of a residue's second and later alternate locations."""
    kept = {}
    lines = []
    for line in text.splitlines(keepends=True):
        if line.startswith(("ATOM  ", "HETATM")) and line[16] != " ":
            if kept.setdefault(line[17:27], line[16]) != line[16]:
                continue
        lines.append(line)
    return "".join(lines)


def read_openbabel(code):
    openbabel.obErrorLog.SetOutputLevel(0)
    conv = openbabel.OBConversion()
    conv.SetInFormat("pdb")
    mol = openbabel.OBMol()
    # Open Babel keeps every alternate location and bonds across them (7DDO HIS A 228 joins N
    # to CA B and C to CA A), so it reads the locations our reader keeps.
    assert conv.ReadString(mol, first_alternate_locations(pdb_text(code)))
    out = Reading()
    for atom in openbabel.OBMolAtomIter(mol):
        r = atom.GetResidue()
        icode = r.GetInsertionCode().replace("\0", "").strip() or " "
        key = (r.GetChain(), r.GetNum(), icode, r.GetName().strip(), r.GetAtomID(atom).strip())
        out.add_atom(atom.GetIdx(), key, atom.GetFormalCharge())
    for bond in openbabel.OBMolBondIter(mol):
        out.add_bond(bond.GetBeginAtomIdx(), bond.GetEndAtomIdx(), bond.GetBondOrder())
    return out


@pytest.fixture(scope="module")
def readings():
    return {code: {"ours": read_ours(code), "rdkit": read_rdkit(code, False),
                   "openbabel": read_openbabel(code)} for code in CODES}


def resonance_groups(res, names):
    """(kind, centre names, partner names) of the residue's groups with equal resonance forms."""
    groups = []
    if res == "ASP":
        groups.append(("carboxylate", {"CG"}, {"OD1", "OD2"}))
    if res == "GLU":
        groups.append(("carboxylate", {"CD"}, {"OE1", "OE2"}))
    if res in AMINO_ACIDS and "OXT" in names:
        groups.append(("carboxylate", {"C"}, {"O", "OXT"}))
    if res == "ARG":
        groups.append(("guanidinium", {"CZ"}, {"NE", "NH1", "NH2"}))
    if res in NUCLEOTIDES and "P" in names:
        groups.append(("phosphate", {"P"}, {"OP1", "OP2", "OP3"}))
    if res in RINGS:
        ring = set(RINGS[res].split())
        groups.append(("ring", ring, ring))
    return groups


def order_classes(orders):
    """Bond key or (residue, group kind) -> what a resonance-blind comparison sees."""
    inside = collections.defaultdict(dict)
    out = {}
    for key, order in orders.items():
        a, b = sorted(key)
        if a[3] not in STANDARD or b[3] not in STANDARD:
            continue
        if a[:4] == b[:4]:
            inside[a[:4]][(a[4], b[4])] = order
        else:
            out[key] = order  # peptide, phosphodiester and disulfide bonds
    for res, bonds in inside.items():
        names = {n for pair in bonds for n in pair}
        grouped = set()
        for kind, centre, partners in resonance_groups(res[3], names):
            members = [p for p in bonds
                       if (p[0] in centre and p[1] in partners) or (p[1] in centre and p[0] in partners)]
            grouped.update(members)
            doubled = frozenset(n for p in members if bonds[p] == 2 for n in p if n in partners)
            out[(res, kind)] = (sum(bonds[p] for p in members), doubled)
        for pair, order in bonds.items():
            if pair not in grouped:
                out[(res, pair)] = order
    return out


def order_difference_class(code, key, ours, peer):
    res, kind = key
    if kind in ("carboxylate", "guanidinium", "phosphate") and peer and ours[0] == peer[0]:
        return (kind, "form")
    if kind == "ring" and res[3] == "HIS" and peer and \
            (ours[1] ^ peer[1]) == {"ND1", "NE2"} and ours[0] == peer[0]:
        return ("HIS", "tautomer")
    return ("%s %s %d %s" % (code, res[0], res[1], res[3]), kind)


def test_atoms_are_the_same(readings):
    for code, r in readings.items():
        assert set(r["rdkit"].charges) == set(r["ours"].charges), code
        assert set(r["openbabel"].charges) == set(r["ours"].charges), code


def test_bonded_pairs_agree_with_both_peers(readings):
    found = set()
    for code, r in readings.items():
        ours = set(r["ours"].orders)
        for peer in ("rdkit", "openbabel"):
            theirs = set(r[peer].orders)
            assert ours - theirs == set(), (code, peer)
            found |= {(code,) + tuple(sorted(pair)) for pair in theirs - ours}
    assert found == set(KNOWN_BOND_DIFFERENCES)


def test_bond_orders_of_standard_residues_agree_with_rdkit(readings):
    found = collections.Counter()
    for code, r in readings.items():
        ours = order_classes(r["ours"].orders)
        theirs = order_classes(r["rdkit"].orders)
        assert set(ours) == set(theirs), code
        for key, value in ours.items():
            if theirs[key] != value:
                found[order_difference_class(code, key, value, theirs[key])] += 1
    assert set(found) == set(KNOWN_ORDER_DIFFERENCES), found


def test_bond_orders_outside_standard_residues_agree_with_openbabel(readings):
    compared = 0
    for code, r in readings.items():
        theirs = r["openbabel"].orders
        for key, order in r["ours"].orders.items():
            if all(atom[3] in STANDARD for atom in key):
                continue
            assert theirs[key] == order, (code, sorted(key))
            compared += order > 1
    assert compared == 8  # the acetyl C=O of four NAG and the C=O of four MSE


def charge_site(res, names, first_of_chain):
    if res[3] in NUCLEOTIDES:
        return "phosphate"
    if "OXT" in names:
        return "C-terminus"
    if res[3] in ("ASP", "GLU"):
        return "carboxylate"
    if first_of_chain:
        return "N-terminus"
    if res[3] not in STANDARD:
        return "ion"
    return res[3]


def charge_differences(ours_reading, code):
    """Residues whose total formal charge differs from RDKit's, as (site, ours, RDKit), and how
    many charged residues agree; a difference where RDKit adds no implicit hydrogen fails."""
    peer = read_rdkit(code, True)
    ours = collections.Counter()
    names = collections.defaultdict(set)
    for key, charge in ours_reading.charges.items():
        ours[key[:4]] += charge
        names[key[:4]].add(key[4])
    theirs = collections.Counter()
    for key, charge in peer.charges.items():
        theirs[key[:4]] += charge
    first = {}
    for res in sorted(names, key=lambda k: (k[0], k[1], k[2])):
        first.setdefault(res[0], res)
    found = set()
    agreeing = 0
    for res in names:
        if ours[res] == theirs[res]:
            agreeing += ours[res] != 0
            continue
        assert peer.implicit_h[res] > 0, (code, res)  # RDKit takes it from the file alone
        found.add((charge_site(res, names[res], first[res[0]] == res), ours[res], theirs[res]))
    return found, agreeing


@pytest.mark.parametrize("code", WITH_HYDROGENS)
def test_residue_charges_agree_with_rdkit_where_the_file_gives_every_hydrogen(readings, code):
    found, agreeing = charge_differences(readings[code]["ours"], code)
    assert agreeing > 0
    assert found <= set(KNOWN_CHARGE_DIFFERENCES)


def test_every_listed_charge_difference_occurs(readings):
    found = set()
    for code in WITH_HYDROGENS:
        found |= charge_differences(readings[code]["ours"], code)[0]
    assert found == set(KNOWN_CHARGE_DIFFERENCES)
