#!/usr/bin/python3
"""KXB against our SD form and RDKit's SD reader and writer, on three SD files of rdkit-data, in
one run: milliseconds per file for writing and reading every molecule (best of a few, in process
CPU time, as Google Benchmark times them), the first pass on fresh data beside it, bytes per
molecule, and the ratios. Our side is bench_kxb_sd (run here); RDKit's is Chem.SDMolSupplier
over the file's text (sanitising, as it does by default, and without: our reader perceives
nothing beyond the file either) and Chem.SDWriter into a string, data items included.

    /usr/bin/python3 bench/kxb_sd_peers.py [directory of bench_kxb_sd] (default build/bench/bench)
"""
import io
import pathlib
import sys

from rdkit import Chem, RDLogger

from peer_timing import benchmark_best_times, best_time_ms, first_call_ms

RDLogger.DisableLog("rdApp.*")
FILES = {
    "egfr": "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf",
    "props": "/usr/share/RDKit/Data/NCI/first_200.props.sdf",
    "pubchem": "/usr/share/RDKit/Projects/DbCLI/testData/pubchem.200.sdf",
}


def rdkit_read(text, sanitize):
    supplier = Chem.SDMolSupplier()
    supplier.SetData(text, sanitize=sanitize, removeHs=False)
    return [m for m in supplier if m is not None]


def rdkit_write(mols):
    out = io.StringIO()
    writer = Chem.SDWriter(out)
    for m in mols:
        writer.write(m)
    writer.close()
    return out.getvalue()


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    directory = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else root / "build/bench/bench"
    kx = benchmark_best_times(str(directory / "bench_kxb_sd"), ("first_ms", "bytes_per_mol"))
    for label, path in FILES.items():
        text = pathlib.Path(path).read_text()
        mols = rdkit_read(text, True)
        read_first = first_call_ms(lambda: rdkit_read(str(text), True))
        read = best_time_ms(lambda: rdkit_read(text, True))
        read_plain = best_time_ms(lambda: rdkit_read(text, False))
        fresh = rdkit_read(text, True)
        write_first = first_call_ms(lambda: rdkit_write(fresh))
        written = rdkit_write(mols)
        write = best_time_ms(lambda: rdkit_write(mols))
        rd = {"Write": (write, write_first), "Read": (read, read_first)}
        for step in ("Write", "Read"):
            k_ms, k_first, k_bpm = kx["%sKXB/%s" % (step, label)]
            s_ms, s_first, s_bpm = kx["%sSD/%s" % (step, label)]
            r_ms, r_first = rd[step]
            print(f"{step.lower():5s} {label:7s} KXB {k_ms:7.2f} ms (first {k_first:7.2f})  "
                  f"SD {s_ms:7.2f} ms (first {s_first:7.2f})  RDKit {r_ms:7.2f} ms (first {r_first:7.2f})  "
                  f"KXB/SD {k_ms / s_ms:5.2f}  KXB/RDKit {k_ms / r_ms:5.2f} (first {k_first / r_first:5.2f})")
        print(f"read  {label:7s} RDKit unsanitised {read_plain:7.2f} ms  "
              f"KXB/RDKit unsanitised {kx['ReadKXB/' + label][0] / read_plain:5.2f}")
        print(f"bytes/mol {label:7s} KXB {k_bpm:8.1f}  SD {s_bpm:8.1f}  RDKit SD {len(written) / len(mols):8.1f}  "
              f"KXB/SD {k_bpm / s_bpm:5.2f}")


if __name__ == "__main__":
    main()
