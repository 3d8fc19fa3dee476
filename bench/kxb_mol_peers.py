#!/usr/bin/python3
"""The "KxMolBase" record against our SD form and RDKit's binary form, on 2XHE and its
100,000-atom tiling, in one run: milliseconds per write and per read (best of a few, in process
CPU time, as Google Benchmark times them), the first call on fresh data beside it, bytes per
atom, and the ratios. Our side is bench_kxb_mol (run here); RDKit's is Mol.ToBinary() and
Chem.Mol(bytes) on 2XHE as its PDB reader gives it unsanitised. RDKit sits out the 100,000-atom
tiling: ToBinary alone runs for minutes on it (however the molecule is made: its PDB reader,
copies of 2XHE joined, or its SD reader, which crashes on our SD form of the tiling), so that
line shows our two forms only.

    /usr/bin/python3 bench/kxb_mol_peers.py [directory of bench_kxb_mol] (default build/bench/bench)
"""
import pathlib
import sys

from rdkit import Chem, RDLogger

from peer_timing import benchmark_best_times, best_time_ms, first_call_ms

RDLogger.DisableLog("rdApp.*")
# Written by bench_kxb_mol (bench/tiled_pdb.h); the tiling is ours alone.
FILES = {"2XHE": "/tmp/kx_bench_2xhe.pdb", "Tiled": None}


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/bench/bench"
    kx = benchmark_best_times(str(directory / "bench_kxb_mol"), ("first_ms", "bytes_per_atom"))
    for label, path in FILES.items():
        if path is None:
            for step in ("Write", "Read"):
                k_ms, k_first, k_bpa = kx["BM_%sKXB_%s" % (step, label)]
                s_ms, s_first, s_bpa = kx["BM_%sSD_%s" % (step, label)]
                print(f"{step.lower():5s} {label:5s} KXB {k_ms:8.2f} ms (first {k_first:8.2f})  "
                      f"SD {s_ms:8.2f} ms (first {s_first:8.2f})  KXB/SD {k_ms / s_ms:5.2f}")
            print(f"bytes/atom {label:5s} KXB {k_bpa:6.1f}  SD {s_bpa:6.1f}  KXB/SD {k_bpa / s_bpa:5.2f}")
            continue
        mol = Chem.MolFromPDBFile(path, removeHs=False, sanitize=False)
        atoms = mol.GetNumAtoms()
        fresh = Chem.MolFromPDBFile(path, removeHs=False, sanitize=False)
        write_first = first_call_ms(lambda: fresh.ToBinary())
        data = mol.ToBinary()
        write = best_time_ms(lambda: mol.ToBinary())
        read_first = first_call_ms(lambda: Chem.Mol(bytes(data)))
        read = best_time_ms(lambda: Chem.Mol(data))
        rd = {"Write": (write, write_first), "Read": (read, read_first)}
        for step in ("Write", "Read"):
            k_ms, k_first, k_bpa = kx["BM_%sKXB_%s" % (step, label)]
            s_ms, s_first, s_bpa = kx["BM_%sSD_%s" % (step, label)]
            r_ms, r_first = rd[step]
            print(f"{step.lower():5s} {label:5s} KXB {k_ms:8.2f} ms (first {k_first:8.2f})  "
                  f"SD {s_ms:8.2f} ms (first {s_first:8.2f})  RDKit {r_ms:8.2f} ms (first {r_first:8.2f})  "
                  f"KXB/SD {k_ms / s_ms:5.2f}  KXB/RDKit {k_ms / r_ms:5.2f} (first {k_first / r_first:5.2f})")
        print(f"bytes/atom {label:5s} KXB {k_bpa:6.1f}  SD {s_bpa:6.1f}  RDKit {len(data) / atoms:6.1f}  "
              f"KXB/SD {k_bpa / s_bpa:5.2f}  KXB/RDKit {k_bpa * atoms / len(data):5.2f}")


if __name__ == "__main__":
    main()
