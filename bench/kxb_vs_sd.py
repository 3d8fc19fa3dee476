#!/usr/bin/python3
"""KXB and KXZ through the molecule streams against our SD form and RDKit's SD writer and reader,
in one run: every molecule of egfr.sdf and first_200.props.sdf of rdkit-data written into a
string and read back (one pass: the whole file both ways). Each side runs in a fresh process per
round, the rounds interleaved with the order turning each round (peer_rounds.py): "first" is the
first pass in the process, "repeated" the median of the further passes, each the median over the
rounds, in process CPU milliseconds. Our side is bench_kxb (built by scripts/bench.sh, or passed
as its path); RDKit's is Chem.SDWriter into a string and Chem.SDMolSupplier over it (sanitising,
as it does by default; our SD reader perceives aromaticity too), data items included. Bytes per
molecule of each form and the machine's load before and after are printed.

    /usr/bin/python3 bench/kxb_vs_sd.py [build/bench/bench/bench_kxb]
"""
import json
import subprocess
import sys

from peer_rounds import benchmark_calls, interleaved, load, python_calls

FILES = {
    "egfr": "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "props": "/usr/share/RDKit/Data/NCI/first_200.props.sdf",
}
FORMATS = ("KXB", "KXZ", "SD", "KXB-MC", "KXZ-MC")
ROUNDS = 7

RDKIT_SETUP = """
import io
from rdkit import Chem, RDLogger
RDLogger.DisableLog("rdApp.*")
supplier = Chem.SDMolSupplier(%r, removeHs=False)
mols = [m for m in supplier if m is not None]
def write_read():
    out = io.StringIO()
    writer = Chem.SDWriter(out)
    for m in mols:
        writer.write(m)
    writer.close()
    text = out.getvalue()
    back = Chem.SDMolSupplier()
    back.SetData(text, removeHs=False)
    return len([m for m in back if m is not None]), len(text)
"""


def bytes_per_mol(program):
    """Benchmark name -> bytes per molecule of its format, from one short run."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.01"], check=True,
                          capture_output=True, text=True)
    return {b["name"]: b["bytes_per_mol"] for b in json.loads(done.stdout)["benchmarks"]}


def rdkit_bytes_per_mol(path):
    code = RDKIT_SETUP % path + "\nn, size = write_read()\nprint(size / len(mols))"
    done = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True)
    return float(done.stdout.strip())


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_kxb"
    print(load())
    sizes = bytes_per_mol(program)
    for label, path in FILES.items():
        sides = {fmt: (lambda fmt=fmt: benchmark_calls(program, "WriteRead/%s/%s" % (fmt, label), 1.0))
                 for fmt in FORMATS}
        sides["RDKit"] = lambda: python_calls(RDKIT_SETUP % path, "write_read()", 10)
        rounds = interleaved(sides, ROUNDS)
        sd_first, sd_rep = rounds["SD"]
        print(f"{label}: write + read of the whole file, first / repeated CPU ms")
        for side in FORMATS + ("RDKit",):
            first, rep = rounds[side]
            print(f"  {side:6s} {first:8.2f} / {rep:8.2f}   our SD / this: {sd_first / first:5.2f} / {sd_rep / rep:5.2f}")
        for side in FORMATS:
            if side != "SD":
                (first, rep), (r_first, r_rep) = rounds[side], rounds["RDKit"]
                print(f"  {side} against RDKit SD: {r_first / first:5.2f} / {r_rep / rep:5.2f} times as fast")
        sd_bytes = sizes["WriteRead/SD/%s" % label]
        forms = ", ".join(f"{side} {sizes['WriteRead/%s/%s' % (side, label)]:.1f} "
                          f"({sizes['WriteRead/%s/%s' % (side, label)] / sd_bytes:.2f} of our SD)"
                          for side in FORMATS if side != "SD")
        print(f"  bytes per molecule: our SD {sd_bytes:.1f}, RDKit SD {rdkit_bytes_per_mol(path):.1f}, {forms}")
    print(load())


if __name__ == "__main__":
    main()
