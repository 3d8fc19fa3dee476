#!/usr/bin/python3
"""RDKit's substructure matching over seeded WEHI fragments against the whole WEHI set, the peer
of bench_subsearch.

"fragments N" prints the N fragments as the "frag" lines that bench_subsearch and
examples/kxsubsearch read; "time N" prints "seconds <single> <unique> <pairs> <matched pairs>":
the best of three runs of HasSubstructMatch over every fragment and molecule, and of
GetSubstructMatches (uniquify, maxMatches 100000) over the same pairs, parsing excluded. The
peer test runs a subset of the same comparison for counts; N = 2000 is the full set (slow).
"""
import sys
import time

from rdkit import Chem

import wehi_fragments

SEED = 20261215
count = int(sys.argv[2]) if len(sys.argv) > 2 else 200
smiles = wehi_fragments.read_wehi()
fragments = wehi_fragments.fragments(smiles, count, SEED)

if sys.argv[1] == "fragments":
    for line, _ in fragments:
        print(line)
    sys.exit(0)

queries = [Chem.MolFromSmarts(sm) for _, sm in fragments]
mols = [m for m in (Chem.MolFromSmiles(s) for s in smiles) if m is not None]


def best(work):
    times = []
    for _ in range(3):
        start = time.perf_counter()
        result = work()
        times.append(time.perf_counter() - start)
    return min(times), result


single, matched = best(lambda: sum(m.HasSubstructMatch(q) for q in queries for m in mols))
unique, _ = best(lambda: sum(len(m.GetSubstructMatches(q, uniquify=True, maxMatches=100000))
                             for q in queries for m in mols))
print("seconds %.6f %.6f %d %d" % (single, unique, len(queries) * len(mols), matched))
