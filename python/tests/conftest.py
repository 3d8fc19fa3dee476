"""Shared fixtures: the corvane package as the test command stages it in the build tree."""

import os
import pathlib
import subprocess
import sys

import pytest

import corvane.kxchem as kxchem


@pytest.fixture
def mol():
    """Water with names, coordinates and one residue record per atom."""
    m = kxchem.KxGraphMol()
    o = m.NewAtom(8)
    h1 = m.NewAtom(1)
    h2 = m.NewAtom(1)
    for atom, name, xyz in ((o, " O  ", (0.0, 0.0, 0.0)), (h1, " H1 ", (0.96, 0.0, 0.0)),
                            (h2, " H2 ", (-0.24, 0.93, 0.0))):
        atom.SetName(name)
        m.SetAtomCoords(atom, *xyz)
    m.NewBond(o, h1, 1)
    m.NewBond(o, h2, 1)
    return m


@pytest.fixture
def package_dir():
    return pathlib.Path(kxchem.__file__).parent


def run_python(code, *args, env=None):
    """Runs code in a fresh interpreter (Debian's) with the package importable as it is here."""
    full_env = dict(os.environ)
    full_env["PYTHONPATH"] = str(pathlib.Path(kxchem.__file__).parents[1])
    if env:
        full_env.update(env)
    return subprocess.run(["/usr/bin/python3", *args, "-c", code], capture_output=True, text=True,
                          env=full_env, timeout=600)


@pytest.fixture
def python():
    return run_python
