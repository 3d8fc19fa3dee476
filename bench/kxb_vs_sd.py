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

Two first passes are printed. In the first, every format's input molecules are read by our SD
reader before the passes (WriteRead): the SD side's reader is then warm, the KXB and KXZ sides'
reader and writer cold. In the second (WriteReadOwnInput), each format's process reads its input
with its own reader, the KXB and KXZ sides from the same molecules written once as .kxb and .kxz
into a temporary directory, the SD side from the .sdf as before, as RDKit's does: on every side
the reader is warm and the writer cold. The repeated figure is the first benchmark's.

A third first pass (WriteReadWarmCode, KXB and SD) has every bit of the format's code warm: one
molecule went through its writer and reader before the pass, only the pass's data is fresh. Its
ratio is what the first pass would come to without cold code on either side; what it still lacks
of the repeated pass is fresh memory.

    /usr/bin/python3 bench/kxb_vs_sd.py [build/bench/bench/bench_kxb]
"""
import json
import os
import subprocess
import sys
import tempfile

from peer_rounds import benchmark_calls, interleaved, load, python_calls

FILES = {
    "egfr": "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "props": "/usr/share/RDKit/Data/NCI/first_200.props.sdf",
}
FORMATS = ("KXB", "KXZ", "SD", "KXB-MC", "KXZ-MC")
OWN_INPUT = ("KXB", "KXZ", "KXB-MC", "KXZ-MC")
WARM_CODE = ("KXB", "SD")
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


def bytes_per_mol(program, env):
    """Benchmark name -> bytes per molecule of its format, from one short run."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_min_time=0.01"], check=True,
                          capture_output=True, text=True, env=env)
    return {b["name"]: b["bytes_per_mol"] for b in json.loads(done.stdout)["benchmarks"]}


def rdkit_bytes_per_mol(path):
    code = RDKIT_SETUP % path + "\nn, size = write_read()\nprint(size / len(mols))"
    done = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True)
    return float(done.stdout.strip())


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_kxb"
    print(load())
    with tempfile.TemporaryDirectory() as inputs:
        # The KXB and KXZ inputs of the own-reader passes, written once by the first process that
        # needs them.
        env = dict(os.environ, KX_BENCH_KXB_INPUTS=inputs)
        sizes = bytes_per_mol(program, env)
        for label, path in FILES.items():
            compare(program, env, sizes, label, path)
    print(load())


def compare(program, env, sizes, label, path):
    sides = {fmt: (lambda fmt=fmt: benchmark_calls(program, "WriteRead/%s/%s" % (fmt, label), 1.0, env))
             for fmt in FORMATS}
    # Only their first pass is used: a short run.
    for fmt in OWN_INPUT:
        sides[fmt + " own"] = lambda fmt=fmt: benchmark_calls(program, "WriteReadOwnInput/%s/%s" % (fmt, label), 0.05,
                                                              env)
    for fmt in WARM_CODE:
        sides[fmt + " warm"] = lambda fmt=fmt: benchmark_calls(program, "WriteReadWarmCode/%s/%s" % (fmt, label), 0.05,
                                                               env)
    sides["RDKit"] = lambda: python_calls(RDKIT_SETUP % path, "write_read()", 10)
    rounds = interleaved(sides, ROUNDS)
    # The SD sides read their input with their own reader in either benchmark.
    own_first = {side: rounds[side + " own" if side in OWN_INPUT else side][0] for side in FORMATS + ("RDKit",)}
    sd_first, sd_rep = rounds["SD"]
    print(f"{label}: write + read of the whole file, CPU ms: first pass with the input read by our SD reader / "
          f"by the format's own reader, repeated")
    for side in FORMATS + ("RDKit",):
        first, rep = rounds[side]
        own = own_first[side]
        print(f"  {side:6s} {first:8.2f} / {own:8.2f} / {rep:8.2f}   our SD / this: "
              f"{sd_first / first:5.2f} / {sd_first / own:5.2f} / {sd_rep / rep:5.2f}")
    warm = {side: rounds[side + " warm"][0] for side in WARM_CODE}
    print(f"  first pass with the code warm, CPU ms: KXB {warm['KXB']:.2f}, our SD {warm['SD']:.2f}; our SD / KXB: "
          f"{warm['SD'] / warm['KXB']:5.2f}")
    r_first, r_rep = rounds["RDKit"]
    for side in FORMATS:
        if side != "SD":
            first, rep = rounds[side]
            print(f"  {side} against RDKit SD: {r_first / first:5.2f} / {r_first / own_first[side]:5.2f} / "
                  f"{r_rep / rep:5.2f} times as fast")
    sd_bytes = sizes["WriteRead/SD/%s" % label]
    forms = ", ".join(f"{side} {sizes['WriteRead/%s/%s' % (side, label)]:.1f} "
                      f"({sizes['WriteRead/%s/%s' % (side, label)] / sd_bytes:.2f} of our SD)"
                      for side in FORMATS if side != "SD")
    print(f"  bytes per molecule: our SD {sd_bytes:.1f}, RDKit SD {rdkit_bytes_per_mol(path):.1f}, {forms}")
    for side in OWN_INPUT:
        if sizes["WriteReadOwnInput/%s/%s" % (side, label)] != sizes["WriteRead/%s/%s" % (side, label)]:
            print(f"  {side}: the own reader's input writes other bytes than the SD reader's")


if __name__ == "__main__":
    main()
