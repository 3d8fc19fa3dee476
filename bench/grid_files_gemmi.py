#!/usr/bin/python3
"""CCP4 maps read by bench_grid_files (KxReadGrid into a skew grid) beside gemmi's read_ccp4_map
and mrcfile's open, and written back beside gemmi's write_ccp4_map, in one run.

The maps: griddataformats' 1jzv.ccp4 (510,720 points, columns along y), its EMD-3001.map
(unpacked from the package's bz2 copy; columns along z) and a 256^3 map of one whole
orthorhombic cell (64 MB, x fastest) written here with numpy. Every side runs in a fresh process
per round, the rounds interleaved with the order turning each round (bench/peer_rounds.py);
"first" is the process's first read, "repeated" the median of its further reads, each the median
over the rounds, in process CPU milliseconds. gemmi keeps the file's block as it lies (setup is
not called) and mrcfile reads the header and the data; ours also orders the values x fastest and
places the block in its cell. All are single-threaded. The machine's load is printed before and
after.

    /usr/bin/python3 bench/grid_files_gemmi.py [build/bench/bench/bench_grid_files]
"""

import bz2
import os
import sys
import tempfile

import numpy as np

from peer_rounds import benchmark_calls, interleaved, load, python_calls

DATAFILES = "/usr/lib/python3/dist-packages/gridData/tests/datafiles/"


def whole_cell_map(path, n=256):
    """A mode-2 map of n^3 points holding one cell of 200 x 210 x 220 A, space group 1."""
    head = np.zeros(256, dtype="<i4")
    real = head.view("<f4")
    head[0:3] = n
    head[3] = 2
    head[7:10] = n
    real[10:16] = (200, 210, 220, 90, 90, 90)
    head[16:19] = (1, 2, 3)
    head[22] = 1
    i = np.arange(n, dtype=np.float32)
    values = (np.sin(0.11 * i)[None, None, :] * np.cos(0.07 * i)[None, :, None]
              + 0.3 * np.sin(0.05 * (i[None, None, :] + i[:, None, None]))).astype("<f4")
    real[19:22] = (values.min(), values.max(), values.mean())
    real[54] = np.sqrt(np.mean(values.astype(np.float64) ** 2))
    raw = bytearray(head.tobytes())
    raw[208:216] = b"MAP \x44\x41\x00\x00"
    raw[224:1024] = b" " * 800
    with open(path, "wb") as f:
        f.write(raw)
        f.write(values.tobytes())


def rows(program, paths, env):
    for path in paths:
        name = os.path.basename(path)
        small = os.path.getsize(path) < 10 ** 7
        repeats, seconds, rounds = (40, 0.5, 9) if small else (5, 2.0, 5)
        points = int(np.prod(np.fromfile(path, dtype="<i4", count=3)))
        sides = {
            "ours": lambda: benchmark_calls(program, "ReadCCP4/" + name, seconds, env),
            "gemmi": lambda: python_calls("import gemmi", "gemmi.read_ccp4_map(%r)" % path, repeats),
            "mrcfile": lambda: python_calls("import mrcfile",
                                            "mrcfile.open(%r, permissive=True).close()" % path, repeats),
        }
        got = interleaved(sides, rounds)
        print(f"{name}: {points} points, {os.path.getsize(path)} bytes, {rounds} rounds")
        (o_first, o_rep), (g_first, g_rep) = got["ours"], got["gemmi"]
        m_first, m_rep = got["mrcfile"]
        print(f"  read   ours {o_rep:8.3f} / {o_first:8.3f} ms (repeated / first)   "
              f"gemmi {g_rep:8.3f} / {g_first:8.3f}   mrcfile {m_rep:8.3f} / {m_first:8.3f}")
        print(f"         ours / gemmi {o_rep / g_rep:5.2f} / {o_first / g_first:5.2f}   "
              f"ours / mrcfile {o_rep / m_rep:5.2f} / {o_first / m_first:5.2f}")
        sys.stdout.flush()
    last = paths[-1]
    name = os.path.basename(last)
    out = last + ".written"
    setup = "import gemmi\nm = gemmi.read_ccp4_map(%r)" % last
    got = interleaved({"ours": lambda: benchmark_calls(program, "WriteCCP4/" + name, 2.0, env),
                       "gemmi": lambda: python_calls(setup, "m.write_ccp4_map(%r)" % out, 5)}, 5)
    (o_first, o_rep), (g_first, g_rep) = got["ours"], got["gemmi"]
    print(f"{name} written: ours {o_rep:8.3f} / {o_first:8.3f} ms (repeated / first)   "
          f"gemmi {g_rep:8.3f} / {g_first:8.3f}   ours / gemmi {o_rep / g_rep:5.2f} / {o_first / g_first:5.2f}")
    os.remove(out)


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_grid_files"
    print(load())
    with tempfile.TemporaryDirectory() as scratch:
        emd = os.path.join(scratch, "EMD-3001.map")
        with open(emd, "wb") as f:
            f.write(bz2.decompress(open(DATAFILES + "EMD-3001.map.bz2", "rb").read()))
        cell = os.path.join(scratch, "cell256.ccp4")
        whole_cell_map(cell)
        paths = [DATAFILES + "1jzv.ccp4", emd, cell]
        # One thread on every side: numpy's and any library's pools held to one.
        env = dict(os.environ, KX_BENCH_CCP4=":".join(paths), OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
        os.environ.update(OMP_NUM_THREADS="1", OPENBLAS_NUM_THREADS="1")
        rows(program, paths, env)
    print(load())


if __name__ == "__main__":
    main()
