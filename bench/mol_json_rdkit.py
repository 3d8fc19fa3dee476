#!/usr/bin/python3
"""Molecule JSON against RDKit's, in one run: our bench_mol_json (run here) and RDKit's
Chem.MolToJSON and Chem.JSONToMols on the same molecules, egfr.sdf (as RDKit's SD reader gives
them, hydrogens kept) and 2XHE as bench_mol_json writes it (RDKit's PDB reader, unsanitised).
RDKit sits out the 100,000-atom tiling: its MolToJSON alone ran for over ten minutes on it, so
that line shows ours only. Milliseconds per call (best of a few, in process CPU time, as Google
Benchmark times them), the first call on fresh molecules or texts beside it, bytes per molecule,
and ours/peer as a speed ratio (peer time over ours: above 1 means ours is faster).

    /usr/bin/python3 bench/mol_json_rdkit.py [directory of bench_mol_json] (default build/bench/bench)
"""
import pathlib
import sys

from rdkit import Chem, RDLogger

from peer_timing import benchmark_best_times, best_time_ms, first_call_ms

RDLogger.DisableLog("rdApp.*")
EGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"
ENTRY = "/tmp/kx_bench_2xhe.pdb"  # written by bench_mol_json (bench/tiled_pdb.h)


def peer(load):
    mols = load()
    fresh = load()
    write_first = first_call_ms(lambda: [Chem.MolToJSON(m) for m in fresh])
    texts = [Chem.MolToJSON(m) for m in mols]
    write = best_time_ms(lambda: [Chem.MolToJSON(m) for m in mols], rounds=3)
    copies = [str(t) for t in texts]
    read_first = first_call_ms(lambda: [Chem.JSONToMols(t) for t in copies])
    read = best_time_ms(lambda: [Chem.JSONToMols(t) for t in texts], rounds=3)
    size = sum(len(t) for t in texts) / len(texts)
    return {"Write": (write, write_first), "Read": (read, read_first)}, size


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/bench/bench"
    kx = benchmark_best_times(str(directory / "bench_mol_json"),
                              ("first_ms", "bytes_per_mol", "kxb_bytes_per_mol"))
    loads = {
        "Egfr": lambda: [m for m in Chem.SDMolSupplier(EGFR, removeHs=False) if m is not None],
        "2XHE": lambda: [Chem.MolFromPDBFile(ENTRY, removeHs=False, sanitize=False)],
    }
    for label, load in loads.items():
        rd, rd_size = peer(load)
        for step in ("Write", "Read"):
            k_ms, k_first, k_bpm, kxb_bpm = kx["BM_%sJSON/%s" % (step, label)]
            r_ms, r_first = rd[step]
            print(f"{step.lower():5s} {label:5s} ours {k_ms:9.2f} ms (first {k_first:9.2f})  "
                  f"RDKit {r_ms:9.2f} ms (first {r_first:9.2f})  ours/peer {r_ms / k_ms:5.2f} "
                  f"(first {r_first / k_first:5.2f})")
        print(f"bytes/mol {label:5s} ours {k_bpm:10.0f}  KXB {kxb_bpm:10.0f}  RDKit {rd_size:10.0f}")
    for step in ("Write", "Read"):
        k_ms, k_first, k_bpm, kxb_bpm = kx["BM_%sJSON/Tiled" % step]
        print(f"{step.lower():5s} Tiled ours {k_ms:9.2f} ms (first {k_first:9.2f})")
    print(f"bytes/mol Tiled ours {k_bpm:10.0f}  KXB {kxb_bpm:10.0f}")


if __name__ == "__main__":
    main()
