"""KXB and KXZ through corvane.kxchem's molecule streams: real files written with kxmolostream,
read back with kxmolistream the same, and written again to the same bytes."""

import pytest

import corvane.kxchem as kxchem

RESIDUE_FIELDS = ("GetName", "GetChainID", "GetResidueNumber", "GetInsertCode",
                  "GetAlternateLocation", "GetBFactor", "GetOccupancy", "GetSerialNumber",
                  "GetModelNumber", "GetFragmentNumber", "GetSecondaryStructure", "IsHetAtom")

FILES = [("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf", 365),
         ("/usr/share/RDKit/Data/NCI/first_200.props.sdf", 200),
         ("/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.pdb.gz", 1),
         ("/usr/share/doc/python-biopython-doc/Tests/PDB/2BEG.cif.gz", 10)]


def content(mol):
    """What a molecule holds that Python reaches: title, atoms with coordinates (as the floats
    they are) and residue records, bonds."""
    atoms = []
    for atom in mol.GetAtoms():
        res = atom.GetResidue() if atom.HasResidue() else None
        atoms.append((atom.GetIdx(), atom.GetAtomicNum(), atom.GetFormalCharge(), atom.GetName(),
                      atom.GetPartialCharge(), mol.GetAtomCoords(atom),
                      tuple(getattr(res, f)() for f in RESIDUE_FIELDS) if res else None))
    bonds = [(b.GetBgn().GetIdx(), b.GetEnd().GetIdx(), b.GetOrder()) for b in mol.GetBonds()]
    return mol.GetTitle(), atoms, bonds


def written(mols, format_id):
    ofs = kxchem.kxmolostream()
    assert ofs.SetFormat(format_id) and ofs.openstring()
    for mol in mols:
        assert kxchem.KxWriteMolecule(ofs, mol) == 0
    return ofs.GetString()


@pytest.fixture(scope="module", params=FILES, ids=lambda f: f[0].rsplit("/", 1)[1])
def molecules(request):
    path, count = request.param
    mols = list(kxchem.kxmolistream(path))
    assert len(mols) == count
    return mols


@pytest.mark.parametrize("extension", [".kxb", ".kxz"])
def test_files_read_back_as_written(molecules, extension, tmp_path, capfd):
    path = str(tmp_path / ("out" + extension))
    ofs = kxchem.kxmolostream(path)
    assert ofs.GetFormat() == (kxchem.KxFormat_KXB if extension == ".kxb" else kxchem.KxFormat_KXZ)
    for mol in molecules:
        assert kxchem.KxWriteMolecule(ofs, mol) == 0
    ofs.close()
    back = list(kxchem.kxmolistream(path))
    assert capfd.readouterr().err == ""
    assert len(back) == len(molecules)
    for i, (a, b) in enumerate(zip(molecules, back)):
        assert content(a) == content(b), "molecule %d" % (i + 1)
    with open(path, "rb") as f:
        assert written(back, ofs.GetFormat()) == f.read()


def test_bytes_and_gzip_through_strings(molecules):
    for format_id in (kxchem.KxFormat_KXB, kxchem.KxFormat_KXZ):
        data = written(molecules[:3], format_id)
        assert isinstance(data, bytes)
        first = kxchem.KxReadMoleculeFromString(data, format_id)
        assert content(first) == content(molecules[0])
        ofs = kxchem.kxmolostream()
        assert ofs.SetFormat(format_id) and ofs.openstring(True)
        assert kxchem.KxWriteMolecule(ofs, molecules[0]) == 0
        ifs = kxchem.kxmolistream()
        assert ifs.SetFormat(format_id) and ifs.openstring(ofs.GetString()) and ifs.SetGzip(True)
        assert [content(m) for m in ifs] == [content(molecules[0])]

