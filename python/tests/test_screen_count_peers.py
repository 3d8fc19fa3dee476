"""The screen counts on real molecules beside RDKit, on rdkit-data's WEHI set and the first NCI
molecules: the largest ring system, the largest carbon and ring-carbon fragments and the radius-2
neighbourhood histogram against a breadth-first walk of RDKit's hydrogen-free graph (every
molecule), and the n-membered rings, n = 3 to 12, against RDKit's unique matches of
"*1~*~...~*~1" (every RING_STRIDE-th molecule, which keeps the test to seconds; the stride 1 runs
them all by hand).

Our side is examples/kxscreen measures (molecules prepared as the screens prepare them). A
molecule whose atom count differs between the two readers (hydrogens RDKit keeps, a SMILES one
side refuses) is not compared; there must be few.
"""
import collections
import os
import pathlib
import subprocess
import sys

import pytest
from rdkit import Chem, RDLogger

ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "bench"))
import wehi_fragments  # noqa: E402
from example_programs import example_program  # noqa: E402

RDLogger.DisableLog("rdApp.*")
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"
RING_SIZES = range(3, 13)
RING_STRIDE = int(os.environ.get("KX_RING_STRIDE", "4"))
CYCLES = {n: Chem.MolFromSmarts("*1" + "~*" * (n - 1) + "~1") for n in RING_SIZES}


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


def rdkit_rings(mol):
    return [len(mol.GetSubstructMatches(CYCLES[n], uniquify=True, maxMatches=5000)) for n in RING_SIZES]


def measured(path):
    """{molecule: (atoms, (ring system, carbon, ring carbon, histogram), rings by size)}."""
    out = {}
    for line in kxscreen("measures", path).splitlines():
        f = line.split()
        sizes = {} if f[6] == "-" else {int(k): int(v) for k, v in (p.split(":") for p in f[6].split(","))}
        out[int(f[1])] = (int(f[2]), (int(f[3]), int(f[4]), int(f[5]), sizes), [int(r) for r in f[7].split(",")])
    return out


@pytest.fixture(scope="module", params=["WEHI", "NCI"])
def molecules(request):
    """(SMILES, RDKit molecules, our measures) of one set."""
    smiles, path, size = ((wehi_fragments.read_wehi(), wehi_fragments.WEHI, 10000) if request.param == "WEHI"
                          else (read_nci(), NCI, 4999))  # the NCI file holds 4999 of its first 5,000 ids
    assert len(smiles) == size
    ours = measured(path)
    assert len(ours) == size
    mols = [Chem.MolFromSmiles(s) for s in smiles]
    comparable = [t for t, m in enumerate(mols) if m is not None and ours[t][0] == m.GetNumAtoms()]
    assert len(comparable) > 0.99 * size
    return smiles, mols, ours, comparable


def test_fragment_sizes_and_histogram_equal_rdkit_graph_walks(molecules):
    smiles, mols, ours, comparable = molecules
    disagreements = ["%s ours %s rdkit %s" % (smiles[t], ours[t][1], rdkit_measures(mols[t]))
                     for t in comparable if ours[t][1] != rdkit_measures(mols[t])]
    assert not disagreements, "\n".join(disagreements[:20])


def test_ring_counts_equal_rdkit_cycle_matches(molecules):
    smiles, mols, ours, comparable = molecules
    disagreements, rings = [], 0
    for t in comparable[::RING_STRIDE]:
        theirs = rdkit_rings(mols[t])
        rings += sum(theirs)
        if ours[t][2] != theirs:
            disagreements.append("%s ours %s rdkit %s" % (smiles[t], ours[t][2], theirs))
    assert rings > 1000  # the sample holds rings of many sizes
    assert not disagreements, "\n".join(disagreements[:20])
