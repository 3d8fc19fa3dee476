"""CCP4 maps through examples/kxgrid against gemmi's and mrcfile's readers.

Maps are written with numpy: orthorhombic and triclinic cells, the six axis orders, non-zero
starts, whole and partial cells, modes 0 and 2, both byte orders. Every point's value must
equal gemmi's at its cell index and its position gemmi's orthogonalized fractional position.

Known differences (each checked, so the test fails when one disappears):
- Mode 0 bytes: gemmi keeps the signed byte b; we give AMIN + (AMAX - AMIN) * 0.00392 * (b + 128).
- Big-endian mode 0 maps: gemmi reverses their bytes in groups of four as if they were floats;
  we take each byte as it is. gemmi is given the little-endian copy of such a map instead.
- A whole-cell axis gains one point, a copy of its first plane (gemmi's periodic lookup at
  index n gives the same value, so it needs no exception below).

The model density of 4CUP (python-biopython-doc) that gemmi computes and writes as a CCP4 map is
also read by our reader and written as grid JSON, which Python's json reads to gemmi's cell,
point counts (plus the whole-cell planes) and values.
"""

import itertools
import json
import subprocess

import gemmi
import mrcfile
import numpy as np
import pytest

from example_programs import example_program

ORTHO = (30.0, 40.0, 50.0, 90.0, 90.0, 90.0)
TRICLINIC = (30.0, 40.0, 50.0, 70.0, 80.0, 100.0)
AXES = list(itertools.permutations((1, 2, 3)))


def write_map(path, data, starts, intervals, cell, axes, mode=2, big=False):
    """data[section][row][column]; starts and axes in file order, intervals along x, y, z."""
    order = ">" if big else "<"
    head = np.zeros(256, dtype=order + "i4")
    as_float = head.view(order + "f4")
    ns, nr, nc = data.shape
    head[0:3] = (nc, nr, ns)
    head[3] = mode
    head[4:7] = starts
    head[7:10] = intervals
    as_float[10:16] = cell
    head[16:19] = axes
    as_float[19:22] = (-2.0, 3.0, 0.25)
    head[22] = 1
    as_float[54] = 0.5
    raw = bytearray(head.tobytes())
    raw[208:212] = b"MAP "
    raw[212:216] = b"\x11\x11\x00\x00" if big else b"\x44\x41\x00\x00"
    raw[224:1024] = b" " * 800
    body = data.astype("i1" if mode == 0 else order + "f4").tobytes()
    path.write_bytes(bytes(raw) + body)


def dump(path):
    out = subprocess.run([str(example_program("kxgrid")), "dump", "3", str(path)], capture_output=True,
                         check=True).stdout.decode().split("\n")
    rows = np.array([[float(v) for v in line.split()] for line in out[3:] if line])
    return [int(v) for v in out[0].split()[1:]], rows


def cases():
    rng = np.random.default_rng(5)
    for n, (axes, cell) in enumerate(itertools.product(AXES, (ORTHO, TRICLINIC))):
        counts = (3, 4, 5)  # along x, y, z
        whole = n % 3 == 0
        intervals = counts if whole else (12, 16, 20)
        starts_xyz = (0, 0, 0) if whole else (-2, 5, 1)
        mode = 0 if n % 4 in (1, 2) else 2
        file_counts = [counts[a - 1] for a in axes]
        data = rng.integers(-128, 128, size=file_counts[::-1]) if mode == 0 else rng.normal(size=file_counts[::-1])
        yield pytest.param(data, [starts_xyz[a - 1] for a in axes], intervals, cell, axes, mode, n % 2 == 1,
                           id=f"axes{''.join(map(str, axes))}-{'tri' if cell == TRICLINIC else 'ortho'}"
                              f"-{'whole' if whole else 'part'}-mode{mode}-{'be' if n % 2 else 'le'}")


@pytest.mark.parametrize("data,starts,intervals,cell,axes,mode,big", list(cases()))
def test_ccp4_maps_read_as_gemmi_reads_them(tmp_path, data, starts, intervals, cell, axes, mode, big):
    path = tmp_path / "in.ccp4"
    write_map(path, data, starts, intervals, cell, axes, mode, big)
    dims, rows = dump(path)
    m = gemmi.read_ccp4_map(str(path))
    if mode == 0 and big:  # listed difference: gemmi's big-endian bytes
        little = tmp_path / "little.ccp4"
        write_map(little, data, starts, intervals, cell, axes, mode, False)
        swapped = np.array(m.grid, copy=False)
        m = gemmi.read_ccp4_map(str(little))
        assert not np.array_equal(swapped, np.array(m.grid, copy=False))
    m.setup(float("nan"))
    start_xyz = [0, 0, 0]
    count_xyz = [0, 0, 0]
    for d, a in enumerate(axes):
        start_xyz[a - 1] = starts[d]
        count_xyz[a - 1] = data.shape[2 - d]
    assert dims == [c + (1 if intervals[a] == c else 0) for a, c in enumerate(count_xyz)]
    n = np.array(intervals)
    for i, j, k, x, y, z, value in rows:
        idx = np.array(start_xyz) + (i, j, k)
        theirs = m.grid.get_value(*[int(v) for v in np.mod(idx, n)])
        if mode == 0:  # listed difference: scaled bytes
            theirs = np.float32(-2.0) + np.float32(5.0) * np.float32(0.00392) * np.float32(theirs + 128)
            assert value == pytest.approx(theirs, abs=1e-5)
        else:
            assert np.float32(value) == np.float32(theirs)
        pos = m.grid.unit_cell.orthogonalize(gemmi.Fractional(*(idx / n)))
        assert abs(pos.x - x) < 1e-3 and abs(pos.y - y) < 1e-3 and abs(pos.z - z) < 1e-3
    if mode == 0:  # the difference is real: the raw bytes are not what we give
        assert not np.allclose(np.sort(rows[:, 6])[:data.size], np.sort(data.ravel()))


@pytest.mark.parametrize("cell", [ORTHO, TRICLINIC], ids=["ortho", "tri"])
def test_written_maps_read_in_gemmi_and_mrcfile(tmp_path, cell):
    data = np.random.default_rng(2).normal(size=(5, 4, 3))
    src, out = tmp_path / "in.ccp4", tmp_path / "out.ccp4"
    write_map(src, data, (-2, 5, 1), (12, 16, 20), cell, (1, 2, 3))
    subprocess.run([str(example_program("kxgrid")), "convert", "3", str(src), "3", str(out)], check=True)
    _, ours = dump(out)
    g = gemmi.read_ccp4_map(str(out))
    with mrcfile.open(str(out), permissive=True) as mrc:
        h = mrc.header
        assert (int(h.nx), int(h.ny), int(h.nz)) == (g.header_i32(1), g.header_i32(2), g.header_i32(3)) == (3, 4, 5)
        assert (int(h.nxstart), int(h.nystart), int(h.nzstart)) == (-2, 5, 1)
        assert (int(h.mx), int(h.my), int(h.mz)) == (12, 16, 20)
        assert int(h.ispg) == g.header_i32(23) == 1
        assert int(h.mode) == 2
        assert [float(h.cella.x), float(h.cella.y), float(h.cella.z)] == pytest.approx(cell[:3])
        assert [float(h.cellb.alpha), float(h.cellb.beta), float(h.cellb.gamma)] == pytest.approx(cell[3:])
        assert (float(h.dmin), float(h.dmax), float(h.dmean), float(h.rms)) == (-2.0, 3.0, 0.25, 0.5)
        np.testing.assert_array_equal(mrc.data.astype(np.float32), data.astype(np.float32))
        np.testing.assert_array_equal(np.array(g.grid, copy=False).transpose(2, 1, 0), mrc.data)
    np.testing.assert_array_equal(ours[:, 6].astype(np.float32), data.astype(np.float32).ravel())


CUP = "/usr/share/doc/python-biopython-doc/Tests/PDB/4CUP.cif.gz"


def rounded(values, scale):
    """As the JSON writer rounds: floor(x * scale + 0.5) / scale in doubles."""
    return np.floor(np.asarray(values, dtype=np.float64) * scale + 0.5) / scale


def test_density_map_of_4cup_as_grid_json(tmp_path):
    st = gemmi.read_structure(CUP)
    st.setup_entities()
    calc = gemmi.DensityCalculatorX()
    calc.d_min = 2.0
    calc.grid.setup_from(st, 0.7)
    calc.put_model_density_on_grid(st[0])
    grid = calc.grid
    ccp4 = gemmi.Ccp4Map()
    ccp4.grid = grid
    ccp4.update_ccp4_header(2, True)
    path = tmp_path / "4cup.ccp4"
    ccp4.write_ccp4_map(str(path))
    text = subprocess.run([str(example_program("kxgrid")), "json", "3", str(path)], capture_output=True,
                          check=True).stdout
    doc = json.loads(text)
    assert list(doc) == ["type", "version", "unitcell", "title", "center", "dimensions", "resolution", "values"]
    assert (doc["type"], doc["version"]) == ("grid", "0.91")
    cell = grid.unit_cell
    theirs_cell = np.float32([cell.a, cell.b, cell.c, cell.alpha, cell.beta, cell.gamma])  # the map stores floats
    assert doc["unitcell"] == rounded(theirs_cell, 1e5).tolist()
    assert doc["unitcell"] == pytest.approx([80.37, 96.12, 57.67, 90, 90, 90])
    # Every axis covers the whole cell, so each gains the copy of its first plane.
    assert doc["dimensions"] == [grid.nu + 1, grid.nv + 1, grid.nw + 1]
    whole = np.pad(np.array(grid, copy=False), ((0, 1), (0, 1), (0, 1)), mode="wrap")
    ours = np.array(doc["values"])
    np.testing.assert_array_equal(ours, rounded(whole.ravel(order="F"), 1e8))  # x fastest
    assert ours.max() > 1.0  # a map with the model's density in it
