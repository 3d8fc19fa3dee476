#!/usr/bin/python3
"""RDKit's CanonicalRankAtoms over WEHI's 10,000 SMILES, the peer of bench_canon.

Prints one line "seconds <best of five runs over all molecules, parsing excluded> <molecules>".
"""
import csv
import time

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
path = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"
with open(path) as f:
    mols = [m for m in (Chem.MolFromSmiles(row[0]) for row in csv.reader(f)) if m is not None]
best = None
for _ in range(5):
    start = time.perf_counter()
    for m in mols:
        Chem.CanonicalRankAtoms(m)
    elapsed = time.perf_counter() - start
    best = elapsed if best is None else min(best, elapsed)
print(f"seconds {best:.6f} {len(mols)}")
