#!/usr/bin/python3
"""RDKit's side of bench_screen_types: pattern fingerprints of the WEHI set, the peer of the
type-2 molecule screens, and the 480 PAINS SMARTS searched over it through a SubstructLibrary
with a PatternHolder, the peer of the screened search. Times are process CPU seconds, the best of
three rounds.

"fingerprint" prints "seconds <s> molecules <n>": Chem.PatternFingerprint of every molecule,
parsing excluded. "library" prints "build <s> search <s> hits <n>": the library filled with the
molecules and their pattern fingerprints, then every PAINS query (MolFromSmarts, hydrogens not
merged) counted over it.
"""
import csv
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdSubstructLibrary

RDLogger.DisableLog("rdApp.*")
WEHI = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"
PAINS = "/usr/share/RDKit/Data/Pains/wehi_pains.csv"


def molecules():
    with open(WEHI) as f:
        texts = [line.split(",")[0].strip().strip('"') for line in f if line.strip()]
    return [m for m in (Chem.MolFromSmiles(t) for t in texts) if m is not None]


def best(run, rounds=3):
    times = []
    for _ in range(rounds):
        start = time.process_time()
        result = run()
        times.append(time.process_time() - start)
    return min(times), result


def main():
    mols = molecules()
    if sys.argv[1] == "fingerprint":
        seconds, _ = best(lambda: [Chem.PatternFingerprint(m) for m in mols])
        print("seconds %.6f molecules %d" % (seconds, len(mols)))
        return
    with open(PAINS) as f:
        queries = [Chem.MolFromSmarts(row[0]) for row in csv.reader(f)]
    queries = [q for q in queries if q is not None]

    def build():
        library = rdSubstructLibrary.SubstructLibrary(rdSubstructLibrary.MolHolder(),
                                                      rdSubstructLibrary.PatternHolder())
        for m in mols:
            library.AddMol(m)
        return library
    build_seconds, library = best(build, rounds=1)
    search_seconds, hits = best(lambda: sum(len(library.GetMatches(q, maxResults=len(mols))) for q in queries))
    print("build %.6f search %.6f hits %d" % (build_seconds, search_seconds, hits))


if __name__ == "__main__":
    main()
