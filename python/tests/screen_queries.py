"""The queries of the screen soundness tests (test_screen_peers, test_screen_types,
test_molecule_screen): seeded fragments of rdkit-data's WEHI molecules ("frag" lines) followed by
its 480 PAINS SMARTS ("smarts" lines), as examples/kxscreen and examples/kxscreentype read them.
The tests take wehi_fragments (bench/) from here too."""
import csv
import pathlib
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[2] / "bench"))
import wehi_fragments  # noqa: E402

PAINS = "/usr/share/RDKit/Data/Pains/wehi_pains.csv"
FUNCTIONAL_GROUPS = "/usr/share/RDKit/Data/FunctionalGroups.txt"
RLEWIS = "/usr/share/RDKit/Data/SmartsLib/RLewis_smarts.txt"


def write_queries(path, fragments, seed):
    """Writes the query file to path: `fragments` seeded fragments, then the PAINS. Answers the
    10,000 WEHI SMILES the fragments came from and the PAINS texts."""
    smiles = wehi_fragments.read_wehi()
    assert len(smiles) == 10000
    lines = [line for line, _ in wehi_fragments.fragments(smiles, fragments, seed)]
    with open(PAINS) as f:
        pains = [row[0] for row in csv.reader(f)]
    assert len(pains) == 480
    path.write_text("".join(line + "\n" for line in lines + ["smarts " + p for p in pains]))
    return smiles, pains


def smarts_library():
    """The SMARTS of rdkit-data's functional groups (second tab field) and of its SmartsLib filters
    by Richard Lewis (first field), comments and blank lines skipped."""
    texts = []
    with open(FUNCTIONAL_GROUPS) as f:
        for line in f:
            fields = line.rstrip("\n").split("\t")
            if not line.startswith("//") and len(fields) >= 2 and fields[1].strip():
                texts.append(fields[1].strip())
    with open(RLEWIS) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                texts.append(line.split()[0])
    return texts
