#!/usr/bin/python3
"""CountSelection beside MDAnalysis, ProDy and PyMOL on tilings of one real entry, in one run.

The entry is 4JSV (Debian python3-pdbfixer), tiled to about 100,000 and 1,000,000 atoms: each
copy is shifted and its chains get chain ids and residue numbers of their own, so that chain and
residue keys stay unique per copy. Every toolkit reads the same file, single-threaded. Per
selection, in process CPU time, medians over interleaved rounds (the order of the toolkits turns
each round), the counts beside them and the ratio of our time to the fastest peer's:

- "first": the first call on a fresh molecule (a copy made untimed just before);
- "read": ours on the molecule read anew from the file (untimed), beside the peers' first calls:
  our copy of a molecule that was selected before carries what the selection derived from it;
- "repeat": repeated calls on the same molecule, ours with the answers the molecule keeps for
  such texts emptied first (other texts selected untimed in between push them out), so that the
  call evaluates the text;
- "kept": ours called again at once, answered from what the molecule kept, beside the peers'
  repeated calls.

Each toolkit selects once on the entry itself before the table, so that no first call pays for
what a process does once. The machine's load is printed with each table.

    PYTHONPATH=build/bench/python /usr/bin/python3 bench/kxselect_vs_mdanalysis.py [copies...]

Counts differ where the toolkits mean different things (listed with the table): MDAnalysis'
"backbone" is N, CA, C, O of protein residues as ours; PyMOL's texts below are written to ask
the same question in its language.
"""

import os

# One thread for every toolkit: the peers' numerical libraries read these when they load.
for _var in ("OMP_NUM_THREADS", "OPENBLAS_NUM_THREADS", "MKL_NUM_THREADS", "NUMEXPR_NUM_THREADS"):
    os.environ[_var] = "1"

import statistics
import sys
import tempfile
import time
import warnings

from corvane import kxchem, kxselect

SOURCE = "/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb"
COPIES = (4, 45)  # 88,776 and 998,730 atoms
SPACING = 200.0
CHAIN_IDS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
RESIDUE_SHIFT = 3000  # per round of chain ids; 4JSV numbers its residues below 2700
FORGET_TEXTS = 16

# label, kx, MDAnalysis, ProDy, PyMOL
SELECTIONS = [
    ("name", "name CA", "name CA", "name CA", "name CA"),
    ("residue name", "resn ADP", "resname ADP", "resname ADP", "resn ADP"),
    ("chain", "chain A", "chainID A", "chain A", "chain A"),
    ("residue range", "resi 100-200", "resid 100:200", "resnum 100 to 200", "resi 100-200"),
    ("backbone", "backbone", "backbone", "backbone", "polymer.protein and name N+CA+C+O"),
    ("protein and name CA", "protein and name CA", "protein and name CA", "protein and name CA",
     "polymer.protein and name CA"),
    ("name C* and not name CA", "name C* and not name CA", "name C* and not name CA",
     'name "C.*" and not name CA', "name C* and not name CA"),
    ("around", "resn ADP around 5", "around 5 resname ADP",
     "(within 5 of resname ADP) and not resname ADP", "resn ADP around 5"),
    ("byres", "byres (resn ADP around 5)", "byres (around 5 resname ADP)",
     "same residue as ((within 5 of resname ADP) and not resname ADP)",
     "byres (resn ADP around 5)"),
]


def tile(copies, path):
    """Writes the tiling; returns its atom count. Serials run on modulo 100,000 (the column)."""
    with open(SOURCE) as f:
        records = [line.rstrip("\n") for line in f if line.startswith(("ATOM  ", "HETATM"))]
    chains = sorted({line[21] for line in records})
    atoms = 0
    with open(path, "w") as out:
        for copy in range(copies):
            shift = (SPACING * (copy % 4), SPACING * (copy // 4 % 4), SPACING * (copy // 16))
            for line in records:
                chain = copy * len(chains) + chains.index(line[21])
                resi = int(line[22:26]) + RESIDUE_SHIFT * (chain // len(CHAIN_IDS))
                xyz = "".join("%8.3f" % (float(line[30 + 8 * k:38 + 8 * k]) + shift[k]) for k in range(3))
                atoms += 1
                out.write("%s%5d%s%s%4d%s%s%s\n" % (line[:6], atoms % 100000, line[11:21],
                                                     CHAIN_IDS[chain % len(CHAIN_IDS)], resi,
                                                     line[26:30], xyz, line[54:]))
        out.write("END\n")
    return atoms


class Kx:
    name = "kx"

    def __init__(self, path):
        self.path = path
        self.mol = self.read()

    def read(self):
        return next(iter(kxchem.kxmolistream(self.path)))

    def atoms(self):
        return self.mol.NumAtoms()

    def fresh(self):
        return self.mol.CreateCopy()

    def warm(self):
        self.count(next(iter(kxchem.kxmolistream(SOURCE))), "name CA")

    def count(self, mol, text):
        return kxselect.CountSelection(mol, text)

    def forget(self, mol):
        # A molecule keeps the answers of its last few texts that its columns alone decide;
        # sixteen other such texts, more than it keeps, push out every one.
        for k in range(FORGET_TEXTS):
            kxselect.CountSelection(mol, "index %d" % k)


class MDAnalysisPeer:
    name = "MDA"

    def __init__(self, path):
        import MDAnalysis
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            self.mol = MDAnalysis.Universe(path)

    def atoms(self):
        return len(self.mol.atoms)

    def fresh(self):
        return self.mol.copy()

    def warm(self):
        import MDAnalysis
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            self.count(MDAnalysis.Universe(SOURCE), "name CA")

    def count(self, universe, text):
        return len(universe.select_atoms(text))


class ProDyPeer:
    name = "ProDy"

    def __init__(self, path):
        import prody
        prody.confProDy(verbosity="none")
        self.mol = prody.parsePDB(path)

    def atoms(self):
        return self.mol.numAtoms()

    def fresh(self):
        return self.mol.copy()

    def warm(self):
        import prody
        self.count(prody.parsePDB(SOURCE), "name CA")

    def count(self, group, text):
        selection = group.select(text)
        return 0 if selection is None else selection.numAtoms()


class PyMOLPeer:
    name = "PyMOL"

    def __init__(self, path):
        import pymol2
        self.session = pymol2.PyMOL()
        self.session.start()
        self.cmd = self.session.cmd
        self.cmd.load(path, "m")
        self.mol = "m"
        self.copies = 0

    def atoms(self):
        return self.cmd.count_atoms("m")

    def fresh(self):
        self.cmd.delete("fresh*")
        self.copies += 1
        name = "fresh%d" % self.copies
        self.cmd.create(name, "m")
        return name

    def warm(self):
        self.cmd.load(SOURCE, "warm")
        self.count("warm", "name CA")
        self.cmd.delete("warm")

    def count(self, name, text):
        return self.cmd.count_atoms("%s and (%s)" % (name, text))


def timed(call):
    # Process CPU time: on a busy machine wall time would favour whichever call ran when it was
    # quiet; all toolkits run in this one process, so each is charged only its own work.
    start = time.process_time()
    result = call()
    return time.process_time() - start, result


def load():
    return "load %.1f %.1f %.1f on %d cores" % (*os.getloadavg(), os.cpu_count())


def run(copies, rounds):
    # The file stays while the toolkits live: MDAnalysis reads its coordinates from it again.
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "4jsv_x%d.pdb" % copies)
        print("4JSV x %d: %d atoms written, %s" % (copies, tile(copies, path), load()))
        toolkits = []
        for make in (Kx, MDAnalysisPeer, ProDyPeer, PyMOLPeer):
            seconds, toolkit = timed(lambda: make(path))
            toolkits.append(toolkit)
            print("  %-6s read %9d atoms in %6.2f s" % (toolkit.name, toolkit.atoms(), seconds))
            toolkit.warm()
        table(toolkits, rounds)
        print("  %d rounds, %s" % (rounds, load()))


def turned(items, r):
    """The items in the order of round r: each round starts one later."""
    k = r % len(items)
    return list(enumerate(items))[k:] + list(enumerate(items))[:k]


def first_calls(toolkits, texts, rounds):
    """Per toolkit, the median first call on a fresh copy, and ours on the molecule read anew."""
    first = [[] for _ in toolkits]
    read = []
    counts = [None] * len(toolkits)
    for r in range(rounds):
        for k, (toolkit, text) in turned(list(zip(toolkits, texts)), r):
            mol = toolkit.fresh()
            seconds, counts[k] = timed(lambda: toolkit.count(mol, text))
            first[k].append(seconds)
            del mol
            if k == 0:
                mol = toolkit.read()
                read.append(timed(lambda: toolkit.count(mol, text))[0])
                del mol
    medians = [statistics.median(times) for times in first]
    return list(zip(medians, counts)), [(statistics.median(read), counts[0])] + list(zip(medians[1:], counts[1:]))


def repeated_calls(toolkits, texts, rounds):
    """Per toolkit, the median repeated call on its molecule: ours with its kept answers
    emptied first, then ours again at once, answered from what it kept."""
    repeat = [[] for _ in toolkits]
    kept = []
    counts = [None] * len(toolkits)
    for r in range(rounds):
        for k, (toolkit, text) in turned(list(zip(toolkits, texts)), r):
            if k == 0:
                toolkit.forget(toolkit.mol)
            seconds, counts[k] = timed(lambda: toolkit.count(toolkit.mol, text))
            repeat[k].append(seconds)
            if k == 0:
                seconds, again = timed(lambda: toolkit.count(toolkit.mol, text))
                assert again == counts[0], (text, again, counts[0])
                kept.append(seconds)
    medians = [statistics.median(times) for times in repeat]
    figures = list(zip(medians, counts))
    return figures, [(statistics.median(kept), counts[0])] + figures[1:]


def table(toolkits, rounds):
    header = "%-24s %6s" % ("selection", "call")
    for toolkit in toolkits:
        header += " %9s %7s" % (toolkit.name + " ms", "n")
    print(header + " %7s" % "kx/best")
    for row in SELECTIONS:
        label, texts = row[0], row[1:]
        first, after_read = first_calls(toolkits, texts, max(3, rounds // 2))
        repeat, kept = repeated_calls(toolkits, texts, rounds)
        for kind, figures in (("first", first), ("read", after_read), ("repeat", repeat), ("kept", kept)):
            line = "%-24s %6s" % (label if kind == "first" else "", kind)
            for seconds, count in figures:
                line += " %9.2f %7d" % (seconds * 1e3, count)
            best_peer = min(seconds for seconds, _ in figures[1:])
            print(line + " %7.2f" % (figures[0][0] / best_peer))
        sys.stdout.flush()


def main(argv):
    sizes = [int(a) for a in argv[1:]] or list(COPIES)
    for copies in sizes:
        run(copies, rounds=7 if copies < 10 else 5)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
