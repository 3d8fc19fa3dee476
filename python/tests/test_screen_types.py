"""The registered screen types on real molecules: no false negatives.

Our side is examples/kxscreentype. The WEHI molecules of rdkit-data are prepared and screened as
targets; seeded fragments of them (as queries under BuildQueryExprs 0x208 and 0x1208, bonds
0x01100000) and the PAINS SMARTS are checked, prepared and screened as queries. Wherever an
accepted query matches a molecule, its screen must lie inside the molecule's: a bit outside it
would screen out a true hit. The CI run takes 60 fragments; KX_SCREEN_FRAGMENTS=3000 runs the
full check.
"""
import os
import subprocess

from example_programs import example_program
from screen_queries import wehi_fragments, write_queries

FRAGMENTS = int(os.environ.get("KX_SCREEN_FRAGMENTS", "60"))
SEED = 20261216
# Registered in the type-2 screen and set by no group, on either side.
MDL_NEVER_SET = ["4 min neighbors (radius 1) (1X)", "4 min neighbors (radius 1) (2X)", "6-membered N orto N",
                 "6-membered N orto O", "min 4 hetero neighs (radius 2) (4X)"]


def kxscreentype(*args):
    program = example_program("kxscreentype")
    return subprocess.run([str(program), *map(str, args)], capture_output=True, text=True, check=True,
                          timeout=1800).stdout


def test_mdl_query_screens_lie_inside_the_screens_of_their_hits(tmp_path):
    queries = tmp_path / "queries.txt"
    _, pains = write_queries(queries, FRAGMENTS, SEED)
    out = kxscreentype("sound", 2, queries, wehi_fragments.WEHI)
    print("\n".join(line for line in out.splitlines() if not line.startswith("set "))[-3000:])
    tail = dict(line.rsplit(" ", 1) for line in out.splitlines()
                if not line.startswith(("false negative ", "set ")))
    set_names = {line.split(" ", 2)[2] for line in out.splitlines() if line.startswith("set ")}
    assert int(tail["queries"]) == 2 * FRAGMENTS + len(pains)
    assert int(tail["accepted"]) > 2 * FRAGMENTS  # every fragment, and the PAINS the type describes
    assert int(tail["pairs"]) > 20000
    assert tail["unregistered"] == "0"  # bits 888 to 890 among them
    assert not set_names & set(MDL_NEVER_SET)
    assert len(set_names) > 500  # the screens say something
    assert tail["false negatives:"] == "0"
