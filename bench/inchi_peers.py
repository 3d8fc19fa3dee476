#!/usr/bin/python3
"""InChIs per second on the WEHI PAINS test set: our KxCreateInChI and KxParseInChI (bench_inchi,
run here too) against Open Babel's OBConversion.WriteString "inchi" on molecules read beforehand
and its ReadString of the InChIs written, all through Debian's libinchi, in one run, with the
ratios.

    bench/inchi_peers.py [path of bench_inchi]   (default build/bench/bench/bench_inchi)
"""
import csv
import pathlib
import sys

from openbabel import openbabel

from peer_timing import WEHI, benchmark_rates, best_rate

openbabel.obErrorLog.SetOutputLevel(0)


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/bench/bench/bench_inchi")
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
    inchis = [writer.WriteString(mol).strip() for mol in mols]
    inchi_reader = openbabel.OBConversion()
    inchi_reader.SetInFormat("inchi")
    rates = benchmark_rates(program, 'per_s')
    write = best_rate(mols, writer.WriteString)
    read = best_rate(inchis, lambda t: inchi_reader.ReadString(openbabel.OBMol(), t))
    print(f"{len(texts)} molecules of {WEHI}")
    for name, rate in rates.items():
        peer, what = (read, "ReadString") if "Parse" in name else (write, "WriteString")
        print(f"{name:36s} {rate:8.0f} /s  {rate / peer:5.2f}x Open Babel {what}")
    print(f"{'Open Babel WriteString inchi':36s} {write:8.0f} /s")
    print(f"{'Open Babel ReadString inchi':36s} {read:8.0f} /s")


if __name__ == "__main__":
    main()
