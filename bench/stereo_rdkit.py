#!/usr/bin/python3
"""RDKit's AssignStereochemistryFrom3D and AssignCIPLabels over egfr.sdf, the peer of bench_stereo.

"table" prints the molecules as the connection-table text examples/kxstereo reads (RDKit reads
the file, hydrogens kept, Kekulé orders); "time" prints one line
"seconds <stereo from 3D> <CIP labels> <molecules>", each the best of five runs over all
molecules, reading excluded.
"""
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdCIPLabeler

RDLogger.DisableLog("rdApp.*")
PATH = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"
mols = [m for m in Chem.SDMolSupplier(PATH, removeHs=False) if m is not None]

if sys.argv[1:] == ["table"]:
    for i, m in enumerate(mols):
        k = Chem.Mol(m)
        Chem.Kekulize(k, clearAromaticFlags=True)
        pos = k.GetConformer().GetPositions()
        print("mol %d" % i)
        for a in k.GetAtoms():
            x, y, z = pos[a.GetIdx()]
            print("atom %d %d %d %d %.4f %.4f %.4f" % (a.GetAtomicNum(), a.GetFormalCharge(), a.GetIsotope(),
                                                      a.GetTotalNumHs(), x, y, z))
        for b in k.GetBonds():
            print("bond %d %d %d" % (b.GetBeginAtomIdx(), b.GetEndAtomIdx(), int(b.GetBondTypeAsDouble())))
        print("end")
    sys.exit(0)


def best(fn):
    out = None
    for _ in range(5):
        copies = [Chem.Mol(m) for m in mols]
        start = time.perf_counter()
        for c in copies:
            fn(c)
        elapsed = time.perf_counter() - start
        out = elapsed if out is None else min(out, elapsed)
    return out


def labels(m):
    Chem.AssignStereochemistryFrom3D(m)
    start = time.perf_counter()
    rdCIPLabeler.AssignCIPLabels(m)
    return time.perf_counter() - start


stereo = best(Chem.AssignStereochemistryFrom3D)
cip = None
for _ in range(5):
    copies = [Chem.Mol(m) for m in mols]
    total = sum(labels(c) for c in copies)
    cip = total if cip is None else min(cip, total)
print("seconds %.6f %.6f %d" % (stereo, cip, len(mols)))
