"""The example programs the test command builds beside the staged package, for tests that
compare what they print with peers."""

import json
import pathlib
import subprocess

import corvane.kxchem as kxchem


def example_program(name):
    """Path of an example program of the build tree the package was staged from."""
    return pathlib.Path(kxchem.__file__).parents[2] / "examples" / name


def kxconvert(*args):
    """What kxconvert prints for args (raises when it fails)."""
    return subprocess.run([str(example_program("kxconvert")), *map(str, args)], capture_output=True,
                          check=True).stdout.decode("utf-8", "replace")


def json_records(*args):
    """kxconvert's JSON lines for args, one record each."""
    return [json.loads(line) for line in kxconvert(*args).splitlines()]
