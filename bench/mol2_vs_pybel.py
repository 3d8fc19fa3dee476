#!/usr/bin/python3
"""MOL2 reading and writing of rdkit-data's egfr set by bench_mol2 and by Open Babel, in one run.

Open Babel turns egfr.sdf into MOL2 first; bench_mol2 (build it with scripts/bench.sh, or pass its
path) then reads that same file and writes what it read, and pybel reads it (readfile) and writes
each molecule read back as MOL2 (write). Prints records per second of both and the ratios
kx / pybel.

    /usr/bin/python3 bench/mol2_vs_pybel.py [build/bench/bench/bench_mol2 [rounds]]   (5 rounds)

Two figures per side. "median": rounds interleave the sides (one run of bench_mol2, then one pass
of each pybel call over the set, the side that starts turning each round), and each side's rate
is the median of its rounds, so that a busy spell of the machine costs both sides alike; in each
round bench_mol2's figure is its second repetition and pybel has made a pass before, so both are
repeated calls. "first": one pass over the set in a process of its own that has only read the
file (and, for writing, the molecules), bench_mol2 held to a single iteration. Both sides are
timed in process CPU time, single-threaded.
"""
import os
import subprocess
import sys
import tempfile

from openbabel import openbabel, pybel

from peer_timing import benchmark_rates, interleaved_rates, pass_rate

EGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"
READ, WRITE = "pybel readfile mol2", "pybel write mol2"


def pybel_passes(path):
    """Name -> a pass over the set by that pybel call, and the number of records."""
    mols = list(pybel.readfile("mol2", path))

    def read():
        for _ in pybel.readfile("mol2", path):
            pass

    def write():
        for mol in mols:
            mol.write("mol2")

    return {READ: read, WRITE: write}, len(mols)


def fresh_pybel(name, path):
    """Records per second of one pass of the named call in a new process."""
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--fresh", name, path],
                         check=True, capture_output=True, text=True).stdout
    return float(out.split()[-1])


def main(argv):
    openbabel.obErrorLog.SetOutputLevel(0)
    if argv[1:2] == ["--fresh"]:
        passes, count = pybel_passes(argv[3])
        print(pass_rate(passes[argv[2]], count))
        return 0
    program = argv[1] if len(argv) > 1 else "build/bench/bench/bench_mol2"
    rounds = int(argv[2]) if len(argv) > 2 else 5
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "egfr.mol2")
        subprocess.run(["obabel", "-isdf", EGFR, "-omol2", "-O", path], check=True, capture_output=True)
        os.environ["KX_BENCH_MOL2"] = path
        passes, count = pybel_passes(path)
        medians = interleaved_rates(program, "records_per_s", passes, count, rounds)
        first = benchmark_rates(program, "records_per_s", repetitions=1, min_time=1e-9)
        first.update({name: fresh_pybel(name, path) for name in passes})
    print(f"{count} records of {EGFR} as Open Babel's MOL2; medians of {rounds} interleaved rounds, "
          f"first: one pass in a new process; load {os.getloadavg()[0]:.1f}")
    print(f"{'':22s} {'median /s':>10s} {'ratio':>6s} {'first /s':>10s} {'ratio':>6s}")
    for name, peer_name in (("ReadMOL2", READ), ("WriteMOL2", WRITE)):
        print(f"{name:22s} {medians[name]:10.0f} {medians[name] / medians[peer_name]:6.2f} "
              f"{first[name]:10.0f} {first[name] / first[peer_name]:6.2f}")
        print(f"{peer_name:22s} {medians[peer_name]:10.0f} {'':6s} {first[peer_name]:10.0f}")
    print("ratio: our rate over pybel's, above 1 we are faster")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
