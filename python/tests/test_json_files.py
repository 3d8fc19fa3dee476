"""Molecule JSON files through corvane.kxchem's molecule streams, read with Python's json: one
document per line, no NaN or Infinity anywhere, and coordinates that are not finite refused on
both sides with the atom named."""
import json

import corvane.kxchem as kxchem

EGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"


def strict_lines(path):
    """Each line of the file as a document, refusing the NaN and Infinity that Python's json
    takes but no JSON parser must."""
    def refuse(constant):
        raise ValueError("not JSON: " + constant)

    text = path.read_text()
    assert text.endswith("\n")
    return [json.loads(line, parse_constant=refuse) for line in text.split("\n")[:-1]]


def test_a_file_of_several_molecules_is_json_lines(tmp_path):
    mols = list(kxchem.kxmolistream(EGFR))[:5]
    path = tmp_path / "egfr.json"
    ofs = kxchem.kxmolostream(str(path))
    for mol in mols:
        assert kxchem.KxWriteMolecule(ofs, mol) == 0
    ofs.close()
    docs = strict_lines(path)
    assert [d.get("title", "") for d in docs] == [m.GetTitle() for m in mols]
    assert [m.GetTitle() for m in kxchem.kxmolistream(str(path))] == [m.GetTitle() for m in mols]


def test_coordinates_that_are_not_finite_are_refused(mol, tmp_path, capfd):
    path = tmp_path / "water.json"
    ofs = kxchem.kxmolostream(str(path))
    assert kxchem.KxWriteMolecule(ofs, mol) == 0
    atom = list(mol.GetAtoms())[1]
    mol.SetAtomCoords(atom, float("nan"), 0.0, 1.0)
    mol.SetTitle("bad water")
    assert kxchem.KxWriteMolecule(ofs, mol) != 0
    ofs.close()
    err = capfd.readouterr().err
    assert ('Unable to write the molecule "bad water": the atom of index 1 has a coordinate that is not finite '
            '(NaN)') in err
    assert len(strict_lines(path)) == 1

    # What an older writer left: the document is refused on reading, the next one read.
    with open(path, "a") as f:
        f.write('{"type":"mol","version":"0.91","title":"old","atoms":[{},{"atno":8}],'
                '"conformers":[{"dimension":3,"coords":[[0,0,0],[1e308,0,0]]}]}\n')
        f.write('{"type":"mol","version":"0.91","title":"after","atoms":[{}]}\n')
    assert [m.GetTitle() for m in kxchem.kxmolistream(str(path))] == ["", "after"]
    err = capfd.readouterr().err
    assert "coords[1][0], a coordinate of atom 1, is not finite as a float (1e+308)" in err
    assert 'Unable to read the JSON document "old" from' in err
