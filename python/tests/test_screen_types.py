"""The registered screen types on real molecules: no false negatives.

Our side is examples/kxscreentype. The WEHI molecules of rdkit-data are prepared and screened as
targets; seeded fragments of them (as queries under BuildQueryExprs 0x208 and 0x1208, bonds
0x01100000) and the PAINS SMARTS are checked, prepared and screened as queries; the SMARTS screen
(type 3) takes rdkit-data's functional groups and Richard Lewis's filters too. Wherever an
accepted query matches a molecule, its screen must lie inside the molecule's: a bit outside it
would screen out a true hit. The CI run takes 60 fragments; KX_SCREEN_FRAGMENTS=3000 runs the
full check, and the SMARTS screen then against the NCI set's first 5,000 molecules as well.
"""
import os
import subprocess

from example_programs import example_program
import pytest

from screen_queries import smarts_library, wehi_fragments, write_queries

FRAGMENTS = int(os.environ.get("KX_SCREEN_FRAGMENTS", "60"))
FULL = "KX_SCREEN_FRAGMENTS" in os.environ
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"
SEED = 20261216
# Registered in the type-2 screen and set by no group, on either side.
MDL_NEVER_SET = ["4 min neighbors (radius 1) (1X)", "4 min neighbors (radius 1) (2X)", "6-membered N orto N",
                 "6-membered N orto O", "min 4 hetero neighs (radius 2) (4X)"]
SMARTS_NEVER_SET = ["4 min neighbors (radius 1) (1X)", "4 min neighbors (radius 1) (2X)"]


def kxscreentype(*args):
    program = example_program("kxscreentype")
    return subprocess.run([str(program), *map(str, args)], capture_output=True, text=True, check=True,
                          timeout=1800).stdout


def sound(out):
    """The tail of a "sound" run by key, and the names of the features set in some screen."""
    print("\n".join(line for line in out.splitlines() if not line.startswith("set "))[-3000:])
    tail = dict(line.rsplit(" ", 1) for line in out.splitlines()
                if not line.startswith(("false negative ", "set ", "screened out ")))
    set_names = {line.split(" ", 2)[2] for line in out.splitlines() if line.startswith("set ")}
    return tail, set_names


def test_mdl_query_screens_lie_inside_the_screens_of_their_hits(tmp_path):
    queries = tmp_path / "queries.txt"
    _, pains = write_queries(queries, FRAGMENTS, SEED)
    tail, set_names = sound(kxscreentype("sound", 2, queries, wehi_fragments.WEHI))
    assert int(tail["queries"]) == 2 * FRAGMENTS + len(pains)
    assert int(tail["accepted"]) > 2 * FRAGMENTS  # every fragment, and the PAINS the type describes
    assert int(tail["pairs"]) > 20000
    assert tail["unregistered"] == "0"  # bits 888 to 890 among them
    assert not set_names & set(MDL_NEVER_SET)
    assert len(set_names) > 500  # the screens say something
    assert tail["false negatives:"] == "0"


@pytest.mark.parametrize("targets", [wehi_fragments.WEHI] + ([NCI] if FULL else []))
def test_smarts_query_screens_lie_inside_the_screens_of_their_hits(tmp_path, targets):
    queries = tmp_path / "queries.txt"
    _, pains = write_queries(queries, FRAGMENTS, SEED)
    library = smarts_library()
    with open(queries, "a") as f:
        f.write("".join("smarts " + text + "\n" for text in library))
    out = kxscreentype("sound", 3, queries, targets)
    tail, set_names = sound(out)
    assert int(tail["queries"]) == 2 * FRAGMENTS + len(pains) + len(library)
    # Every fragment, the PAINS without explicit hydrogen and most of the library.
    assert int(tail["accepted"]) > 2 * FRAGMENTS + 90 + len(library) // 2
    assert int(tail["pairs"]) > 20000
    screened, unmatched = next(map(int, line.split()[2:]) for line in out.splitlines()
                               if line.startswith("screened out "))
    print("screened out", screened, "of", unmatched, "non-matching pairs")
    assert screened > unmatched // 2
    assert tail["unregistered"] == "0"  # bits 873 to 884 and 886 to 893 among them
    assert not set_names & set(SMARTS_NEVER_SET)
    assert len(set_names) > 500
    assert tail["false negatives:"] == "0"
