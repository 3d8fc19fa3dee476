#!/usr/bin/python3
"""RDKit's side of bench_screen_types: the WEHI set put into a SubstructLibrary with a PatternHolder,
the peer of our target screens of every type, and the 480 PAINS SMARTS searched over it, the peer
of the screened search. Times are process CPU seconds of one thread, the median of three rounds,
unless said otherwise.

"build" prints "first <s> seconds <s> fingerprints <s> molecules <n>": the library filled with the
molecules and their pattern fingerprints on one thread (AddMol, parsing excluded), "first" the
first fill in the process, "seconds" the median of three more, "fingerprints" the median of three
passes of Chem.PatternFingerprint alone. "library" prints "build <s> search <s> hits <n>": the
library filled, then every PAINS query (MolFromSmarts, hydrogens not merged) counted over it on
one thread; "first" is the first of the search rounds, on a library never searched. "threads <s>"
is the same search with GetMatches on every core, in wall-clock seconds: CPU time summed over
threads would count the threads' waiting and overlap as work.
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


def rounds(run, count=3, clock=time.process_time):
    """The times of count runs and the last result."""
    times = []
    for _ in range(count):
        start = clock()
        result = run()
        times.append(clock() - start)
    return times, result


def median(times):
    return sorted(times)[len(times) // 2]


def build(mols):
    library = rdSubstructLibrary.SubstructLibrary(rdSubstructLibrary.MolHolder(), rdSubstructLibrary.PatternHolder())
    for m in mols:
        library.AddMol(m)
    return library


def main():
    mols = molecules()
    if sys.argv[1] == "build":
        first, _ = rounds(lambda: build(mols), count=1)
        times, _ = rounds(lambda: build(mols))
        fingerprints, _ = rounds(lambda: [Chem.PatternFingerprint(m) for m in mols])
        print("first %.6f seconds %.6f fingerprints %.6f molecules %d"
              % (first[0], median(times), median(fingerprints), len(mols)))
        return
    with open(PAINS) as f:
        queries = [Chem.MolFromSmarts(row[0]) for row in csv.reader(f)]
    queries = [q for q in queries if q is not None]

    build_times, library = rounds(lambda: build(mols), count=1)

    def search(threads):
        return sum(len(library.GetMatches(q, numThreads=threads, maxResults=len(mols))) for q in queries)
    search_times, hits = rounds(lambda: search(1))
    thread_times, thread_hits = rounds(lambda: search(-1), clock=time.perf_counter)
    if thread_hits != hits:
        sys.exit("threaded search found %d hits, one thread %d" % (thread_hits, hits))
    print("build %.6f search %.6f first %.6f threads %.6f hits %d"
          % (build_times[0], median(search_times), search_times[0], median(thread_times), hits))


if __name__ == "__main__":
    main()
