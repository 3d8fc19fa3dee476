#!/usr/bin/python3
"""RDKit's unique matches of twenty graph-only screen pattern texts over the WEHI set, the peer of
bench_screen (which runs the same texts' SetBits) and of the pattern counts in
python/tests/test_screen_peers.py.

"patterns" prints the texts, one a line; "time" prints "seconds <best of three> <pairs> <matches>":
GetSubstructMatches (uniquify, maxMatches 16384) of every text on every molecule, parsing excluded.
"""
import sys
import time

# Graph-only texts of the SMARTS screen's fused-ring, ring-framework, ortho and meta, N, O, S, NO,
# halide and propane groups.
PATTERNS = [
    "*1~*~*~*2~*~1~*~*~*~2",
    "*1~*~*~*2~*~1~*~*~*~*~2",
    "*1~*~*~*~*~1~*2~*~*~*~*~2",
    "*1~*~*~*~*~*~1~*~*2~*~*~*~*~*~2",
    "*1~*~*(~*)~*(~*)~*~*~1",
    "*1~*~*(~[#8])~*(~[#6])~*~*~1",
    "*1~*(~[#7])~*~*~*(~[#6])~*~1",
    "*~1*~*~[#7]~*~1~[#6]",
    "[#6]~[#7](~[#6])~[#6]",
    "[#6]~[#6](~[#7])~[#7]",
    "[#6]~[#7](~[#6])(~[#6])~[#6]",
    "[#6]~[#6](~[#8])~[#8]",
    "[#6]~[#6]~[#8]~[#6]~[#6]",
    "[#16]~[#6](~[#6])~[#6]",
    "[#6]~[#7](~[#8])~[#8]",
    "[#6]~[#6](~[#6]~[#7])~[#8]",
    "[#6](~[#9])(~[#9])~[#9]",
    "[#17]~[#6](~[#6])~[#6]",
    "[#6]~[#6]~[#6]",
    "[#6](~[#7])~[#8]",
]


def main():
    if sys.argv[1] == "patterns":
        print("\n".join(PATTERNS))
        return
    from rdkit import Chem, RDLogger

    import wehi_fragments
    RDLogger.DisableLog("rdApp.*")
    queries = [Chem.MolFromSmarts(p) for p in PATTERNS]
    mols = [m for m in (Chem.MolFromSmiles(s) for s in wehi_fragments.read_wehi()) if m is not None]
    times, matches = [], 0
    for _ in range(3):
        start = time.perf_counter()
        matches = sum(len(m.GetSubstructMatches(q, uniquify=True, maxMatches=16384)) for m in mols for q in queries)
        times.append(time.perf_counter() - start)
    print("seconds %.6f %d %d" % (min(times), len(mols) * len(queries), matches))


if __name__ == "__main__":
    main()
