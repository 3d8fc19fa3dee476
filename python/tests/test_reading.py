"""Reading molecules through kxmolistream, compared with gemmi on a real PDB entry."""

import gzip

import gemmi
import pytest

import corvane.kxchem as kxchem

PDB_2XHE = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz"


@pytest.fixture(scope="module")
def reference():
    model = gemmi.read_structure(PDB_2XHE)[0]
    atoms = [(a.name, r.name, r.seqid.num, ch.name, a.element.name)
             for ch in model for r in ch for a in r]
    return atoms, sum(len(ch) for ch in model)


def identity(mol):
    out = []
    for atom in mol.GetAtoms():
        res = atom.GetResidue()
        out.append((atom.GetName().strip(), res.GetName().strip(), res.GetResidueNumber(),
                    res.GetChainID(), atom.GetSymbol()))
    return out


def test_2xhe_from_file_matches_gemmi(reference):
    atoms, residues = reference
    mols = list(kxchem.kxmolistream(PDB_2XHE))
    assert len(mols) == 1
    mol = mols[0]
    assert mol.NumAtoms() == len(atoms) == 6315
    assert sorted(identity(mol)) == sorted(atoms)
    assert len(mol.GetResidues()) == residues
    assert mol.NumBonds() > mol.NumAtoms() // 2  # PDB input perceives connectivity


def test_2xhe_from_text_and_from_bytes(reference):
    atoms, _ = reference
    with gzip.open(PDB_2XHE, "rt") as f:
        text = f.read()
    mol = kxchem.KxReadMoleculeFromString(text, kxchem.KxFormat_PDB)
    assert mol.NumAtoms() == len(atoms)
    ifs = kxchem.kxmolistream()
    with open(PDB_2XHE, "rb") as f:
        assert ifs.openstring(f.read())
    assert ifs.SetFormat(kxchem.KxFormat_PDB) and ifs.SetGzip(True)
    assert [m.NumAtoms() for m in ifs] == [len(atoms)]


def test_reading_into_a_molecule_in_use_is_refused():
    ifs = kxchem.kxmolistream()
    ifs.openstring("ATOM      1  N   GLY A   1       0.000   0.000   0.000  1.00  0.00           N\n")
    ifs.SetFormat(kxchem.KxFormat_PDB)
    mol = kxchem.KxGraphMol()
    atom = mol.NewAtom(6)
    with pytest.raises(RuntimeError, match="still used by 1 "):
        kxchem.KxReadMolecule(ifs, mol)
    assert atom.GetSymbol() == "C"
    del atom
    assert kxchem.KxReadMolecule(ifs, mol)
    assert [a.GetName() for a in mol.GetAtoms()] == [" N  "]
    assert not kxchem.KxReadMolecule(ifs, mol)


def test_missing_file_and_empty_text_read_nothing(tmp_path):
    ifs = kxchem.kxmolistream()
    assert not ifs.open(str(tmp_path / "absent.pdb"))
    assert list(ifs) == []
    assert kxchem.KxReadMoleculeFromString("", kxchem.KxFormat_PDB) is None


@pytest.mark.parametrize("format_id", [999, 0, kxchem.KxFormat_MF])
def test_an_id_that_names_no_readable_format_is_a_value_error(format_id):
    # 0 and 999 name no format; the molecular formula is written only.
    with pytest.raises(ValueError, match="not the id of a readable format"):
        kxchem.KxReadMoleculeFromString("CCO", format_id)
