#!/usr/bin/python3
"""SMILES per second on the WEHI PAINS test set: our parser (bench_smiles_parse, run here too),
RDKit's MolFromSmiles and Open Babel's OBConversion.ReadString, in one run, with the ratios.

    bench/smiles_parse_peers.py [path of bench_smiles_parse]   (default build/bench/bench/...)
"""
import csv
import pathlib
import sys

from openbabel import openbabel
from rdkit import Chem, RDLogger

from peer_timing import WEHI, benchmark_rates, best_rate

RDLogger.DisableLog("rdApp.*")
openbabel.obErrorLog.SetOutputLevel(0)


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/bench/bench/bench_smiles_parse")
    with open(WEHI, newline="") as f:
        texts = [row[0] for row in csv.reader(f)]
    conversion = openbabel.OBConversion()
    conversion.SetInFormat("smi")
    rates = benchmark_rates(program, 'smiles_per_s')
    rdkit = best_rate(texts, Chem.MolFromSmiles)
    obabel = best_rate(texts, lambda t: conversion.ReadString(openbabel.OBMol(), t))
    print(f"{len(texts)} SMILES of {WEHI}")
    for name, rate in rates.items():
        print(f"{name:28s} {rate:10.0f} SMILES/s  {rate / rdkit:5.2f}x RDKit  {rate / obabel:5.2f}x Open Babel")
    print(f"{'RDKit MolFromSmiles':28s} {rdkit:10.0f} SMILES/s")
    print(f"{'Open Babel ReadString':28s} {obabel:10.0f} SMILES/s")


if __name__ == "__main__":
    main()
