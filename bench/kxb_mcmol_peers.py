#!/usr/bin/python3
"""The multi-conformer molecule record against our SD form and RDKit's binary form, in one run:
50 and 500 conformers of the first egfr.sdf molecule (bench_kxb_mcmol, run here, which also
leaves the conformers as SD text in /tmp/kx_bench_mcmol_<n>.sdf). Per storage type, container
and form: write + read milliseconds (best cpu time of the repetitions, first calls beside),
bytes, and the ratios to our SD and to RDKit's Mol.ToBinary() + Chem.Mol(bytes) of the same
conformers (read from that SD text into one molecule).

    /usr/bin/python3 bench/kxb_mcmol_peers.py [directory of bench_kxb_mcmol] (default build/bench/bench)
"""
import json
import pathlib
import subprocess
import sys
import time

from rdkit import Chem, RDLogger

from peer_timing import best_time_ms

RDLogger.DisableLog("rdApp.*")
TYPES = {1: "float", 2: "double", 4: "half"}
FORMS = {0: "plain", 1: "gzip", 2: "zstd"}


def ours(program, repetitions=3):
    """Benchmark name -> (best cpu ms per call, first_ms, bytes)."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions,
                           "--benchmark_filter=KXB|SD"], capture_output=True, text=True, check=True)
    out = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b.get("run_name", b["name"]).replace("/min_time:0.200", "")
        best = min(out[name][0], b["cpu_time"]) if name in out else b["cpu_time"]
        out[name] = (best, b["first_ms"], b["bytes"])
    return out


def first_ms(run):
    start = time.process_time()
    run()
    return (time.process_time() - start) * 1e3


def rdkit(n):
    """RDKit's write + read ms, first write + read ms, bytes for the n conformers."""
    supplier = Chem.SDMolSupplier("/tmp/kx_bench_mcmol_%d.sdf" % n, removeHs=False, sanitize=False)
    mols = [m for m in supplier if m is not None]
    mol = Chem.Mol(mols[0])
    for m in mols[1:]:
        mol.AddConformer(m.GetConformer(), assignId=True)
    fresh = Chem.Mol(mol)
    data = fresh.ToBinary()
    first = first_ms(lambda: Chem.Mol(fresh.ToBinary()))
    write = best_time_ms(lambda: mol.ToBinary())
    read = best_time_ms(lambda: Chem.Mol(data))
    return write + read, first, len(data), mol.GetNumConformers()


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/bench/bench"
    kx = ours(str(directory / "bench_kxb_mcmol"))
    for n in (50, 500):
        sd_ms = kx["BM_WriteSD/%d" % n][0] + kx["BM_ReadSD/%d" % n][0]
        sd_bytes = kx["BM_WriteSD/%d" % n][2]
        r_ms, r_first, r_bytes, r_confs = rdkit(n)
        print(f"{n} conformers: SD {sd_ms:8.2f} ms {sd_bytes:9.0f} bytes; RDKit ({r_confs} conformers) "
              f"{r_ms:8.2f} ms (first {r_first:8.2f}) {r_bytes:9d} bytes")
        for t, tname in TYPES.items():
            for f, fname in FORMS.items():
                for cart in (0, 1):
                    key = "%d/%d/%d/%d" % (t, n, f, cart)
                    w = kx["BM_WriteKXB/" + key]
                    r = kx["BM_ReadKXB/" + key]
                    ms = w[0] + r[0]
                    first = w[1] + r[1]
                    print(f"  {tname:6s} {fname:5s} {'Cartesian' if cart else 'offsets  '} {ms:8.3f} ms "
                          f"(first {first:8.3f}) {w[2]:9.0f} bytes  SD/KXB time {sd_ms / ms:6.1f}  "
                          f"KXB/SD bytes {w[2] / sd_bytes:5.3f}  KXB/RDKit time {ms / r_ms:5.2f} "
                          f"bytes {w[2] / r_bytes:5.3f}")


if __name__ == "__main__":
    main()
