"""CCP4 maps through examples/kxgrid against gemmi's and mrcfile's readers.

Maps are written with numpy: orthorhombic and triclinic cells, the six axis orders, non-zero
starts, whole and partial cells, modes 0 and 2, both byte orders. Every point's value must
equal gemmi's at its cell index and its position gemmi's orthogonalized fractional position.

gemmi's DensityCalculatorX density of python-biopython-doc's 4CUP.cif.gz, written by gemmi as a
whole-cell CCP4 map (space group C 2 2 21), reads to gemmi's values point by point; a box of it
written by gemmi as CCP4 and by numpy as XPLOR text and binary reads into equal skew grids (the
text's 12-character fields keep six significant digits). PyMOL (python3-pymol) reads the XPLOR
text and our GRASP output to our values point by point.

Mode 0 bytes read, as gemmi and mrcfile read them, as the signed byte's own value (an int8 mask
of 0 and 1 written by mrcfile reads as 0 and 1). Maps with extended headers of any length written
by mrcfile read as mrcfile reads them.

Known differences (each checked, so the test fails when one disappears):
- Big-endian mode 0 maps: gemmi reverses their bytes in groups of four as if they were floats;
  we take each byte as it is. gemmi is given the little-endian copy of such a map instead.
- An extended header whose NSYMBT is not a whole number of 4-byte words: gemmi skips only the
  whole words, so its values are shifted; we start the values NSYMBT bytes after the header, as
  mrcfile does.
- A whole-cell axis gains one point, a copy of its first plane (gemmi's periodic lookup at
  index n gives the same value, so it needs no exception below).

The model density of 4CUP (python-biopython-doc) that gemmi computes and writes as a CCP4 map is
also read by our reader and written as grid JSON, which Python's json reads to gemmi's cell,
point counts (plus the whole-cell planes) and values.
"""

import bz2
import hashlib
import io
import itertools
import json
import pathlib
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


def dump_all(path, type_=3):
    """Header lines as a dict and the "i j k x y z value" rows of kxgrid's dump."""
    out = subprocess.run([str(example_program("kxgrid")), "dump", str(type_), str(path)], capture_output=True,
                         check=True).stdout.decode()
    lines = out.split("\n", 3)
    head = {line.split()[0]: line.split()[1:] for line in lines[:3]}
    return head, np.loadtxt(io.StringIO(lines[3]), ndmin=2)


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
        assert np.float32(value) == np.float32(theirs)
        pos = m.grid.unit_cell.orthogonalize(gemmi.Fractional(*(idx / n)))
        assert abs(pos.x - x) < 1e-3 and abs(pos.y - y) < 1e-3 and abs(pos.z - z) < 1e-3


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


MASK = pathlib.Path(__file__).resolve().parents[2] / "src" / "grid" / "testdata" / "ccp4_mode0_mask.mrc"


def test_byte_mask_written_by_mrcfile_reads_as_mrcfile_and_gemmi_read_it():
    dims, rows = dump(MASK)
    with mrcfile.open(str(MASK)) as mrc:
        data = mrc.data.astype(np.float32)  # [section][row][column], one whole cell on each axis
    assert dims == [c + 1 for c in data.shape[::-1]]
    index = rows[:, :3].astype(int) % np.array(data.shape[::-1])
    np.testing.assert_array_equal(rows[:, 6].astype(np.float32), data[index[:, 2], index[:, 1], index[:, 0]])
    assert sorted(set(rows[:, 6])) == [0.0, 1.0]
    theirs = np.array(gemmi.read_ccp4_map(str(MASK)).grid, copy=False)
    np.testing.assert_array_equal(theirs.transpose(2, 1, 0), data)


@pytest.mark.parametrize("extended", [80, 84, 86, 128, 1000])
def test_extended_headers_of_any_length_read_as_mrcfile_reads_them(tmp_path, extended):
    path = tmp_path / "extended.mrc"
    data = np.arange(60, dtype=np.float32).reshape(5, 4, 3) - 7.5  # [section][row][column]
    with mrcfile.new(str(path)) as mrc:
        mrc.set_data(data)
        mrc.voxel_size = 1.5
        mrc.set_extended_header(np.frombuffer(bytes(range(250)) * 4, dtype="V1")[:extended])
        mrc.header.exttyp = b"SERI"
    dims, rows = dump(path)
    assert dims == [c + 1 for c in data.shape[::-1]]  # one whole cell on each axis
    index = rows[:, :3].astype(int) % np.array(data.shape[::-1])
    np.testing.assert_array_equal(rows[:, 6].astype(np.float32), data[index[:, 2], index[:, 1], index[:, 0]])
    theirs = np.array(gemmi.read_ccp4_map(str(path)).grid, copy=False).transpose(2, 1, 0)
    # Listed difference: gemmi skips NSYMBT rounded down to whole words.
    assert np.array_equal(theirs, data) == (extended % 4 == 0)


GRIDDATA = pathlib.Path("/usr/lib/python3/dist-packages/gridData/tests/datafiles")


@pytest.fixture(scope="module")
def real_maps(tmp_path_factory):
    """python3-griddataformats' maps by name, EMD-3001 unpacked from its bz2 copy."""
    emd = tmp_path_factory.mktemp("maps") / "EMD-3001.map"
    emd.write_bytes(bz2.decompress((GRIDDATA / "EMD-3001.map.bz2").read_bytes()))
    return {"1jzv.ccp4": GRIDDATA / "1jzv.ccp4", "test.ccp4": GRIDDATA / "test.ccp4", "EMD-3001.map": emd}


# Digests of kxgrid's dump of each map (every point's index, position and value to nine
# digits), recorded before the CCP4 read path was rewritten for speed.
@pytest.mark.parametrize("name,digest", [
    ("1jzv.ccp4", "6190d38ef6f6c875ae795d0ce35fbb5da019cd5fa79a263d0621bb939febc312"),
    ("test.ccp4", "57c97026ba7a90f01ac0550ed30dce846cd1a715057fe28e876db1bf4971cde2"),
    ("EMD-3001.map", "f24b0c4633442d95be5fa68a42ab4ac50f9606d387250685a90c9619d62f6da0"),
])
def test_real_maps_read_as_gemmi_reads_them(real_maps, name, digest):
    path = real_maps[name]
    out = subprocess.run([str(example_program("kxgrid")), "dump", "3", str(path)], capture_output=True,
                         check=True).stdout
    assert hashlib.sha256(out).hexdigest() == digest
    lines = out.decode().split("\n", 3)
    dims = [int(v) for v in lines[0].split()[1:]]
    rows = np.array(lines[3].split(), dtype=np.float64).reshape(-1, 7)
    # gemmi without setup keeps the file's block in file order: column, row, section.
    m = gemmi.read_ccp4_map(str(path))
    raw = np.array(m.grid, copy=False)
    axes = [m.header_i32(w) - 1 for w in (17, 18, 19)]
    start = [0, 0, 0]
    intervals = [m.header_i32(w) for w in (8, 9, 10)]
    for d, a in enumerate(axes):
        start[a] = m.header_i32(5 + d)
    count = [raw.shape[axes.index(a)] for a in range(3)]
    # Listed difference: a whole-cell axis gains a copy of its first plane.
    assert dims == [c + (c == n) for c, n in zip(count, intervals)]
    index = rows[:, :3].astype(int)
    block = index % np.array(count)
    theirs = raw[block[:, axes[0]], block[:, axes[1]], block[:, axes[2]]]
    np.testing.assert_array_equal(rows[:, 6].astype(np.float32), theirs)
    expected = positions(m.grid.unit_cell, index + np.array(start), intervals)
    np.testing.assert_allclose(rows[:, 3:6], expected, atol=1e-3)


CUP = "/usr/share/doc/python-biopython-doc/Tests/PDB/4CUP.cif.gz"


def model_density(d_min):
    """gemmi's calculator holding the model density of 4CUP over the whole cell."""
    st = gemmi.read_structure(CUP)
    st.setup_entities()
    calc = gemmi.DensityCalculatorX()
    calc.d_min = d_min
    calc.grid.setup_from(st, 0.7)
    calc.put_model_density_on_grid(st[0])
    return calc


@pytest.fixture(scope="module")
def density(tmp_path_factory):
    """gemmi's model density of 4CUP as a whole-cell CCP4 map and as a box of it."""
    calc = model_density(2.5)
    whole = tmp_path_factory.mktemp("density") / "4cup.ccp4"
    m = gemmi.Ccp4Map()
    m.grid = calc.grid
    m.update_ccp4_header()
    m.write_ccp4_map(str(whole))
    box = gemmi.FractionalBox()
    box.extend(gemmi.Fractional(0.105, -0.045, 0.255))
    box.extend(gemmi.Fractional(0.395, 0.195, 0.495))
    m.set_extent(box)
    part = whole.with_name("box.ccp4")
    m.write_ccp4_map(str(part))
    return whole, part


def positions(cell, index, intervals):
    frac = index / np.asarray(intervals, dtype=np.float64)
    return frac @ np.array(cell.orthogonalization_matrix.tolist()).T


def test_4cup_density_reads_as_gemmi_reads_it(density):
    whole, _ = density
    head, rows = dump_all(whole)
    m = gemmi.read_ccp4_map(str(whole))
    theirs = np.array(m.grid, copy=False)
    n = theirs.shape
    # Listed difference: every whole-cell axis gains a copy of its first plane.
    assert [int(v) for v in head["dims"]] == [c + 1 for c in n]
    assert int(head["spacegroup"][0]) == m.grid.spacegroup.ccp4 == 20
    index = rows[:, :3].astype(int)
    expected = theirs[index[:, 0] % n[0], index[:, 1] % n[1], index[:, 2] % n[2]]
    np.testing.assert_array_equal(rows[:, 6].astype(np.float32), expected)
    np.testing.assert_allclose(rows[:, 3:6], positions(m.grid.unit_cell, index, n), rtol=0, atol=1e-3)


def xplor_text(values, starts, intervals, cell):
    """values[i, j, k] as an XPLOR text map, z sections, y rows, x fastest, 6 fields a line."""
    lines = ["", "       1 !NTITLE", " REMARKS 4CUP model density"]
    lines.append("".join("%8d%8d%8d" % (intervals[a], starts[a], starts[a] + values.shape[a] - 1) for a in range(3)))
    lines.append("".join("%12.5E" % v for v in cell))
    lines.append("ZYX")
    for k in range(values.shape[2]):
        lines.append("%8d" % k)
        section = values[:, :, k].T.ravel()
        lines += ["".join("%12.5E" % v for v in section[s:s + 6]) for s in range(0, section.size, 6)]
    lines.append("   -9999")
    return "\n".join(lines) + "\n"


def xplor_binary(values, starts, intervals, cell):
    """The binary form: framed records, 64-bit values, here in XYZ order (x sections)."""
    words = lambda *v: np.array(v, dtype="<i4").tobytes()
    out = words(84, 1) + b" " * 80 + words(84, 36)
    out += words(*[v for a in range(3) for v in (intervals[a], starts[a], starts[a] + values.shape[a] - 1)])
    out += words(36, 48) + np.array(cell, dtype="<f8").tobytes() + words(48, 3) + b"XYZ" + words(3)
    for i in range(values.shape[0]):
        section = values[i].ravel()  # rows along y, values along z
        out += words(4, i, 4, 8 * section.size) + section.astype("<f8").tobytes() + words(8 * section.size)
    return out


def test_one_density_as_ccp4_and_xplor_reads_into_equal_grids(density, tmp_path):
    _, part = density
    m = gemmi.read_ccp4_map(str(part))
    values = np.array(m.grid, copy=False)
    starts = [m.header_i32(i) for i in (5, 6, 7)]
    intervals = [m.header_i32(i) for i in (8, 9, 10)]
    c = m.grid.unit_cell
    cell = (c.a, c.b, c.c, c.alpha, c.beta, c.gamma)
    (tmp_path / "box.xplor").write_text(xplor_text(values, starts, intervals, cell))
    (tmp_path / "box.bin").write_bytes(xplor_binary(values, starts, intervals, cell))
    ccp4_head, ccp4 = dump_all(part)
    text_head, text = dump_all(tmp_path / "box.xplor", 4)
    bin_head, binary = dump_all(tmp_path / "box.bin", 4)
    assert ccp4_head["dims"] == text_head["dims"] == bin_head["dims"] == [str(v) for v in values.shape]
    np.testing.assert_array_equal(ccp4[:, :3], text[:, :3])
    np.testing.assert_array_equal(ccp4[:, :3], binary[:, :3])
    np.testing.assert_allclose(text[:, 3:6], ccp4[:, 3:6], rtol=0, atol=1e-4)
    np.testing.assert_allclose(binary[:, 3:6], ccp4[:, 3:6], rtol=0, atol=1e-4)
    np.testing.assert_array_equal(binary[:, 6], ccp4[:, 6])
    # Six significant digits in the text fields.
    np.testing.assert_allclose(text[:, 6], ccp4[:, 6], rtol=5e-6, atol=1e-30)
    index = ccp4[:, :3].astype(int)
    np.testing.assert_array_equal(ccp4[:, 6].astype(np.float32), values[index[:, 0], index[:, 1], index[:, 2]])
    np.testing.assert_allclose(ccp4[:, 3:6], positions(c, index + starts, intervals), rtol=0, atol=1e-3)


def pymol_field(path, fmt):
    from pymol import cmd
    cmd.reinitialize()
    cmd.load(str(path), "density", format=fmt)
    return np.array(cmd.get_volume_field("density"))


def test_pymol_reads_the_xplor_text_and_our_grasp_output_to_our_values(density, tmp_path):
    _, part = density
    m = gemmi.read_ccp4_map(str(part))
    values = np.array(m.grid, copy=False)
    c = m.grid.unit_cell
    text = tmp_path / "box.xplor"
    text.write_text(xplor_text(values, [m.header_i32(i) for i in (5, 6, 7)], [m.header_i32(i) for i in (8, 9, 10)],
                               (c.a, c.b, c.c, c.alpha, c.beta, c.gamma)))
    grasp = tmp_path / "box.grasp"
    subprocess.run([str(example_program("kxgrid")), "convert", "3", str(part), "1", str(grasp)], check=True)
    for path, type_, fmt in ((text, 4, "xplor"), (grasp, 1, "phi")):
        head, ours = dump_all(path, type_)
        field = pymol_field(path, fmt)
        assert list(field.shape) == [int(v) for v in head["dims"]], fmt
        index = ours[:, :3].astype(int)
        np.testing.assert_array_equal(ours[:, 6].astype(np.float32),
                                      field[index[:, 0], index[:, 1], index[:, 2]].astype(np.float32), err_msg=fmt)


def rounded(values, scale):
    """As the JSON writer rounds: floor(x * scale + 0.5) / scale in doubles."""
    return np.floor(np.asarray(values, dtype=np.float64) * scale + 0.5) / scale


def test_density_map_of_4cup_as_grid_json(tmp_path):
    calc = model_density(2.0)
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


def test_a_map_holding_nan_is_refused_as_grid_json(tmp_path):
    data = np.zeros((2, 3, 4), dtype=np.float32)
    data[1, 2, 3] = np.nan
    path = tmp_path / "nan.ccp4"
    write_map(path, data, (0, 0, 0), (4, 3, 2), ORTHO, (1, 2, 3))
    out = subprocess.run([str(example_program("kxgrid")), "json", "3", str(path)], capture_output=True)
    assert (out.returncode, out.stdout) == (1, b"")
    assert b"not finite" in out.stderr
