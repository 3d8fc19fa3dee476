#!/usr/bin/python3
"""SD records per second on rdkit-data's egfr.sdf and first_200.props.sdf: our reader
(bench_sd_read, run here too) and RDKit's ForwardSDMolSupplier (its defaults: sanitised,
hydrogens removed) over the same bytes held in memory, in one run, with the ratios.

    /usr/bin/python3 bench/sd_peers.py [path of bench_sd_read]   (default build/bench/bench/...)
"""
import io
import pathlib
import sys
import time

from rdkit import Chem, RDLogger

from peer_timing import benchmark_rates

RDLogger.DisableLog("rdApp.*")
FILES = {
    "BM_ReadSD_egfr": "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "BM_ReadSD_first_200": "/usr/share/RDKit/Data/NCI/first_200.props.sdf",
}


def rdkit_rate(data, rounds=5):
    best = None
    for _ in range(rounds):
        start = time.perf_counter()
        count = sum(1 for m in Chem.ForwardSDMolSupplier(io.BytesIO(data)) if m is not None)
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return count / best


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/bench/bench/bench_sd_read")
    ours = benchmark_rates(program, "records_per_s")
    for name, path in FILES.items():
        theirs = rdkit_rate(pathlib.Path(path).read_bytes())
        print(f"{pathlib.Path(path).name:22s} kx {ours[name]:9.0f} records/s  RDKit {theirs:9.0f} records/s  "
              f"kx/RDKit {ours[name] / theirs:5.2f}")


if __name__ == "__main__":
    main()
