"""InChIs and InChIKeys of three rdkit-data SMILES sets against Open Babel, which calls the same
InChI library (Debian's libinchi 1.03): the PAINS test set of WEHI (10,000), the first 5,000 NCI
structures and the PubChem examples of the NIBR substructure filters (2,183, many with "@" and
"/" marks). About 17,000 molecules.

Our side is examples/kxnotation: each SMILES read by the SMILES format, its InChI and key made
with the default flavour 0x4082. Open Babel reads the same SMILES and writes "inchi" and
"inchikey" as `obabel -ismi -oinchi` does.

Round trip: every InChI Open Babel wrote is read by the InChI format and written again by us,
and must come back unchanged. Where the library's own structure for an InChI has another InChI,
Open Babel's reading of the InChI, written as SMILES and read back, gives the same other text;
that is checked per case. Other differences are listed with their reason; an unlisted difference
fails the test, and so does a listed one that went away.

The three programs run side by side, ours in their own processes, to keep the wall time down.
"""

import subprocess

import pytest
from openbabel import openbabel

from rdkit_smiles_sets import read_smiles_sets
from example_programs import example_program

openbabel.obErrorLog.SetOutputLevel(0)

# InChI -> reason, for round trips that do not give the InChI back and that Open Babel's
# reading does not reproduce.
KNOWN_ROUND_TRIP = {
    "InChI=1S/C18H14N3O9S4.2Na/c1-32(23,24)18-19-13-4-2-3-5-14(13)31(18)21-20-16-15(34(28,29)30)"
    "9-10-8-11(33(25,26)27)6-7-12(10)17(16)22;;/h2-9,21H,1H3,(H,25,26,27)(H,28,29,30);;"
    "/q;2*+1/p-2/b20-16-;;":
        "the library's structure gives O23 a doublet radical, which the molecule does not keep; "
        "without it the mobile-H groups and the N=C stereo bond come out differently",
}


def start_kxnotation(lines, *options):
    program = example_program("kxnotation")
    assert program.exists(), "%s is built with the Python package by scripts/test.sh" % program
    process = subprocess.Popen([str(program), *options], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return process, "".join(line + "\n" for line in lines)


def finish_kxnotation(started):
    """The texts by kind ("inchi", "inchikey") and input line, "" where none was made."""
    process, text = started
    out, _ = process.communicate(text, timeout=600)
    assert process.returncode == 0
    texts = {"inchi": [], "inchikey": []}
    for line in out.split("\n"):
        fields = line.split(" ", 3)
        if fields[0] in texts:
            texts[fields[0]].append(fields[3] if len(fields) == 4 else "")
    return texts


def open_babel(smiles, out_format, options=()):
    conv = openbabel.OBConversion()
    conv.SetInAndOutFormats("smi", out_format)
    for name, value in options:
        conv.AddOption(name, openbabel.OBConversion.OUTOPTIONS, value)
    texts = []
    for s in smiles:
        mol = openbabel.OBMol()
        conv.ReadString(mol, s)
        texts.append(conv.WriteString(mol).strip())
    return texts


def open_babel_reread(inchi):
    """Open Babel's reading of the InChI, written as SMILES and made an InChI again."""
    to_smiles = openbabel.OBConversion()
    to_smiles.SetInAndOutFormats("inchi", "smi")
    mol = openbabel.OBMol()
    to_smiles.ReadString(mol, inchi)
    return open_babel([to_smiles.WriteString(mol).strip()], "inchi")[0]


@pytest.fixture(scope="module")
def runs():
    rows = read_smiles_sets(("wehi", "nci", "nibr"))
    smiles = [r[2] for r in rows]
    ours = start_kxnotation(smiles, "--inchi", "--inchi-key")
    theirs = open_babel(smiles, "inchi")
    written = sorted({t for t in theirs if t})
    back = start_kxnotation(written, "--from-inchi", "--inchi")
    their_keys = open_babel(smiles, "inchikey")
    mine = finish_kxnotation(ours)
    return {"rows": rows, "inchi": (mine["inchi"], theirs), "key": (mine["inchikey"], their_keys),
            "written": written, "back": finish_kxnotation(back)["inchi"]}


def test_inchis_and_keys_match_open_babel(runs):
    rows = runs["rows"]
    for kind in ("inchi", "key"):
        mine, theirs = runs[kind]
        assert len(mine) == len(theirs) == len(rows)
        differ = [(rows[i][:2], theirs[i], mine[i]) for i in range(len(rows)) if mine[i] != theirs[i]]
        assert not differ, "%d %s differences, first %r" % (len(differ), kind, differ[:5])
    assert sum(1 for t in runs["inchi"][0] if t) > 16000


def test_inchis_read_and_written_again_come_back(runs):
    written, back = runs["written"], runs["back"]
    assert len(back) == len(written)
    unlisted, confirmed, seen = [], 0, set()
    for inchi, again in zip(written, back):
        if inchi == again:
            continue
        if inchi in KNOWN_ROUND_TRIP:
            seen.add(inchi)
        elif open_babel_reread(inchi) == again:
            confirmed += 1  # the library's structure for this InChI has the other InChI
        else:
            unlisted.append((inchi, again))
    assert not unlisted, "%d unlisted round-trip differences: %r" % (len(unlisted), unlisted[:5])
    assert seen == set(KNOWN_ROUND_TRIP), "listed differences went away: %r" % (
        set(KNOWN_ROUND_TRIP) - seen)
    assert confirmed < 50


def test_flavour_without_stereo_drops_the_stereo_layers(runs):
    rows = runs["rows"]
    mine = runs["inchi"][0]
    chiral = [r[2] for r, inchi in zip(rows, mine) if r[0] == "nibr" and ("/t" in inchi or "/b" in inchi)]
    assert len(chiral) > 100
    flat = finish_kxnotation(start_kxnotation(chiral, "--inchi", "--inchi-flavor=0x4080"))["inchi"]
    for inchi in flat:
        layers = inchi.split("/")[2:]  # after the version and the formula
        assert inchi and not any(layer and layer[0] in "tmsb" for layer in layers), inchi
    assert flat == open_babel(chiral, "inchi", [("X", "SNon")])
