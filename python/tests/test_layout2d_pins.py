"""Pinned 2D coordinates: a change meant to make the layout faster must not move any atom.

Every molecule of the rdkit-data SMILES sets (WEHI, the first 5,000 NCI structures, the Free-Wilson
series, the fraggle actives, the NIBR filter examples), the hard ring systems and ring double bonds
of data/, and a few large generated molecules is laid out by examples/kxlayout2d, plainly and with
the stereo layout the writers use; each drawing is pinned as a hash of its coordinates as
kxlayout2d prints them (six decimals), recorded in layout2d_pins.txt. A change that moves atoms on
purpose regenerates the pins and says which molecules moved and why:

    /usr/bin/python3 python/tests/test_layout2d_pins.py build/rel/examples/kxlayout2d

prints the molecules whose drawings differ from the recorded pins and rewrites the file.
"""
import hashlib
import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
from rdkit_smiles_sets import read_smiles_sets  # noqa: E402

PINS = HERE / "layout2d_pins.txt"
DATA = HERE / "data"
FILES = ("layout_bridged_and_fused_macrocycles.smi", "layout_ring_trans_double_bond_nearly_linear.smi")
MODES = (("plain", ()), ("stereo", ("--stereo",)))


def large():
    """Generated molecules whose size shows how the layout grows: a chain, a ring, a carbon with
    thousands of neighbours, phenyl rings joined by CH2, and two deep trees."""
    rows = [("chain100000", "C" * 100000), ("ring20000", "C1" + "C" * 19998 + "C1"),
            ("star65600", "C(" + ")(".join(["C"] * 65599) + ")C"),
            ("phenylchain200", "c1ccc(cc1)C" * 200 + "c1ccccc1")]
    for name in ("layout_dendrimer_32765_slow.smi", "layout_ternary_tree_29524_slow.smi"):
        smiles, title = (DATA / name).read_text().split()[:2]
        rows.append((title, smiles))
    return rows


def sets():
    """Set name -> [(title, SMILES)] in file order."""
    out = {}
    for name, title, smiles in read_smiles_sets():
        out.setdefault(name, []).append((title, smiles))
    for name in FILES:
        rows = out.setdefault(name.split(".")[0], [])
        for line in (DATA / name).read_text().splitlines():
            if line.strip():
                smiles, title = line.split()[:2]
                rows.append((title, smiles))
    out["large"] = large()
    return out


def drawings(program, rows, args):
    """The coordinate hash of each row's drawing, "unread" where kxlayout2d could not read it."""
    text = "".join("%s %d\n" % (smiles, i) for i, (_, smiles) in enumerate(rows))
    out = subprocess.run([str(program), *args], input=text, capture_output=True, text=True,
                         check=True).stdout.splitlines()
    hashes, k = [], 0
    while k < len(out):
        words = out[k].split()
        k += 1
        if words[2] == "unread":
            hashes.append("unread")
            continue
        n = int(words[4])
        coords = "\n".join(out[k:k + n])
        k += n
        hashes.append(hashlib.blake2b(coords.encode(), digest_size=6).hexdigest())
    assert len(hashes) == len(rows)
    return hashes


def pins_of(program):
    """(set, index) -> (title, hash of the plain drawing, hash of the stereo drawing)."""
    pins = {}
    for name, rows in sets().items():
        modes = MODES if name != "large" else MODES[:1]
        got = [drawings(program, rows, args) for _, args in modes]
        for i, (title, _) in enumerate(rows):
            pins[(name, i)] = (title, *(g[i] for g in got))
    return pins


def read_pins():
    pins = {}
    for line in PINS.read_text().splitlines():
        if line and not line.startswith("#"):
            name, index, *hashes = line.split()
            pins[(name, int(index))] = tuple(hashes[0] if h == "=" else h for h in hashes)
    return pins


def moved(program):
    """The molecules whose drawings differ from the pins, as (set, index, title, modes)."""
    recorded, out = read_pins(), []
    for key, (title, *hashes) in pins_of(program).items():
        was = recorded.get(key)
        if was is None or list(was) != hashes:
            modes = [m for (m, _), h, w in zip(MODES, hashes, was or [None] * len(hashes)) if h != w]
            out.append((*key, title, modes))
    return out, len(recorded)


def test_drawings_match_their_pins():
    from example_programs import example_program
    differ, recorded = moved(example_program("kxlayout2d"))
    assert recorded > 18000
    assert differ == [], "%d drawings moved, first %s" % (len(differ), differ[:20])


def write(program):
    differ = moved(program)[0] if PINS.exists() else []
    for name, index, title, modes in differ:
        print("moved %s %d %s %s" % (name, index, title, ",".join(modes)))
    lines = ["# set index plain-hash [stereo-hash, = where the same]: see test_layout2d_pins.py"]
    for (name, index), (_, *hashes) in pins_of(program).items():
        lines.append(" ".join([name, str(index), hashes[0], *("=" if h == hashes[0] else h for h in hashes[1:])]))
    PINS.write_text("\n".join(lines) + "\n")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit("usage: test_layout2d_pins.py <kxlayout2d>")
    write(sys.argv[1])
