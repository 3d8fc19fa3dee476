#!/usr/bin/python3
"""Molecule values of data-flow records against RDKit's binary molecules, in one run: our
"Chem.Mol" ValueToBytes and BytesToJSON (bench_dataflow's MolValueToBytes and MolBytesToJSON)
beside RDKit's Mol.ToBinary() and Chem.MolToJSON(Chem.Mol(bytes)), on every molecule of
rdkit-data's egfr.sdf (each side's own SD reader, hydrogens kept). Ours also decompresses twice
(gzip, then the zstd container) and writes a SMILES into each document.

Each side runs in a fresh process per round, the rounds interleaved with the order turning each
round (peer_rounds.py): the first pass over all molecules in the process and the median of the
repeated passes, each the median over the rounds, in process CPU time, printed in microseconds per
molecule with the machine's load before and after. The speed ratio is peer time over ours (above
1: ours is faster).

    /usr/bin/python3 bench/dataflow_rdkit.py [build/rel/bench/bench_dataflow] [rounds]
"""
import json
import subprocess
import sys

from peer_rounds import benchmark_calls, interleaved, load, python_calls

EGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"
SETUP = f"""
from rdkit import Chem, RDLogger
RDLogger.DisableLog("rdApp.*")
mols = [m for m in Chem.SDMolSupplier({EGFR!r}, removeHs=False) if m is not None]
binaries = [m.ToBinary() for m in mols]
"""
CALLS = {
    "ValueToBytes": "[m.ToBinary() for m in mols]",
    "BytesToJSON": "[Chem.MolToJSON(Chem.Mol(b)) for b in binaries]",
}
PEER_NAMES = {"ValueToBytes": "Mol.ToBinary()", "BytesToJSON": "MolToJSON(Mol(bytes))"}


def peer_molecules():
    done = subprocess.run([sys.executable, "-c", SETUP + "print(len(mols))"], check=True, capture_output=True,
                          text=True)
    return int(done.stdout.split()[-1])


def our_molecules(program):
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=^MolValueToBytes$",
                           "--benchmark_min_time=0.01"], check=True, capture_output=True, text=True)
    return int(json.loads(done.stdout)["benchmarks"][0]["molecules"])


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/rel/bench/bench_dataflow"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    ours_n, peer_n = our_molecules(program), peer_molecules()
    print(f"egfr.sdf: {ours_n} molecules read by ours, {peer_n} by RDKit; {rounds} interleaved rounds")
    print(load())
    for step, call in CALLS.items():
        got = interleaved({
            "ours": lambda: benchmark_calls(program, "Mol" + step, seconds=2.0),
            "rdkit": lambda: python_calls(SETUP, call, 10),
        }, rounds)
        (o_first, o_warm), (r_first, r_warm) = got["ours"], got["rdkit"]
        per = lambda ms, n: 1e3 * ms / n
        print(f"{step:12s} ours first {per(o_first, ours_n):7.1f} us/mol, repeated {per(o_warm, ours_n):7.1f} | "
              f"RDKit {PEER_NAMES[step]} first {per(r_first, peer_n):7.1f}, repeated {per(r_warm, peer_n):7.1f} | "
              f"speed ours/RDKit first {per(r_first, peer_n) / per(o_first, ours_n):5.2f}, "
              f"repeated {per(r_warm, peer_n) / per(o_warm, ours_n):5.2f}")
    print(load())


if __name__ == "__main__":
    main()
