"""Molecules, atoms and bonds of the kx toolkit, and reading them from files.

    from corvane import kxchem
    for mol in kxchem.kxmolistream("entry.pdb.gz"):
        print(mol.NumAtoms(), len(mol.GetResidues()))

Proxies keep what owns their native object alive: an atom or bond keeps its molecule, so a
molecule goes only when no Python object refers to it or to any of its atoms or bonds.
Problems with file contents are reported as warnings on standard error; a damaged file ends
the reading instead of giving a molecule.
"""

from . import _kxchem


def _repr(self):
    try:
        this = repr(self.this)
    except AttributeError:
        this = "no native object"
    return "<%s.%s; proxy of %s >" % (self.__class__.__module__, self.__class__.__name__, this)


def _same(self, other):
    if type(self) is not type(other):
        return NotImplemented
    return int(self.this) == int(other.this)


class _Proxy:
    thisown = property(lambda x: x.this.own(), lambda x, v: x.this.own(v),
                       doc="The membership flag")
    __repr__ = _repr


class KxMolBase(_Proxy):
    """A molecule. Make one with KxGraphMol()."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - class is abstract")

    def NumAtoms(self):
        """The number of atoms (deleted atoms do not count)."""
        return _kxchem.KxMolBase_NumAtoms(self)

    def NumBonds(self):
        """The number of bonds (bonds of deleted atoms do not count)."""
        return _kxchem.KxMolBase_NumBonds(self)

    def GetMaxAtomIdx(self):
        """One more than the largest atom index given out: every atom index lies below it."""
        return _kxchem.KxMolBase_GetMaxAtomIdx(self)

    def GetTitle(self):
        """The title (for PDB input, from the COMPND record)."""
        return _kxchem.KxMolBase_GetTitle(self)

    def SetTitle(self, title):
        """Sets the title; True."""
        return _kxchem.KxMolBase_SetTitle(self, title)

    def NewAtom(self, atomic_num=0):
        """A new atom of the given atomic number (0 for none), at (0, 0, 0), without residue record."""
        return _kxchem.KxMolBase_NewAtom(self, atomic_num)

    def NewBond(self, bgn, end, order=1):
        """A new bond of the given order between two atoms of this molecule.

        ValueError for atoms of another molecule, an atom bonded to itself or atoms already
        bonded.
        """
        return _kxchem.KxMolBase_NewBond(self, bgn, end, order)

    def DeleteAtom(self, atom):
        """Removes the atom and its bonds from the molecule; False when it was removed already.

        The atom object stays usable (the molecule keeps it until it is cleared), but the
        molecule no longer lists it. ValueError for an atom of another molecule.
        """
        return _kxchem.KxMolBase_DeleteAtom(self, atom)

    def GetAtoms(self):
        """A list of the atoms, in the molecule's order."""
        return _kxchem.KxMolBase_GetAtoms(self)

    def GetBonds(self):
        """A list of the bonds, in the molecule's order."""
        return _kxchem.KxMolBase_GetBonds(self)

    def GetAtomCoords(self, atom):
        """The (x, y, z) of an atom of this molecule, in angstroms."""
        return _kxchem.KxMolBase_GetAtomCoords(self, atom)

    def SetAtomCoords(self, atom, x, y, z):
        """Moves an atom of this molecule to (x, y, z); True."""
        return _kxchem.KxMolBase_SetAtomCoords(self, atom, x, y, z)

    def CreateCopy(self):
        """A new, independent molecule with the same atoms, bonds, coordinates and data."""
        return _kxchem.KxMolBase_CreateCopy(self)

    def GetResidues(self):
        """Copies of the molecule's distinct residue records, in residue order."""
        return _kxchem.KxGetResidues(self)

    def __eq__(self, other):
        if not isinstance(other, KxMolBase):
            return NotImplemented
        return _kxchem.KxMolBase___eq__(self, other)

    def __hash__(self):
        return hash(_kxchem.KxMolBase___hash__(self))
    __swig_destroy__ = _kxchem.delete_KxMolBase


_kxchem.KxMolBase_swigregister(KxMolBase)


class KxGraphMol(KxMolBase):
    """A handle owning one molecule made by type id: 1 default, 2 database, 3 mini."""

    def __init__(self, *args):
        _kxchem.KxGraphMol_swiginit(self, _kxchem.new_KxGraphMol(*args))

    __swig_destroy__ = _kxchem.delete_KxGraphMol


_kxchem.KxGraphMol_swigregister(KxGraphMol)


class KxAtomBase(_Proxy):
    """An atom of a molecule; it keeps its molecule alive."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - atoms are made by KxMolBase.NewAtom")

    def GetIdx(self):
        """The atom index: unique in its molecule, and what EvaluateSelection returns."""
        return _kxchem.KxAtomBase_GetIdx(self)

    def GetAtomicNum(self):
        """The atomic number; 0 for an atom of no element."""
        return _kxchem.KxAtomBase_GetAtomicNum(self)

    def SetAtomicNum(self, num):
        """Sets the atomic number; True."""
        return _kxchem.KxAtomBase_SetAtomicNum(self, num)

    def GetSymbol(self):
        """The element symbol ("C", "Fe", ...)."""
        return _kxchem.KxGetAtomicSymbol(_kxchem.KxAtomBase_GetAtomicNum(self))

    def GetFormalCharge(self):
        """The formal charge."""
        return _kxchem.KxAtomBase_GetFormalCharge(self)

    def SetFormalCharge(self, charge):
        """Sets the formal charge; True."""
        return _kxchem.KxAtomBase_SetFormalCharge(self, charge)

    def GetPartialCharge(self):
        """The partial charge (0.0 unless a reader or caller set one)."""
        return _kxchem.KxAtomBase_GetPartialCharge(self)

    def SetPartialCharge(self, charge):
        """Sets the partial charge; True."""
        return _kxchem.KxAtomBase_SetPartialCharge(self, charge)

    def GetName(self):
        """The atom name; PDB input keeps its four columns, blanks included (" CA ")."""
        return _kxchem.KxAtomBase_GetName(self)

    def SetName(self, name):
        """Sets the atom name; True."""
        return _kxchem.KxAtomBase_SetName(self, name)

    def GetDegree(self):
        """The number of bonds of the atom."""
        return _kxchem.KxAtomBase_GetDegree(self)

    def GetParent(self):
        """The molecule the atom belongs to."""
        return _kxchem.KxAtomBase_GetParent(self)

    def GetBonds(self):
        """A list of the atom's bonds."""
        return _kxchem.KxAtomBase_GetBonds(self)

    def GetAtoms(self):
        """A list of the atom's bonded neighbours."""
        return _kxchem.KxAtomBase_GetAtoms(self)

    def GetResidue(self):
        """A copy of the atom's residue record (the default record when it has none)."""
        return _kxchem.KxAtomBase_GetResidue(self)

    def SetResidue(self, residue):
        """Stores a copy of a KxResidue as the atom's residue record; True.

        Selections made afterwards see the new record ("water", "resn", "byres", ...).
        """
        return _kxchem.KxAtomBase_SetResidue(self, residue)

    def HasResidue(self):
        """Whether the atom carries a residue record of its own."""
        return _kxchem.KxAtomBase_HasResidue(self)

    __eq__ = _same
    __hash__ = lambda self: hash(int(self.this))


_kxchem.KxAtomBase_swigregister(KxAtomBase)


class KxBondBase(_Proxy):
    """A bond of a molecule; it keeps its molecule alive."""

    def __init__(self, *args, **kwargs):
        raise AttributeError("No constructor defined - bonds are made by KxMolBase.NewBond")

    def GetIdx(self):
        """The bond index, unique in its molecule."""
        return _kxchem.KxBondBase_GetIdx(self)

    def GetOrder(self):
        """The bond order (1 to 4; 5 marks an aromatic bond whose order is still to be chosen)."""
        return _kxchem.KxBondBase_GetOrder(self)

    def SetOrder(self, order):
        """Sets the bond order; True."""
        return _kxchem.KxBondBase_SetOrder(self, order)

    def GetBgn(self):
        """The first atom of the bond."""
        return _kxchem.KxBondBase_GetBgn(self)

    def GetEnd(self):
        """The second atom of the bond."""
        return _kxchem.KxBondBase_GetEnd(self)

    def GetNbr(self, atom):
        """The other atom of the bond, seen from one of its atoms."""
        return _kxchem.KxBondBase_GetNbr(self, atom)

    def GetParent(self):
        """The molecule the bond belongs to."""
        return _kxchem.KxBondBase_GetParent(self)

    __eq__ = _same
    __hash__ = lambda self: hash(int(self.this))


_kxchem.KxBondBase_swigregister(KxBondBase)

class KxAtomBondSet(_Proxy):
    """A set of atoms and bonds of one molecule, in insertion order; it keeps its molecule alive."""

    def __init__(self):
        _kxchem.KxAtomBondSet_swiginit(self, _kxchem.new_KxAtomBondSet())

    def NumAtoms(self):
        """The number of atoms in the set."""
        return _kxchem.KxAtomBondSet_NumAtoms(self)

    def NumBonds(self):
        """The number of bonds in the set."""
        return _kxchem.KxAtomBondSet_NumBonds(self)

    def IsEmpty(self):
        """Whether the set holds neither atoms nor bonds."""
        return _kxchem.KxAtomBondSet_IsEmpty(self)

    def AddAtom(self, atom):
        """Adds an atom of the set's molecule; False when it is there already."""
        return _kxchem.KxAtomBondSet_AddAtom(self, atom)

    def AddBond(self, bond):
        """Adds a bond of the set's molecule; False when it is there already."""
        return _kxchem.KxAtomBondSet_AddBond(self, bond)

    def HasAtom(self, atom):
        """Whether the atom is in the set."""
        return _kxchem.KxAtomBondSet_HasAtom(self, atom)

    def HasBond(self, bond):
        """Whether the bond is in the set."""
        return _kxchem.KxAtomBondSet_HasBond(self, bond)

    def GetAtoms(self):
        """A list of the set's atoms, in insertion order."""
        return _kxchem.KxAtomBondSet_GetAtoms(self)

    def GetBonds(self):
        """A list of the set's bonds, in insertion order."""
        return _kxchem.KxAtomBondSet_GetBonds(self)

    def Clear(self):
        """Empties the set."""
        return _kxchem.KxAtomBondSet_Clear(self)

    def GetParent(self):
        """The molecule of the set's atoms and bonds."""
        return _kxchem.KxAtomBondSet_GetParent(self)

    def __len__(self):
        return _kxchem.KxAtomBondSet_NumAtoms(self)

    __swig_destroy__ = _kxchem.delete_KxAtomBondSet


_kxchem.KxAtomBondSet_swigregister(KxAtomBondSet)


def _residue_field(getter, setter):
    get = getattr(_kxchem, "KxResidue_" + getter)
    put = getattr(_kxchem, "KxResidue_" + setter)

    def read(self):
        return get(self)

    def write(self, value):
        return put(self, value)
    field = getter[3:] if getter.startswith("Get") else getter[2:]
    read.__name__, write.__name__ = getter, setter
    read.__doc__ = "The record's %s." % field
    write.__doc__ = "Sets the record's %s (store the record on an atom to apply it)." % field
    return read, write


class KxResidue(_Proxy):
    """A residue record, as atoms carry it: KxResidue() makes the default record.

    Each field has a getter and a setter: GetName/SetName (three characters as in PDB files,
    "UNL" by default), GetChainID, GetResidueNumber, GetInsertCode, GetAlternateLocation,
    GetBFactor (20.0), GetOccupancy (1.0), GetSerialNumber, GetModelNumber,
    GetFragmentNumber, GetSecondaryStructure (8 helix, 16 turn, 32 strand bits), IsHetAtom,
    GetSubchainID and GetEntityID. A record read from an atom is a copy: store it back with
    KxAtomBase.SetResidue.
    """

    def __init__(self):
        _kxchem.KxResidue_swiginit(self, _kxchem.new_KxResidue())

    __swig_destroy__ = _kxchem.delete_KxResidue


for _get, _set in (("GetName", "SetName"), ("GetChainID", "SetChainID"),
                   ("GetResidueNumber", "SetResidueNumber"),
                   ("GetInsertCode", "SetInsertCode"),
                   ("GetAlternateLocation", "SetAlternateLocation"),
                   ("GetBFactor", "SetBFactor"), ("GetOccupancy", "SetOccupancy"),
                   ("GetSerialNumber", "SetSerialNumber"), ("GetModelNumber", "SetModelNumber"),
                   ("GetFragmentNumber", "SetFragmentNumber"),
                   ("GetSecondaryStructure", "SetSecondaryStructure"),
                   ("IsHetAtom", "SetHetAtom"), ("GetSubchainID", "SetSubchainID"),
                   ("GetEntityID", "SetEntityID")):
    _g, _s = _residue_field(_get, _set)
    setattr(KxResidue, _get, _g)
    setattr(KxResidue, _set, _s)
del _get, _set, _g, _s

_kxchem.KxResidue_swigregister(KxResidue)

class kxmolistream(_Proxy):
    """A molecule input stream: kxmolistream(path) takes the format from the extension (".gz"
    for gzip); kxmolistream() stands on standard input until open or openstring is called.
    Iterating gives each molecule in a new KxGraphMol."""

    def __init__(self, *args):
        _kxchem.kxmolistream_swiginit(self, _kxchem.new_kxmolistream(*args))

    def open(self, path):
        """Opens a file (format from the extension, ".gz" for gzip) or "-" for standard input.

        False, with a warning, when the path cannot be read; a directory is refused.
        """
        return _kxchem.kxmolistream_open(self, path)

    def openstring(self, text):
        """Reads from a text (str or bytes) in the stream's current format."""
        return _kxchem.kxmolistream_openstring(self, text)

    def SetFormat(self, format_id):
        """Sets the format by id (KxFormat_PDB, ...); False for a format that cannot be read."""
        return _kxchem.kxmolistream_SetFormat(self, format_id)

    def GetFormat(self):
        """The current format id."""
        return _kxchem.kxmolistream_GetFormat(self)

    def SetFlavor(self, format_id, flavor):
        """Sets the input flavour word of a format (for PDB: the reader bits and perception steps)."""
        return _kxchem.kxmolistream_SetFlavor(self, format_id, flavor)

    def GetFlavor(self, format_id):
        """The input flavour word of a format."""
        return _kxchem.kxmolistream_GetFlavor(self, format_id)

    def SetGzip(self, on):
        """Reads the source as gzip-compressed (True) or plain (False)."""
        return _kxchem.kxmolistream_SetGzip(self, on)

    def close(self):
        """Closes the source."""
        return _kxchem.kxmolistream_close(self)

    def rewind(self):
        """Goes back to the start of the source."""
        return _kxchem.kxmolistream_rewind(self)

    def GetMolecules(self):
        """Yields each further molecule of the stream in a new KxGraphMol.

        A record that cannot be read is reported and skipped. Damaged compressed data, or a
        format without a reader, end the iteration with a warning that names the source.
        """
        while True:
            mol = KxGraphMol()
            if not _kxchem.KxReadMolecule(self, mol):
                return
            yield mol

    __iter__ = GetMolecules
    __swig_destroy__ = _kxchem.delete_kxmolistream


_kxchem.kxmolistream_swigregister(kxmolistream)


class kxmolostream(_Proxy):
    """A molecule output stream: kxmolostream(path) takes the format from the extension (".gz"
    for gzip); kxmolostream() stands on standard output until open or openstring is called."""

    def __init__(self, *args):
        _kxchem.kxmolostream_swiginit(self, _kxchem.new_kxmolostream(*args))

    def open(self, path):
        """Opens a file for writing (format from the extension, ".gz" for gzip), or "-" for
        standard output. False, with a warning, when the path cannot be written."""
        return _kxchem.kxmolostream_open(self, path)

    def openstring(self, gzip=False):
        """Collects what is written in memory (gzip-compressed with gzip), for GetString."""
        return _kxchem.kxmolostream_openstring(self, gzip)

    def GetString(self):
        """The bytes written since openstring, a gzip stream finished."""
        return _kxchem.kxmolostream_GetString(self)

    def SetFormat(self, format_id):
        """Sets the format by id (KxFormat_SDF, ...); False for a format that cannot be written."""
        return _kxchem.kxmolostream_SetFormat(self, format_id)

    def GetFormat(self):
        """The current format id."""
        return _kxchem.kxmolostream_GetFormat(self)

    def SetFlavor(self, format_id, flavor):
        """Sets the output flavour word of a format."""
        return _kxchem.kxmolostream_SetFlavor(self, format_id, flavor)

    def GetFlavor(self, format_id):
        """The output flavour word of a format."""
        return _kxchem.kxmolostream_GetFlavor(self, format_id)

    def close(self):
        """Finishes and closes the file (a gzip stream ended)."""
        return _kxchem.kxmolostream_close(self)

    __swig_destroy__ = _kxchem.delete_kxmolostream


_kxchem.kxmolostream_swigregister(kxmolostream)


def KxWriteMolecule(ofs, mol):
    """Writes mol to the stream in its format; 0 when written, else the write status (13: the
    stream failed or a record could not be written, 14: the format cannot be written)."""
    return _kxchem.KxWriteMolecule(ofs, mol)


def KxReadMolecule(ifs, mol):
    """Reads the next molecule of the stream into mol, replacing its contents; False at the end.
    Refused while atom, bond or set proxies of mol are alive."""
    return _kxchem.KxReadMolecule(ifs, mol)


def KxReadMoleculeFromString(text, format_id, mol=None):
    """The first molecule of a text in the given format (KxFormat_PDB, ...), or None.
    A format id that names no readable format is a ValueError, not a read in another format."""
    ifs = kxmolistream()
    if not ifs.SetFormat(format_id):
        raise ValueError("KxReadMoleculeFromString: %r is not the id of a readable format"
                         % (format_id,))
    ifs.openstring(text)
    mol = KxGraphMol() if mol is None else mol
    return mol if _kxchem.KxReadMolecule(ifs, mol) else None


def KxGetResidues(mol):
    """Copies of the distinct residue records of a molecule's atoms, in residue order."""
    return _kxchem.KxGetResidues(mol)


def KxPerceiveResidues(mol, keep=0xFFF):
    """Gives every atom a residue record, a PDB atom name and a serial number from elements and
    bonds, and puts the atoms in PDB order. keep names the fields an existing record keeps
    (0x1 chain, 0x2 number, 0x4 name, 0x8 serial, 0x10 altloc, 0x20 insert code, 0x40 hetero,
    0x80 atom name, 0x100 fragment, 0x200 B factor, 0x400 occupancy); 0 replaces them all."""
    return _kxchem.KxPerceiveResidues(mol, keep)


def KxClearResidueInfo(mol):
    """Removes the residue record of every atom."""
    return _kxchem.KxClearResidueInfo(mol)


def KxGetPDBAtomIndex(name):
    """The PDB atom-name index of a four-character name (" CA " is 2); 0 for an unknown name."""
    return _kxchem.KxGetPDBAtomIndex(name)


def KxGetAtomicSymbol(atomic_num):
    """The element symbol of an atomic number ("" for 0 and numbers of no element)."""
    return _kxchem.KxGetAtomicSymbol(atomic_num)


def KxGetAtomicNum(symbol):
    """The atomic number of an element symbol ("Fe", "FE" and "fe" alike); 0 for none."""
    return _kxchem.KxGetAtomicNum(symbol)


globals().update((name, value) for name, value in vars(_kxchem).items()
                 if name.startswith("KxFormat_"))
