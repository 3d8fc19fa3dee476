"""How the native modules are built: stable ABI, one exported symbol, the core beside them."""

import subprocess

import corvane
from corvane import _kxchem


def test_module_exports_only_its_init_function(package_dir):
    out = subprocess.run(["nm", "-D", "--defined-only", str(package_dir / "_kxchem.abi3.so")],
                         capture_output=True, text=True, check=True).stdout
    assert [line.split()[-1] for line in out.splitlines()] == ["PyInit__kxchem"]


def test_stable_abi_and_core_library_beside_the_module(package_dir):
    assert _kxchem.__file__.endswith("_kxchem.abi3.so")
    dyn = subprocess.run(["readelf", "-d", _kxchem.__file__], capture_output=True, text=True,
                         check=True).stdout
    needed = [line for line in dyn.splitlines() if "NEEDED" in line]
    assert any("[libkxcore.so]" in line for line in needed)
    assert not any("libpython" in line for line in needed)
    assert any("RUNPATH" in line and "[$ORIGIN]" in line for line in dyn.splitlines())
    assert (package_dir / "libkxcore.so").exists()


def test_import_from_the_installed_location(python, package_dir, tmp_path):
    build_dir = package_dir.parents[1]
    subprocess.run(["cmake", "--install", str(build_dir), "--prefix", str(tmp_path)],
                   check=True, capture_output=True)
    site = tmp_path / "lib" / "python3.11" / "dist-packages"
    assert sorted(p.name for p in (site / "corvane").iterdir()) == \
        ["__init__.py", "_kxchem.abi3.so", "_kxselect.abi3.so", "kxchem.py", "kxselect.py",
         "libkxcore.so"]
    res = python("import corvane.kxchem as k; print(k.__file__); "
                 "print(k.KxGraphMol().NewAtom(26).GetSymbol())",
                 env={"PYTHONPATH": str(site)})
    assert res.returncode == 0, res.stderr
    assert res.stdout.splitlines() == [str(site / "corvane" / "kxchem.py"), "Fe"]
