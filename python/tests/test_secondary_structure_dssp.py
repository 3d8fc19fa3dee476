"""Secondary structure of Debian-shipped PDB entries against mkdssp, residue by residue.

mkdssp reads the entry from disk (mmCIF where one ships, else PDB; it needs no network) and its
letters are mapped to our classes: H, G and I to helix, E and B to sheet, T to turn, the rest to
loop. Our side is the PDB reader's default read, which perceives the structure. Residues are
matched by chain, residue number and insertion code. Every disagreement must be one listed in
KNOWN under the rule that causes it, and every listed one must still occur, so a change in either
direction shows.
"""

import subprocess

import pytest

import corvane.kxchem as kxchem

ENTRIES = "/usr/share/doc/python-biopython-doc/Tests/PDB/"

# entry: the file mkdssp reads (it refuses the PDB form of the NMR entry 1LCD).
DSSP_INPUT = {
    "2XHE": "2XHE.cif.gz",
    "7DDO": "7DDO.pdb.gz",
    "1A8O": "1A8O.cif.gz",
    "1LCD": "1LCD.cif.gz",
    "2BEG": "2BEG.cif.gz",
}

# Why our rules and DSSP's part, one line each.
REASONS = {
    "turn ends": "an n-turn at t marks t to t+n as turn; DSSP writes T only between them",
    "turn by helix": "a turn touching any helix residue is dropped whole; DSSP keeps T on its free "
                     "residues",
    "helix by helix": "a helix run of one type is written whole and a later type replaces only the "
                      "overlap; DSSP drops a G or I segment that touches another helix",
    "turns two apart": "n-turns two residues apart already join into a helix; DSSP needs "
                       "consecutive turns",
    "bridge in turn": "the sheet search starts only from strand residues without a serial, so a "
                      "lone bridge inside a turn stays a turn",
    "wide bulge": "a strand bridges a gap of one unmarked residue only; DSSP's bulges span more",
    "bond": "a hydrogen bond near the cut-offs: our H is placed trigonally at N (DSSP's along the "
            "previous C=O) and pairs beyond 3.5 A H-O are never bonded",
}

# Residue (chain, number, insertion code) : DSSP letter ('-' for none) and our class
# (H helix, E sheet, T turn, '-' loop), grouped by reason.
KNOWN = {
    "2XHE": {
        "helix by helix": "A16:TH A17:TH A48:TH A49:TH A487:TH A488:TH A613:TH B79:TH B117:TH "
                          "B118:TH B256:TH",
        "bond": "A88:H- A94:B- A310:TH A322:TH B73:TH B183:T- B184:T- B185:H-",
        "bridge in turn": "A64:BT A252:BT",
        "turn by helix": "A50:T- A176:T- A207:T- A208:T- A209:T- A285:T- A286:T- A311:T- A312:T- "
                         "A320:T- A321:T- A415:T- A429:T- A430:T- A446:T- A489:T- B78:T- B211:T- "
                         "B238:T- B239:T-",
        "turn ends": "A60:-T A67:ST A184:-T A187:-T A232:ST A236:ST A275:-T A278:-T A395:-T "
                     "A398:ST A470:ST A473:-T A492:-T A496:ST B125:ST B128:-T B243:ST B246:ST "
                     "B249:-T",
        "turns two apart": "A39:TH A40:TH A145:TH A146:TH A154:TH A155:TH A279:TH A280:TH A588:TH "
                           "A589:TH A614:TH A615:TH B3:TH B4:TH B10:TH B11:TH B212:TH B213:TH",
        "wide bulge": "A123:E- A124:E- A572:E- A573:E-",
    },
    "7DDO": {
        "helix by helix": "A81:TH A82:TH A205:TH A206:TH A559:TH A560:TH",
        "bond": "A131:B- A143:B- A194:T- A337:T- A338:T- A339:T- A446:TH A447:T- A448:T- A449:T- "
                "A513:TH C370:TH C378:E- C383:-T C390:-T C394:E- C516:E-",
        "bridge in turn": "C485:BT",
        "turn by helix": "A129:T- A195:T- A279:T- A280:T- A281:T- A300:T- A301:T- A318:T- A319:T- "
                         "A398:T- A399:T- A413:T- A421:T- A422:T- A465:T- A466:T- A508:T- A509:T- "
                         "A533:T- A534:T- C371:T-",
        "turn ends": "A134:-T A137:-T A140:-T A252:ST A256:-T A285:-T A288:ST A425:-T A428:-T "
                     "A494:-T A497:-T A539:ST A542:-T A544:-T A547:-T A611:-T A614:-T C350:ST "
                     "C353:-T C404:ST C407:ST C410:ST C411:ST C414:-T C438:-T C442:ST C444:-T "
                     "C447:-T C448:-T C451:-T C462:PT C465:-T C498:-T C501:-T",
        "turns two apart": "A385:TH A386:TH A387:TH A561:TH A562:TH",
    },
    "1A8O": {
        "helix by helix": "A174:TH A175:TH A204:TH A205:TH",
        "turn by helix": "A176:T- A188:T- A193:T- A218:T-",
        "turn ends": "A156:-T A159:ST A206:-T A209:-T",
    },
    "1LCD": {
        "turn by helix": "A14:T-",
        "turn ends": "A48:-T A51:-T",
    },
    "2BEG": {},
}

DSSP_CLASS = {"H": "H", "G": "H", "I": "H", "E": "E", "B": "E", "T": "T"}


def run_dssp(entry):
    """mkdssp's letter for every residue, keyed by 'A123' (chain, number, insertion code)."""
    out = subprocess.run(["mkdssp", "--output-format", "dssp", ENTRIES + DSSP_INPUT[entry]],
                         check=True, capture_output=True, text=True, timeout=120).stdout
    lines = out.splitlines()
    body = lines.index(next(l for l in lines if l.startswith("  #  RESIDUE"))) + 1
    letters = {}
    for line in lines[body:]:
        if line[13] == "!":  # chain break
            continue
        key = line[11] + line[5:10].strip() + line[10].strip()
        assert key not in letters, key
        letters[key] = line[16] if line[16] != " " else "-"
    return letters


def our_class(word):
    kind = word & 0xFF
    if kind & 32:
        return "E"
    if kind & 8:
        return "H"
    if kind & 16:
        return "T"
    assert kind == 0, hex(word)
    return "-"


def run_ours(entry):
    mol = next(iter(kxchem.kxmolistream(ENTRIES + entry + ".pdb.gz")))
    classes = {}
    for atom in mol.GetAtoms():
        if atom.GetName().strip() != "CA" or atom.GetAtomicNum() != 6:
            continue
        r = atom.GetResidue()
        key = r.GetChainID()[:1] + str(r.GetResidueNumber()) + r.GetInsertCode().strip()
        assert key not in classes, key
        classes[key] = our_class(r.GetSecondaryStructure())
    return classes


def test_reasons_are_named():
    for entry, groups in KNOWN.items():
        assert set(groups) <= set(REASONS), entry
        tags = [t for text in groups.values() for t in text.split()]
        assert len(tags) == len(set(tags)), entry


@pytest.mark.parametrize("entry", sorted(DSSP_INPUT))
def test_per_residue_agreement_with_mkdssp(entry):
    letters = run_dssp(entry)
    ours = run_ours(entry)
    # DSSP leaves out residues without a full backbone; every residue it assigns is ours too.
    assert set(letters) <= set(ours), sorted(set(letters) - set(ours))[:10]
    found = {}
    for key, letter in letters.items():
        want = DSSP_CLASS.get(letter, "-")
        if ours[key] != want:
            found[key] = "%s:%s%s" % (key, letter, ours[key])
    listed = {t.split(":")[0]: t for text in KNOWN[entry].values() for t in text.split()}
    unexplained = sorted(set(found.values()) - set(listed.values()))
    gone = sorted(set(listed.values()) - set(found.values()))
    assert not unexplained and not gone, (entry, "unexplained", unexplained, "no longer", gone)
    # The entries exercise the classes they are here for.
    counts = {c: sum(1 for k in letters if ours[k] == c and DSSP_CLASS.get(letters[k]) == c)
              for c in "HET"}
    if entry in ("2XHE", "7DDO"):
        assert all(counts[c] > 20 for c in "HET"), counts
    if entry == "2BEG":
        assert counts["E"] > 80, counts
