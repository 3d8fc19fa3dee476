#!/usr/bin/python3
"""The 20 structure blocks of hashizume.cif read by bench_small_cif and by pybel, in one run.

Runs the Google Benchmark program (build it with scripts/bench.sh, or pass its path), then times
pybel.readstring on each block (best of several rounds) and prints both and the ratio
pybel / kx.

    /usr/bin/python3 bench/small_cif_vs_pybel.py [build/bench/bench/bench_small_cif]
"""

import json
import re
import subprocess
import sys
import time

from openbabel import openbabel, pybel

PATH = "/usr/share/doc/python3-openbabel/examples/hashizume.cif"
ROUNDS = 10

program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_small_cif"
report = json.loads(subprocess.run([program, "--benchmark_format=json"], check=True,
                                   capture_output=True, text=True).stdout)
times = {b["name"]: b["real_time"] for b in report["benchmarks"]}  # milliseconds per 20 blocks

openbabel.obErrorLog.SetOutputLevel(0)
text = open(PATH).read()
blocks = [b for b in re.split(r"(?m)^(?=data_)", text) if b.startswith("data_") and "_atom_site_label" in b]
best = None
for _ in range(ROUNDS):
    start = time.perf_counter()
    atoms = sum(pybel.readstring("cif", b).OBMol.NumAtoms() for b in blocks)
    elapsed = (time.perf_counter() - start) * 1e3
    best = elapsed if best is None else min(best, elapsed)

print(f"kx read {len(blocks)} blocks: {times['ReadBlocks']:.2f} ms")
print(f"kx write {len(blocks)} blocks: {times['WriteBlocks']:.2f} ms")
print(f"pybel read {len(blocks)} blocks ({atoms} atoms): {best:.2f} ms")
print(f"ratio pybel / kx (read): {best / times['ReadBlocks']:.2f}")
