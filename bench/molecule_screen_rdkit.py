#!/usr/bin/python3
"""RDKit's PatternFingerprint as the peer of bench_molecule_screen: the same WEHI molecules and
seeded fragment queries (bench/wehi_fragments.py), fingerprinted, and the share of non-matching
query-molecule pairs that the fingerprints screen out.

"fragments N" prints the N fragment lines; "time N M" prints, for the first M molecules and the N
fragments as SMARTS, "molecules <best of three seconds> <count>", "queries <seconds> <count>" and
"screened <pairs screened out> <non-matching pairs>", parsing excluded.
"""
import sys
import time

from rdkit import Chem, DataStructs

import wehi_fragments

SEED = 20261216


def best(f, rounds=3):
    times = []
    for _ in range(rounds):
        start = time.process_time()
        f()
        times.append(time.process_time() - start)
    return min(times)


def main():
    n = int(sys.argv[2])
    smiles = wehi_fragments.read_wehi()
    frags = wehi_fragments.fragments(smiles, n, SEED)
    if sys.argv[1] == "fragments":
        print("\n".join(line for line, _ in frags))
        return
    m = int(sys.argv[3])
    mols = [x for x in (Chem.MolFromSmiles(s) for s in smiles[:m]) if x is not None]
    queries = [q for q in (Chem.MolFromSmarts(s) for _, s in frags) if q is not None]
    print("molecules %.6f %d" % (best(lambda: [Chem.PatternFingerprint(x) for x in mols]), len(mols)))
    print("queries %.6f %d" % (best(lambda: [Chem.PatternFingerprint(q) for q in queries]), len(queries)))
    mfps = [Chem.PatternFingerprint(x) for x in mols]
    screened = unmatched = 0
    for q in queries:
        qfp = Chem.PatternFingerprint(q)
        for x, fp in zip(mols, mfps):
            if x.HasSubstructMatch(q):
                continue
            unmatched += 1
            screened += DataStructs.AllProbeBitsMatch(qfp, fp) is False
    print("screened %d %d" % (screened, unmatched))


if __name__ == "__main__":
    main()
