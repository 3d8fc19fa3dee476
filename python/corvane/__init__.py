"""corvane: the kx chemistry toolkit for Python.

corvane.kxchem holds molecules, atoms and bonds; the native modules (_kxchem and, beside it,
_kxselect) share one core library and one wrapper type table.
"""
