#!/usr/bin/python3
"""InChI work on the 10,000 molecules of the WEHI PAINS test set against Open Babel, which calls
the same InChI library (Debian's libinchi), in one run: our KxCreateInChI, KxCreateInChIKey and
KxParseInChI (bench_inchi) beside Open Babel's WriteString "inchi" and "inchikey" on molecules it
read beforehand and its ReadString of the InChIs, with the ratios.

    bench/inchi_peers.py [path of bench_inchi [rounds]]   (default build/bench/bench/bench_inchi, 5)

Each side runs in a fresh process per round, rounds interleaved with the order turning, so that a
busy spell of the machine costs both sides alike; every figure is the median over the rounds.
"first" is a process's first pass over the set, on molecules no call has seen (the library's code
and memory cold too), as a script converting one file sees it; "repeated" is the median of the
passes after it in the same process. Both sides are single-threaded and read the same SMILES
file. Generation is timed in process CPU time on both sides. Our parser runs the library in a
child process, so parsing is timed in wall time on both sides.

Open Babel passes the library no time-out; we pass the 60 s of the default options, which has
the library read the CPU clock nine more times per molecule: BM_CreateInChINoTimeOut shows what
that costs.
"""
import os
import pathlib
import subprocess
import sys
import tempfile

from peer_rounds import benchmark_calls, interleaved, load, python_calls
from peer_timing import WEHI

SETUP = """
import csv
from openbabel import openbabel
openbabel.obErrorLog.SetOutputLevel(0)
with open(%(smiles)r, newline="") as f:
    texts = [row[0] for row in csv.reader(f)]
reader = openbabel.OBConversion()
reader.SetInFormat("smi")
mols = []
for text in texts:
    mol = openbabel.OBMol()
    reader.ReadString(mol, text)
    mols.append(mol)
assert len(mols) == 10000, len(mols)
writer = openbabel.OBConversion()
writer.SetOutFormat(%(format)r)
"""

WRITE = "for mol in mols: writer.WriteString(mol)"

READ_SETUP = """
from openbabel import openbabel
openbabel.obErrorLog.SetOutputLevel(0)
with open(%(inchis)r) as f:
    inchis = f.read().split("\\n")
assert len(inchis) == 10000, len(inchis)
reader = openbabel.OBConversion()
reader.SetInFormat("inchi")
"""

READ = "for text in inchis: reader.ReadString(openbabel.OBMol(), text)"

# Ours -> the Open Babel call it is set beside.
ROWS = {
    "BM_CreateInChI": "Open Babel WriteString inchi",
    "BM_CreateInChINoTimeOut": "Open Babel WriteString inchi",
    "BM_CreateInChIKey": "Open Babel WriteString inchikey",
    "BM_ParseInChI/real_time": "Open Babel ReadString inchi (wall)",
}


def open_babel_inchis():
    """The InChIs Open Babel writes for the set, made here so that no timed process has used the
    library before its first pass."""
    code = SETUP % {"smiles": WEHI, "format": "inchi"}
    code += "\nprint('\\n'.join(writer.WriteString(m).strip() for m in mols))"
    out = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True).stdout
    return out.rstrip("\n")


def uptime():
    return subprocess.run(["uptime"], capture_output=True, text=True).stdout.strip()


def main(argv):
    root = pathlib.Path(__file__).resolve().parents[1]
    program = argv[1] if len(argv) > 1 else str(root / "build/bench/bench/bench_inchi")
    rounds = int(argv[2]) if len(argv) > 2 else 5
    print("before:", uptime())
    with tempfile.NamedTemporaryFile("w", suffix=".inchi", delete=False) as f:
        f.write(open_babel_inchis())
        inchis = f.name
    repeats = 4  # Open Babel's passes after its first; bench_inchi runs about as many in 6 s
    sides = {}
    for name in ROWS:
        sides[name] = (lambda n: lambda: benchmark_calls(program, n, seconds=6.0))(name)
    for out in ("inchi", "inchikey"):
        setup = SETUP % {"smiles": WEHI, "format": out}
        sides["Open Babel WriteString " + out] = (lambda s: lambda: python_calls(s, WRITE, repeats))(setup)
    read_setup = READ_SETUP % {"inchis": inchis}
    sides["Open Babel ReadString inchi (wall)"] = lambda: python_calls(read_setup, READ, repeats, clock="perf_counter")
    try:
        got = interleaved(sides, rounds)
    finally:
        os.unlink(inchis)
    print(f"10,000 molecules of {WEHI}; medians of {rounds} interleaved rounds, each side in a fresh process")
    print(f"{'':36s} {'first s':>8s} {'repeated s':>10s}")
    for name, (first, repeated) in got.items():
        print(f"{name:36s} {first / 1e3:8.3f} {repeated / 1e3:10.3f}")
    print(f"{'ratio, ours over Open Babel':36s} {'first':>8s} {'repeated':>10s}   (below 1 we are faster)")
    for ours, peer in ROWS.items():
        print(f"{ours:36s} {got[ours][0] / got[peer][0]:8.2f} {got[ours][1] / got[peer][1]:10.2f}   against {peer}")
    print("after:", uptime(), "|", load())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
