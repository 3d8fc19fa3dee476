"""Macromolecular CIF reading against python3-gemmi on the mmCIF entries of python-biopython-doc.

Every entry is read through a ".cif" stream, as a user would: per model the atoms (alternate
locations other than none, "A" and "!" left out, as our reader does by default), residues and
chains must be gemmi's, with the same coordinates. The bonds that the struct_conn connections
of three entries give must be gemmi's covalent and disulfide connections that our LINK rules
accept (no metal, no pair of amino acids other than two cysteines).
"""

import gzip

import gemmi
import pytest

import corvane.kxchem as kxchem

ENTRIES = "/usr/share/doc/python-biopython-doc/Tests/PDB/"
MMCIF = ["1A7G.cif.gz", "1A8O.cif.gz", "1AS5.cif.gz", "1LCD.cif.gz", "1MOM_min.cif", "1SSU_mod.cif",
         "2BEG.cif.gz", "2OFG.cif.gz", "2XHE.cif.gz", "3JQH.cif.gz", "4CUP.cif.gz", "4Q9R_min.cif",
         "4ZHL.cif.gz", "6WQA.cif.gz", "7CFN.cif.gz", "7CFN_aligned.cif.gz"]
# Entries without atom sites: gemmi makes no model of them, and we no molecule.
NO_MODELS = {"1MOM_min.cif", "4Q9R_min.cif", "7CFN_aligned.cif.gz"}
KEPT_ALTLOCS = "\0A!"


def read_ours(path, flavor=None):
    """A ".cif" file stream at the default flavours, or the text on a format-26 stream at
    the flavour given (format 24 takes no other flavour than its default)."""
    if flavor is None:
        return list(kxchem.kxmolistream(path))
    opener = gzip.open if path.endswith(".gz") else open
    with opener(path, "rb") as f:
        text = f.read()
    ifs = kxchem.kxmolistream()
    assert ifs.SetFormat(kxchem.KxFormat_MMCIF) and ifs.SetFlavor(kxchem.KxFormat_MMCIF, flavor)
    ifs.openstring(text)
    return list(ifs)


def gemmi_structure(path):
    """gemmi's structure of the first block, as it is built before any clean-up."""
    return gemmi.make_structure_from_block(gemmi.cif.read(path)[0])


def gemmi_model(model):
    atoms, residues, chains = [], set(), set()
    for chain in model:
        for res in chain:
            for atom in res:
                if atom.altloc not in KEPT_ALTLOCS:
                    continue
                key = (chain.name, res.seqid.num, res.seqid.icode.strip(), res.name)
                atoms.append((key, atom.name, round(atom.pos.x, 3), round(atom.pos.y, 3),
                              round(atom.pos.z, 3)))
                residues.add(key)
                chains.add(chain.name)
    return atoms, residues, chains


def our_model(mol):
    atoms, residues, chains = [], set(), set()
    for atom in mol.GetAtoms():
        r = atom.GetResidue()
        key = (r.GetChainID(), r.GetResidueNumber(), r.GetInsertCode().strip(), r.GetName().strip())
        x, y, z = mol.GetAtomCoords(atom)
        atoms.append((key, atom.GetName().strip(), round(x, 3), round(y, 3), round(z, 3)))
        residues.add(key)
        chains.add(r.GetChainID())
    return atoms, residues, chains


@pytest.mark.parametrize("entry", MMCIF)
def test_models_atoms_residues_and_chains_are_gemmis(entry, capfd):
    ours = read_ours(ENTRIES + entry, 0x4000)
    st = gemmi_structure(ENTRIES + entry)
    assert len(ours) == len(st) == len(read_ours(ENTRIES + entry))
    assert (len(st) == 0) == (entry in NO_MODELS)
    for mol, model in zip(ours, st):
        assert our_model(mol) == gemmi_model(model)
    capfd.readouterr()


def test_nmr_entries_give_a_molecule_per_model_the_first_with_bonds():
    for entry, models in (("2BEG.cif.gz", 10), ("1AS5.cif.gz", 14)):
        mols = read_ours(ENTRIES + entry, 0x4000)
        assert len(mols) == models
        # Only the first model gets the bonds of the block; at this flavour nothing is perceived.
        assert mols[0].NumBonds() > 0
        assert all(m.NumBonds() == 0 for m in mols[1:])
        # At the default flavour every model gets the perceived bonds.
        assert all(m.NumBonds() > 0 for m in read_ours(ENTRIES + entry))


def is_amino_acid(name):
    info = gemmi.find_tabulated_residue(name)
    return info is not None and info.is_amino_acid()


def gemmi_link_bonds(path):
    st = gemmi_structure(path)
    bonds = set()
    for conn in st.connections:
        if conn.type not in (gemmi.ConnectionType.Covale, gemmi.ConnectionType.Disulf):
            continue
        cra1 = st[0].find_cra(conn.partner1, True)
        cra2 = st[0].find_cra(conn.partner2, True)
        if cra1.atom is None or cra2.atom is None:
            continue
        if cra1.atom.element.is_metal or cra2.atom.element.is_metal:
            continue
        n1, n2 = cra1.residue.name, cra2.residue.name
        if is_amino_acid(n1) and is_amino_acid(n2) and not n1 == n2 == "CYS":
            continue
        bonds.add(frozenset((cra.chain.name, cra.residue.seqid.num, cra.atom.name)
                            for cra in (cra1, cra2)))
    return bonds


def our_inter_residue_bonds(mol):
    bonds = set()
    for bond in mol.GetBonds():
        ends = []
        for atom in (bond.GetBgn(), bond.GetEnd()):
            r = atom.GetResidue()
            ends.append((r.GetChainID(), r.GetResidueNumber(), atom.GetName().strip()))
        if ends[0][:2] == ends[1][:2] or {ends[0][2], ends[1][2]} == {"C", "N"}:
            continue  # inside a residue, or a peptide bond
        bonds.add(frozenset(ends))
    return bonds


@pytest.mark.parametrize("entry", ["1A8O.cif.gz", "1LCD.cif.gz", "4ZHL.cif.gz"])
def test_connection_bonds_are_gemmis_that_our_link_rules_accept(entry, capfd):
    mol = read_ours(ENTRIES + entry, 0x4000)[0]
    assert our_inter_residue_bonds(mol) == gemmi_link_bonds(ENTRIES + entry)
    capfd.readouterr()


# The charges the wwPDB writes on the side chains of charged amino acids.
WWPDB_CHARGES = {("ASP", "OD2"): -1, ("GLU", "OE2"): -1, ("LYS", "NZ"): 1, ("ARG", "NH2"): 1}


def net_charge_per_residue(mol):
    net = {}
    for atom in mol.GetAtoms():
        r = atom.GetResidue()
        key = (r.GetChainID(), r.GetResidueNumber(), r.GetName().strip())
        net[key] = net.get(key, 0) + atom.GetFormalCharge()
    return net


@pytest.mark.parametrize("entry", ["2XHE", "1A8O"])
def test_pdbx_formal_charge_is_the_charge_of_its_group(entry, tmp_path, capfd):
    # gemmi writes the PDB entry as mmCIF with the wwPDB's side-chain charges in
    # _atom_site.pdbx_formal_charge, on whichever oxygen or nitrogen geometry would not choose:
    # read as mmCIF, each residue has the net charge the PDB path perceives (ASP -1, not -2).
    pdb = ENTRIES + entry + ".pdb.gz"
    st = gemmi.read_structure(pdb)
    st.setup_entities()
    charged = 0
    for chain in st[0]:
        for res in chain:
            for atom in res:
                atom.charge = WWPDB_CHARGES.get((res.name, atom.name), 0)
                charged += atom.charge != 0
    path = tmp_path / (entry + "_charged.cif")
    st.make_mmcif_document().write_file(str(path))
    assert "_atom_site.pdbx_formal_charge" in path.read_text()
    expected = net_charge_per_residue(list(kxchem.kxmolistream(pdb))[0])
    got = net_charge_per_residue(list(kxchem.kxmolistream(str(path)))[0])
    assert charged > 10
    assert {k: (v, got.get(k)) for k, v in expected.items() if got.get(k) != v} == {}
    capfd.readouterr()


def test_small_molecule_blocks_of_a_cif_stream():
    mols = read_ours("/usr/share/doc/python3-openbabel/examples/hashizume.cif")
    assert len(mols) == 20
    assert all(m.NumAtoms() > 0 for m in mols)
