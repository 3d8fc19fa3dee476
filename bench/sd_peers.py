#!/usr/bin/python3
"""SD records per second on rdkit-data's egfr.sdf and first_200.props.sdf, in one run, with the
ratios (both sides in process CPU time, as Google Benchmark times its rates):
- reading: our reader (bench_sd_read, run here too) and RDKit's ForwardSDMolSupplier (its
  defaults: sanitised, hydrogens removed) over the same bytes held in memory;
- writing: our writer (bench_sd_write, V2000 and V3000 at the default output flavour) and RDKit's
  SDWriter into memory (V2000, and with SetForceV3000), on the records as each reads them with
  hydrogens kept.

    /usr/bin/python3 bench/sd_peers.py [directory of bench_sd_read and bench_sd_write]
                                       (default build/bench/bench)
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
        start = time.process_time()
        count = sum(1 for m in Chem.ForwardSDMolSupplier(io.BytesIO(data)) if m is not None)
        elapsed = time.process_time() - start
        best = elapsed if best is None else min(best, elapsed)
    return count / best


def rdkit_write_rate(data, v3000, rounds=5):
    mols = [m for m in Chem.ForwardSDMolSupplier(io.BytesIO(data), removeHs=False) if m is not None]
    best = None
    for _ in range(rounds):
        start = time.process_time()
        text = io.StringIO()
        writer = Chem.SDWriter(text)
        writer.SetForceV3000(v3000)
        for m in mols:
            writer.write(m)
        writer.close()
        elapsed = time.process_time() - start
        best = elapsed if best is None else min(best, elapsed)
    return len(mols) / best


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/bench/bench"
    ours = benchmark_rates(str(directory / "bench_sd_read"), "records_per_s")
    for name, path in FILES.items():
        theirs = rdkit_rate(pathlib.Path(path).read_bytes())
        print(f"read  {pathlib.Path(path).name:22s} kx {ours[name]:9.0f} records/s  RDKit {theirs:9.0f} records/s  "
              f"kx/RDKit {ours[name] / theirs:5.2f}")
    written = benchmark_rates(str(directory / "bench_sd_write"), "records_per_s")
    for name, path in FILES.items():
        for kind in ("V2000", "V3000"):
            mine = written[name.replace("ReadSD", "WriteSD") + "_" + kind]
            theirs = rdkit_write_rate(pathlib.Path(path).read_bytes(), kind == "V3000")
            print(f"write {pathlib.Path(path).name:22s} {kind} kx {mine:9.0f} records/s  RDKit {theirs:9.0f} "
                  f"records/s  kx/RDKit {mine / theirs:5.2f}")


if __name__ == "__main__":
    main()
