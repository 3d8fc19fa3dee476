#!/usr/bin/python3
"""RDKit's MolToSmiles and Open Babel's canonical WriteString over WEHI's 10,000 SMILES, the peers
of bench_smiles_write.

Prints one line "rdkit <seconds> openbabel <seconds> molecules <count>": for each peer the best of
three runs over all molecules it read, reading excluded.
"""
import csv
import time

from openbabel import openbabel
from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
openbabel.obErrorLog.SetOutputLevel(0)
path = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"
with open(path) as f:
    texts = [row[0] for row in csv.reader(f) if row]


def best(run, items):
    out = None
    for _ in range(3):
        start = time.perf_counter()
        for item in items:
            run(item)
        elapsed = time.perf_counter() - start
        out = elapsed if out is None else min(out, elapsed)
    return out


mols = [m for m in (Chem.MolFromSmiles(t) for t in texts) if m is not None]
rdkit = best(Chem.MolToSmiles, mols)

conv = openbabel.OBConversion()
conv.SetInAndOutFormats("smi", "can")
obmols = []
for t in texts:
    m = openbabel.OBMol()
    if conv.ReadString(m, t):
        obmols.append(m)
ob = best(conv.WriteString, obmols)
print(f"rdkit {rdkit:.6f} openbabel {ob:.6f} molecules {len(mols)}")
