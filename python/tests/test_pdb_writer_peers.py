"""The PDB writer against real entries and the peers that read PDB files.

examples/kxconvert reads an entry at the default input flavour and writes it as PDB (the
default output flavour unless --out-flavor says otherwise), as a user's conversion would:
- python-biopython-doc's 2XHE: every ATOM, HETATM and ANISOU line is its input line in
  columns 1-78, the TER lines the input's in columns 1-27, the header records the input's;
- 1LCD (three NMR models) and 2XHE: python3-gemmi and Biopython read our entries with the
  atoms, residues, chains, coordinates, occupancies, B factors and ANISOU values of their own
  reading of the input;
- 4JSV (python3-pdbfixer): RDKit's PDB reader without proximity bonding finds our bonds, with
  their orders, from CONECT records written with bits 0x001 and 0x002;
- 2XHE.cif.gz: the header records are those of gemmi's make_pdb_headers for the block.

Known differences of the default flavour, each checked so that the test fails when it goes:
- the default output flavour puts the atoms in residue order, chain by chain: 2XHE's waters,
  which the entry lists after both chains, follow their own chain;
- a TER record follows every fragment, the waters too, so our 2XHE has four where the entry
  has two (after each protein chain), and the MASTER record counts four.
"""

import gzip
import json
import pathlib
import subprocess

import gemmi
import pytest
from Bio.PDB import PDBParser
from rdkit import Chem

from example_programs import example_program

ENTRIES = pathlib.Path("/usr/share/doc/python-biopython-doc/Tests/PDB")
FOURJSV = pathlib.Path("/usr/lib/python3/dist-packages/pdbfixer/tests/data/4JSV.pdb")
ATOM_RECORDS = ("ATOM  ", "HETATM", "ANISOU")


def kxconvert(source, target, *args):
    program = example_program("kxconvert")
    subprocess.run([str(program), *args, str(source), str(target)], check=True, capture_output=True)
    return target.read_text()


def input_lines(path):
    opener = gzip.open if str(path).endswith(".gz") else open
    with opener(path, "rt") as f:
        return f.read().splitlines()


def header(lines):
    out = []
    for line in lines:
        if line.startswith(ATOM_RECORDS + ("MODEL ",)):
            break
        out.append(line.rstrip())
    return out


def entries(text):
    """Our file cut at each END record, each entry with its END."""
    out, current = [], []
    for line in text.splitlines():
        current.append(line)
        if line == "END":
            out.append("\n".join(current) + "\n")
            current = []
    assert not current
    return out


def test_2xhe_lines_come_back(tmp_path):
    source = ENTRIES / "2XHE.pdb.gz"
    given = input_lines(source)
    ours = kxconvert(source, tmp_path / "2xhe.pdb").splitlines()

    def by_serial(lines):
        return {(l[:6], int(l[6:11])): l[:78] for l in lines if l.startswith(ATOM_RECORDS)}

    mine, theirs = by_serial(ours), by_serial(given)
    assert mine == {k: v.ljust(78)[:78] for k, v in theirs.items()}
    assert len(mine) == sum(l.startswith(ATOM_RECORDS) for l in ours)

    # Known difference: the waters follow their own chain.
    order = [l[21] + ("w" if l[17:20] == "HOH" else "p") for l in ours if l.startswith(("ATOM  ", "HETATM"))]
    runs = [k for i, k in enumerate(order) if i == 0 or order[i - 1] != k]
    assert runs == ["Ap", "Aw", "Bp", "Bw"]

    ters = [l[:27] for l in ours if l.startswith("TER")]
    given_ters = [l[:27] for l in given if l.startswith("TER")]
    assert ters[0] == given_ters[0] and ters[2] == given_ters[1]
    # Known difference: a TER after each water run too.
    assert ters[1].startswith("TER    6316      HOH A2046") and ters[3].startswith("TER    6318      HOH B2002")
    assert len(ters) == 4 and len(given_ters) == 2

    assert header(ours) == header(given)
    master = [l for l in ours if l.startswith("MASTER")]
    given_master = [l.rstrip() for l in given if l.startswith("MASTER")]
    assert len(master) == 1
    # Equal but for the TER count in columns 57-61.
    assert master[0][:56] + master[0][61:] == given_master[0][:56] + given_master[0][61:]
    assert int(master[0][56:61]) == 4 and int(given_master[0][56:61]) == 2
    assert ours[-1] == "END"


def gemmi_atoms(model):
    atoms = {}
    for chain in model:
        for res in chain:
            for atom in res:
                if atom.altloc not in "\0 1A":
                    continue
                key = (chain.name, res.seqid.num, res.seqid.icode, res.name, atom.name)
                aniso = atom.aniso
                atoms[key] = (round(atom.pos.x, 3), round(atom.pos.y, 3), round(atom.pos.z, 3),
                              round(atom.occ, 2), round(atom.b_iso, 2),
                              tuple(round(v, 4) for v in (aniso.u11, aniso.u22, aniso.u33,
                                                          aniso.u12, aniso.u13, aniso.u23)))
    return atoms


@pytest.mark.parametrize("name, models", [("1LCD.pdb.gz", 3), ("2XHE.pdb.gz", 1)])
def test_gemmi_reads_our_entries(tmp_path, name, models):
    given = gemmi.read_structure(str(ENTRIES / name))
    ours = entries(kxconvert(ENTRIES / name, tmp_path / "out.pdb"))
    assert len(ours) == len(given) == models
    for text, model in zip(ours, given):
        st = gemmi.read_pdb_string(text)
        assert len(st) == 1
        assert gemmi_atoms(st[0]) == gemmi_atoms(model)


def test_biopython_reads_our_entry(tmp_path):
    parser = PDBParser(QUIET=True)
    given = parser.get_structure("given", gzip.open(ENTRIES / "2XHE.pdb.gz", "rt"))
    kxconvert(ENTRIES / "2XHE.pdb.gz", tmp_path / "out.pdb")
    ours = parser.get_structure("ours", str(tmp_path / "out.pdb"))

    def atoms(structure):
        return {a.get_full_id()[2:]: (tuple(round(float(c), 3) for c in a.coord), a.occupancy, a.bfactor,
                                      a.element, None if a.anisou_array is None else
                                      tuple(round(float(v), 4) for v in a.anisou_array))
                for a in structure.get_atoms()}

    assert atoms(ours) == atoms(given)


def test_rdkit_finds_our_conect_bonds(tmp_path):
    ours = kxconvert(FOURJSV, tmp_path / "4jsv.pdb", "--out-flavor", "0x43")
    program = example_program("kxconvert")
    done = subprocess.run([str(program), str(FOURJSV)], check=True, capture_output=True)
    read = json.loads(done.stdout.decode().splitlines()[0])
    expected = {(min(b["begin"], b["end"]), max(b["begin"], b["end"])): b["order"] for b in read["bonds"]}
    mol = Chem.MolFromPDBBlock(ours, sanitize=False, removeHs=False, proximityBonding=False)
    assert mol.GetNumAtoms() == len(read["atoms"])
    found = {(min(b.GetBeginAtomIdx(), b.GetEndAtomIdx()), max(b.GetBeginAtomIdx(), b.GetEndAtomIdx())):
             int(b.GetBondTypeAsDouble()) for b in mol.GetBonds()}
    assert found == expected
    assert sorted(set(expected.values())) == [1, 2]


def test_header_from_cif_data(tmp_path):
    source = ENTRIES / "2XHE.cif.gz"
    block = gemmi.cif.read(str(source)).sole_block()
    expected = [l.rstrip() for l in gemmi.make_structure_from_block(block).make_pdb_headers().splitlines()]
    ours = kxconvert(source, tmp_path / "from_cif.pdb").splitlines()
    assert header(ours) == expected
    assert len(expected) > 10
