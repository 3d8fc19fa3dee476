"""SLN against RDKit's SLN parser: our SLN of every record of first_200.props.sdf (2D, untitled)
and egfr.sdf (3D with hydrogens, titled), read by rdSLNParse.MolFromSLN, gives the canonical
SMILES without stereo that RDKit gives for the SD record itself, and the record's title as the
molecule's name. The one known difference: RDKit's parser lowers the case of attribute values,
so names are compared without case (and titled records must show it)."""
import pathlib
import subprocess

import pytest
from rdkit import Chem, RDLogger
from rdkit.Chem import rdSLNParse

from example_programs import example_program

RDLogger.DisableLog("rdApp.*")
RDKIT = pathlib.Path("/usr/share/RDKit")
FILES = [RDKIT / "Data/NCI/first_200.props.sdf", RDKIT / "Contrib/PBF/testData/egfr.sdf"]


@pytest.mark.parametrize("path", FILES, ids=lambda p: p.name)
def test_rdkit_reads_our_sln_to_the_sd_molecules(path, tmp_path):
    out = tmp_path / "out.sln"
    program = example_program("kxconvert")
    subprocess.run([str(program), str(path), str(out)], capture_output=True, check=True)
    lines = out.read_text().splitlines()
    records = list(Chem.SDMolSupplier(str(path)))
    assert len(lines) == len(records)
    differing, case_only = [], 0
    for line, ref in zip(lines, records):
        mol = rdSLNParse.MolFromSLN(line)
        got = Chem.MolToSmiles(mol, isomericSmiles=False) if mol else None
        name = mol.GetProp("_Name") if mol and mol.HasProp("_Name") else ""
        title = ref.GetProp("_Name")
        case_only += name != title
        if got != Chem.MolToSmiles(ref, isomericSmiles=False) or name != title.lower():
            differing.append((title, line, got))
    assert not differing
    assert case_only == sum(any(c.isupper() for c in r.GetProp("_Name")) for r in records)
