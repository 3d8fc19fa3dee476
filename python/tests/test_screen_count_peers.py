"""The screen counts on real molecules beside RDKit: the largest ring system, the largest carbon
and ring-carbon fragments and the radius-2 neighbourhood histogram against a breadth-first walk of
RDKit's hydrogen-free graph, on rdkit-data's WEHI set and the first 5,000 NCI molecules.

Our side is examples/kxscreen measures (molecules prepared as the screens prepare them). A
molecule whose atom count differs between the two readers (hydrogens RDKit keeps, a SMILES one
side refuses) is not compared; there must be few.
"""
import collections
import pathlib
import subprocess
import sys

from rdkit import Chem, RDLogger

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
import wehi_fragments  # noqa: E402
from example_programs import example_program  # noqa: E402

RDLogger.DisableLog("rdApp.*")
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"


def kxscreen(*args):
    return subprocess.run([str(example_program("kxscreen")), *map(str, args)], capture_output=True, text=True,
                          check=True, timeout=600).stdout


def read_nci():
    with open(NCI) as f:
        return [line.split()[0] for line in f if line.strip()]


def largest_piece(mol, atom_ok, bond_ok):
    """Atoms of the largest connected set of atoms passing atom_ok over bonds passing bond_ok."""
    seen, best = set(), 0
    for start in mol.GetAtoms():
        if start.GetIdx() in seen or not atom_ok(start):
            continue
        seen.add(start.GetIdx())
        stack, size = [start], 0
        while stack:
            atom = stack.pop()
            size += 1
            for bond in atom.GetBonds():
                other = bond.GetOtherAtom(atom)
                if other.GetIdx() not in seen and atom_ok(other) and bond_ok(bond):
                    seen.add(other.GetIdx())
                    stack.append(other)
        best = max(best, size)
    return best


def histogram(mol, radius=2):
    """{neighbourhood size: atoms}, the atoms within radius bonds of each atom, itself excluded."""
    out = collections.Counter()
    for atom in mol.GetAtoms():
        reached, layer = {atom.GetIdx()}, [atom]
        for _ in range(radius):
            layer = [n for a in layer for n in a.GetNeighbors() if n.GetIdx() not in reached and not reached.add(n.GetIdx())]
        out[len(reached) - 1] += 1
    return dict(out)


def rdkit_measures(mol):
    carbon = lambda a: a.GetAtomicNum() == 6  # noqa: E731
    return (largest_piece(mol, lambda a: a.IsInRing(), lambda b: b.IsInRing()),
            largest_piece(mol, carbon, lambda b: True),
            largest_piece(mol, lambda a: carbon(a) and a.IsInRing(), lambda b: b.IsInRing()),
            histogram(mol))


def ours(path):
    out = {}
    for line in kxscreen("measures", path).splitlines():
        f = line.split()
        sizes = {} if f[6] == "-" else {int(k): int(v) for k, v in (p.split(":") for p in f[6].split(","))}
        out[int(f[1])] = (int(f[2]), (int(f[3]), int(f[4]), int(f[5]), sizes))
    return out


def compare(smiles, path):
    measured = ours(path)
    assert len(measured) == len(smiles)
    disagreements, compared = [], 0
    for t, s in enumerate(smiles):
        mol = Chem.MolFromSmiles(s)
        atoms, values = measured[t]
        if mol is None or atoms != mol.GetNumAtoms():
            continue
        compared += 1
        theirs = rdkit_measures(mol)
        if values != theirs:
            disagreements.append("%s ours %s rdkit %s" % (s, values, theirs))
    return compared, disagreements


def test_fragment_sizes_and_histogram_equal_rdkit_graph_walks():
    wehi = wehi_fragments.read_wehi()
    compared, disagreements = compare(wehi, wehi_fragments.WEHI)
    assert compared > 9900
    assert not disagreements, "\n".join(disagreements[:20])
    nci = read_nci()
    assert len(nci) == 4999  # the file holds 4999 of its first 5,000 ids
    compared, disagreements = compare(nci, NCI)
    assert compared > 4900
    assert not disagreements, "\n".join(disagreements[:20])
