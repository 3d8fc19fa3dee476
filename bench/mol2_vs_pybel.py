#!/usr/bin/python3
"""MOL2 reading and writing of rdkit-data's egfr set by bench_mol2 and by Open Babel, in one run.

Open Babel turns egfr.sdf into MOL2 first; bench_mol2 (build it with scripts/bench.sh, or pass its
path) then reads that same file and writes what it read, and pybel reads it (readfile) and writes
each molecule read back as MOL2 (write), best of a few rounds. Prints records per second of both
and the ratios kx / pybel.

    /usr/bin/python3 bench/mol2_vs_pybel.py [build/bench/bench/bench_mol2]
"""

import os
import subprocess
import sys
import tempfile

from openbabel import openbabel, pybel

from peer_timing import benchmark_rates, best_rate

EGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"

program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_mol2"
openbabel.obErrorLog.SetOutputLevel(0)
with tempfile.TemporaryDirectory() as work:
    path = os.path.join(work, "egfr.mol2")
    subprocess.run(["obabel", "-isdf", EGFR, "-omol2", "-O", path], check=True, capture_output=True)
    os.environ["KX_BENCH_MOL2"] = path
    ours = benchmark_rates(program, "records_per_s")
    mols = list(pybel.readfile("mol2", path))
    read = best_rate([path], lambda p: sum(1 for _ in pybel.readfile("mol2", p))) * len(mols)
    write = best_rate(mols, lambda m: m.write("mol2"))

print(f"kx read: {ours['ReadMOL2']:.0f} records/s, pybel read: {read:.0f} records/s, "
      f"kx / pybel: {ours['ReadMOL2'] / read:.2f}")
print(f"kx write: {ours['WriteMOL2']:.0f} records/s, pybel write: {write:.0f} records/s, "
      f"kx / pybel: {ours['WriteMOL2'] / write:.2f}")
