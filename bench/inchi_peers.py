#!/usr/bin/python3
"""InChIs per second on the WEHI PAINS test set: our KxCreateInChI and KxParseInChI (bench_inchi,
run here too) against Open Babel's OBConversion.WriteString "inchi" on molecules read beforehand
and its ReadString of the InChIs written, all through Debian's libinchi, in one run, with the
ratios.

    bench/inchi_peers.py [path of bench_inchi [rounds]]   (default build/bench/bench/bench_inchi, 5)

Two figures per side. "median": rounds interleave the sides (one run of bench_inchi, then one
pass of each Open Babel call over the set, the side that starts turning each round), and each
side's rate is the median of its rounds, so that a busy spell of the machine costs both sides
alike; in each round bench_inchi's figure is its second repetition and Open Babel has made a
pass before, so both are repeated calls. "first": one pass over the set in a process of its own
that has only read the molecules, as a script converting one file sees it (bench_inchi held to
a single iteration).
Open Babel is timed in process CPU time; bench_inchi's generation rates are CPU time too, its
parse rate wall time, as the library works in the parser's child process.
"""
import csv
import os
import pathlib
import subprocess
import sys

from openbabel import openbabel

from peer_timing import WEHI, benchmark_rates, interleaved_rates, pass_rate

openbabel.obErrorLog.SetOutputLevel(0)

WRITE, READ = "Open Babel WriteString inchi", "Open Babel ReadString inchi"


def open_babel_inputs():
    """The set's molecules as Open Babel reads them, and the InChIs it writes of them."""
    with open(WEHI, newline="") as f:
        texts = [row[0] for row in csv.reader(f)]
    reader = openbabel.OBConversion()
    reader.SetInFormat("smi")
    mols = []
    for text in texts:
        mol = openbabel.OBMol()
        reader.ReadString(mol, text)
        mols.append(mol)
    writer = openbabel.OBConversion()
    writer.SetOutFormat("inchi")
    return mols, [writer.WriteString(mol).strip() for mol in mols]


def open_babel_passes(mols, inchis):
    """Name -> a pass over the set by that Open Babel call."""
    writer = openbabel.OBConversion()
    writer.SetOutFormat("inchi")
    reader = openbabel.OBConversion()
    reader.SetInFormat("inchi")

    def write():
        for mol in mols:
            writer.WriteString(mol)

    def read():
        for text in inchis:
            reader.ReadString(openbabel.OBMol(), text)

    return {WRITE: write, READ: read}


def fresh_open_babel(name):
    """Molecules per second of one pass of the named call in a new process."""
    out = subprocess.run([sys.executable, os.path.abspath(__file__), "--fresh", name],
                         check=True, capture_output=True, text=True).stdout
    return float(out.split()[-1])


def main(argv):
    if argv[1:2] == ["--fresh"]:
        mols, inchis = open_babel_inputs()
        print(pass_rate(open_babel_passes(mols, inchis)[argv[2]], len(mols)))
        return 0
    root = pathlib.Path(__file__).resolve().parents[1]
    program = argv[1] if len(argv) > 1 else str(root / "build/bench/bench/bench_inchi")
    rounds = int(argv[2]) if len(argv) > 2 else 5
    mols, inchis = open_babel_inputs()
    passes = open_babel_passes(mols, inchis)
    medians = interleaved_rates(program, "per_s", passes, len(mols), rounds)
    first = benchmark_rates(program, "per_s", repetitions=1, min_time=1e-9)
    first.update({name: fresh_open_babel(name) for name in passes})
    print(f"{len(mols)} molecules of {WEHI}; medians of {rounds} interleaved rounds, "
          f"first: one pass in a new process; load {os.getloadavg()[0]:.1f}")
    print(f"{'':36s} {'median /s':>10s} {'ratio':>6s} {'first /s':>10s} {'ratio':>6s}")
    for name in medians:
        peer_name = READ if "Parse" in name else WRITE
        if name in passes:
            print(f"{name:36s} {medians[name]:10.0f} {'':6s} {first[name]:10.0f}")
            continue
        line = f"{name:36s} {medians[name]:10.0f} {medians[name] / medians[peer_name]:6.2f} "
        line += f"{first[name]:10.0f} {first[name] / first[peer_name]:6.2f}"
        print(line)
    print("ratio: our rate over Open Babel's (WriteString for generation, ReadString for parsing), "
          "above 1 we are faster")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
