#!/usr/bin/python3
"""RDKit's side of bench_kxb_conformer_decoders, on the same 40-atom molecule (NCI 5014, read from
its SMILES, no hydrogens) and its three ETKDG conformers (seed 42) as references.

"refs" prints the 360 reference coordinates, reference after reference, for the benchmark to
build its payloads from. "pickle N" prints "first <s> seconds <s> conformers <N>": Chem.Mol(bytes)
of the molecule pickled with N conformers, conformer c being reference c % 3 shifted by c / 1000 A
in x (the benchmark's Cartesian payload); "first" is the first read of the bytes, "seconds" the
median of three more. "dihedrals N" prints the same for N conformers built the way a torsion
record rebuilds them: a copy of a reference conformer, then SetDihedralRad on each of the eight
rotors (acyclic single bonds between non-terminal atoms) by an offset in steps of 10 degrees.
Times are process CPU seconds.
"""
import math
import sys
import time

import numpy as np
from rdkit import Chem, RDLogger
from rdkit.Chem import AllChem, rdMolTransforms

RDLogger.DisableLog("rdApp.*")
SMILES = "CC1=C(N)C=CC(=C1)C(O)(C2=CC=C(NC3=CC=CC=C3)C=C2)C4=CC=C(NC5=CC=C(C=C5)S(O)(=O)=O)C=C4"


def molecule():
    mol = Chem.MolFromSmiles(SMILES)
    with_h = Chem.AddHs(mol)
    ids = list(AllChem.EmbedMultipleConfs(with_h, 3, randomSeed=42))
    with_h = Chem.RemoveHs(with_h)  # heavy atoms keep their SMILES order
    return with_h, [with_h.GetConformer(i) for i in ids]


def rotors(mol):
    out = []
    for b in mol.GetBonds():
        a, m = b.GetBeginAtom(), b.GetEndAtom()
        if b.IsInRing() or b.GetBondType() != Chem.BondType.SINGLE or a.GetDegree() < 2 or m.GetDegree() < 2:
            continue
        x = next(n.GetIdx() for n in a.GetNeighbors() if n.GetIdx() != m.GetIdx())
        y = next(n.GetIdx() for n in m.GetNeighbors() if n.GetIdx() != a.GetIdx())
        out.append((x, a.GetIdx(), m.GetIdx(), y))
    return out


def timed(run, rounds=4):
    times = []
    for _ in range(rounds):
        start = time.process_time()
        run()
        times.append(time.process_time() - start)
    return times[0], sorted(times[1:])[len(times[1:]) // 2]


def main():
    mol, refs = molecule()
    if sys.argv[1] == "refs":
        print(" ".join(repr(float(v)) for r in refs for v in r.GetPositions().ravel()))
        return
    count = int(sys.argv[2])
    if sys.argv[1] == "pickle":
        many = Chem.Mol(mol)
        many.RemoveAllConformers()
        for c in range(count):
            conf = Chem.Conformer(refs[c % 3])
            shift = np.identity(4)
            shift[0, 3] = c / 1000.0
            rdMolTransforms.TransformConformer(conf, shift)
            conf.SetId(c)  # assigning ids would search the conformers at every add
            many.AddConformer(conf)
        data = many.ToBinary()
        first, seconds = timed(lambda: Chem.Mol(data))
    else:
        marks = rotors(mol)
        rng = np.random.default_rng(1)
        offsets = rng.integers(-18, 19, (count, len(marks))) * (math.pi / 18)

        def build():
            for c in range(count):
                conf = Chem.Conformer(refs[c % 3])
                for (x, a, m, y), angle in zip(marks, offsets[c]):
                    rdMolTransforms.SetDihedralRad(conf, x, a, m, y,
                                                   rdMolTransforms.GetDihedralRad(conf, x, a, m, y) + angle)

        first, seconds = timed(build)
    print("first %.6f seconds %.6f conformers %d" % (first, seconds, count))


if __name__ == "__main__":
    main()
