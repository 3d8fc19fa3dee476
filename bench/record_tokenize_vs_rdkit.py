#!/usr/bin/python3
"""The SD records of rdkit-data's egfr.sdf cut by bench_record_tokenize and by RDKit, in one run.

Runs the Google Benchmark program (build it with scripts/bench.sh, or pass its path), then times
RDKit's SDMolSupplier over the same file: the supplier made, its index of records built (len)
and GetItemText for every record (best of several rounds). Prints both and the ratio
RDKit / kx, and the program's other figures.

    /usr/bin/python3 bench/record_tokenize_vs_rdkit.py [build/bench/bench/bench_record_tokenize]
"""

import json
import subprocess
import sys
import time

from rdkit import Chem

PATH = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"
ROUNDS = 10

program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_record_tokenize"
report = json.loads(subprocess.run([program, "--benchmark_format=json"], check=True,
                                   capture_output=True, text=True).stdout)
runs = {b["name"]: b for b in report["benchmarks"]}

best = None
for _ in range(ROUNDS):
    start = time.perf_counter()
    supplier = Chem.SDMolSupplier(PATH)
    count = len(supplier)
    size = sum(len(supplier.GetItemText(i)) for i in range(count))
    elapsed = (time.perf_counter() - start) * 1e3
    best = elapsed if best is None else min(best, elapsed)

kx = runs["TokenizeSDFFile"]
print(f"kx SD records and titles of egfr.sdf from disk ({kx['records']:.0f} records): "
      f"{kx['real_time']:.2f} ms, {kx['bytes_per_second'] / 1e6:.0f} MB/s")
print(f"RDKit GetItemText of every record ({count} records, {size / 1e6:.2f} MB): {best:.2f} ms, "
      f"{size / best / 1e3:.0f} MB/s")
print(f"ratio RDKit / kx: {best / kx['real_time']:.2f}")
for name in ("TokenizeSDF", "TokenizeSMILES", "TokenizePDB", "TokenizeCIF"):
    b = runs[name]
    print(f"kx {name} from memory ({b['records']:.0f} records): {b['bytes_per_second'] / 1e6:.0f} MB/s")
for name in ("GetMoleculeSMILES", "GetMoleculePDBModels"):
    b = runs[name]
    print(f"kx {name} ({b['molecules']:.0f} molecules, {b['atoms']:.0f} atoms): "
          f"{b['molecules_per_s']:.0f} molecules/s")
