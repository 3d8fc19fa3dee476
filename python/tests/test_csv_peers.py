"""The CSV format on real files: rdkit-data's first_200.props.sdf written as CSV keeps canonical
SMILES, titles and SD items on reading back, and Python's csv module reads the same fields; the
WEHI set, a CSV file of rdkit-data, reads as its texts do as SMILES.
"""
import csv
import pathlib

from example_programs import json_records, kxconvert

RDKIT = pathlib.Path("/usr/share/RDKit")
NCI = RDKIT / "Data/NCI/first_200.props.sdf"
WEHI = RDKIT / "Data/Pains/test_data/wehi_mols.csv"


def test_csv_of_an_sd_file_reads_back_and_reads_in_pythons_csv(tmp_path):
    csv_path = tmp_path / "nci.csv"
    kxconvert(NCI, csv_path)
    source = json_records(NCI)
    back = json_records(csv_path)
    assert len(back) == len(source) == 200
    # The columns are the first record's items; 170 records lack its "P1", which they get back
    # as an empty item, the column being empty. No record has an item the first lacks.
    names = [name for name, _ in source[0]["sd"]]
    expected = [[[n, dict(r["sd"]).get(n, "")] for n in names] for r in source]
    assert all(set(dict(r["sd"])) <= set(names) for r in source)
    assert sum(len(r["sd"]) < len(names) for r in source) == 170
    assert [r["sd"] for r in back] == expected
    assert [r["title"] for r in back] == [r["title"] for r in source]
    direct = [line.split(" ")[0] for line in kxconvert_to_smiles(NCI, tmp_path / "direct.smi")]
    again = [line.split(" ")[0] for line in kxconvert_to_smiles(csv_path, tmp_path / "again.smi")]
    assert again == direct
    with open(csv_path, newline="") as f:
        rows = list(csv.reader(f))
    assert rows[0] == ["SMILES", "TITLE"] + names
    for row, record, items, smiles in zip(rows[1:], source, expected, direct):
        assert row[0] == smiles
        assert row[1:] == [record["title"]] + [value for _, value in items]


def kxconvert_to_smiles(path, out):
    kxconvert(path, out)
    return out.read_text().splitlines()


def test_the_wehi_csv_reads_as_its_texts_do_as_smiles(tmp_path):
    with open(WEHI, newline="") as f:
        rows = list(csv.reader(f))
    smi = tmp_path / "wehi.smi"
    smi.write_text("".join("%s %s\n" % (smiles, name) for smiles, name in rows))
    as_csv = kxconvert_to_smiles(WEHI, tmp_path / "from_csv.smi")
    as_smiles = kxconvert_to_smiles(smi, tmp_path / "from_smi.smi")
    assert len(as_csv) == len(rows)
    assert as_csv == as_smiles
