#!/usr/bin/python3
"""RDKit's MolFromSmarts over the 480 PAINS of rdkit-data, the peer of bench_smarts.

Prints one line "seconds <best of five runs over all patterns> <patterns>".
"""
import csv
import pathlib
import sys

from rdkit import Chem, RDLogger

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from peer_timing import best_time_ms  # noqa: E402

RDLogger.DisableLog("rdApp.*")
with open("/usr/share/RDKit/Data/Pains/wehi_pains.csv", newline="") as f:
    patterns = [row[0] for row in csv.reader(f)]
ms = best_time_ms(lambda: [Chem.MolFromSmarts(p) for p in patterns])
print(f"seconds {ms / 1e3:.6f} {len(patterns)}")
