#!/usr/bin/python3
"""The 20 structure blocks of hashizume.cif read by bench_small_cif and by pybel, in one run.

Runs the Google Benchmark program (build it with scripts/bench.sh, or pass its path) and
pybel.readstring on each block in interleaved rounds, each side in a fresh process per round
(peer_rounds.py): "first" is the first pass over the blocks in the process, "warm" the median of
the repeated passes, each the median over the rounds, in process CPU time. Prints both, the
ratio ours / pybel, the machine's load before and after, and the other benchmarks of the
program (the write and the made-up crystals) once.

    /usr/bin/python3 bench/small_cif_vs_pybel.py [build/bench/bench/bench_small_cif]
"""

import json
import subprocess
import sys

from peer_rounds import benchmark_calls, interleaved, load, python_calls

PATH = "/usr/share/doc/python3-openbabel/examples/hashizume.cif"
ROUNDS = 7
REPEATS = 20

program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_small_cif"

PYBEL_SETUP = f"""
import re
from openbabel import openbabel, pybel
openbabel.obErrorLog.SetOutputLevel(0)
text = open({PATH!r}).read()
blocks = [b for b in re.split(r"(?m)^(?=data_)", text) if b.startswith("data_") and "_atom_site_label" in b]
assert len(blocks) == 20
"""
PYBEL_CALL = "sum(pybel.readstring('cif', b).OBMol.NumAtoms() for b in blocks)"

print(load())
times = interleaved({
    "kx": lambda: benchmark_calls(program, "ReadBlocks", 0.5),
    "pybel": lambda: python_calls(PYBEL_SETUP, PYBEL_CALL, REPEATS),
}, ROUNDS)
for name, (first, warm) in times.items():
    print(f"{name} read of 20 blocks: first {first:.2f} ms, warm {warm:.2f} ms")
print(f"ratio kx / pybel: first {times['kx'][0] / times['pybel'][0]:.2f}, "
      f"warm {times['kx'][1] / times['pybel'][1]:.2f}")
report = json.loads(subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=-ReadBlocks"],
                                   check=True, capture_output=True, text=True).stdout)
for b in report["benchmarks"]:
    print(f"kx {b['name']}: {b['cpu_time']:.2f} {b['time_unit']} CPU")
print(load())
