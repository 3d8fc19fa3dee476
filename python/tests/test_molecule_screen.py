"""The Molecule screen (type 1) on real molecules, through examples/kxscreentype.

No false negatives: seeded fragments of the WEHI molecules (under the two option sets of the
type) and the PAINS SMARTS that the type's check accepts, prepared, against prepared WEHI
molecules; wherever a query matches a molecule, the query screen must lie inside the molecule
screen. The CI run takes a slice of the set; KX_SCREEN_FULL=1 runs the 10,000 molecules against
3,000 fragments. Determinism: the screens of a slice are the same across runs and across one and
eight threads.
"""
import os
import subprocess

from example_programs import example_program
from screen_queries import wehi_fragments, write_queries

SEED = 20261216
FULL = os.environ.get("KX_SCREEN_FULL") == "1"
FRAGMENTS = 3000 if FULL else 150
MOLECULES = 10000 if FULL else 400


def kxscreentype(*args):
    program = example_program("kxscreentype")
    return subprocess.run([str(program), *map(str, args)], capture_output=True, text=True, check=True,
                          timeout=3600).stdout


def write_targets(path, smiles):
    path.write_text("".join('"%s",x\n' % s for s in smiles))
    return path


def test_query_screens_lie_inside_the_screens_of_their_matches(tmp_path):
    queries = tmp_path / "queries.txt"
    smiles, _ = write_queries(queries, FRAGMENTS, SEED)
    # The slice holds the molecules the fragments came from often enough to match.
    targets = write_targets(tmp_path / "targets.csv", smiles[:MOLECULES])
    out = kxscreentype("sound", 1, queries, targets)
    tail = {}
    for line in out.splitlines():
        if line.startswith(("false negative ", "set ")):
            continue
        key = next((k for k in ("false negatives:", "screened out") if line.startswith(k)), line.split(" ", 1)[0])
        tail[key] = line[len(key):].strip()
    fragments, accepted = map(int, tail["fragments"].split())
    screened, unmatched = map(int, tail["screened out"].split())
    print("pairs %s, fragments accepted %d of %d, screened out %d of %d non-matching pairs, PAINS accepted %d"
          % (tail["pairs"], accepted, fragments, screened, unmatched,
             int(tail["accepted"]) - accepted))
    violated = sorted({line.split(" ", 3)[3] for line in out.splitlines() if line.startswith("false negative ")})
    assert fragments == 2 * FRAGMENTS
    assert accepted > 0.95 * fragments
    assert int(tail["pairs"]) > (100000 if FULL else 1000)
    assert screened > 0.5 * unmatched  # the screen says something
    assert tail["unregistered"] == "0"
    assert tail["false negatives:"] == "0", "\n".join(violated)


def test_screens_equal_across_runs_and_threads(tmp_path):
    smiles = wehi_fragments.read_wehi()[:MOLECULES]
    targets = write_targets(tmp_path / "targets.csv", smiles)
    once = kxscreentype("dump", 1, targets, 1)
    assert len(once.splitlines()) == len(smiles)
    assert kxscreentype("dump", 1, targets, 1) == once
    assert kxscreentype("dump", 1, targets, 8) == once
