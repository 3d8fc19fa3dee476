#!/usr/bin/python3
"""Macromolecular CIF read and written by bench_mmcif and by python3-gemmi, in one run.

Writes 2XHE of python-biopython-doc uncompressed and a tiling of it (16 copies shifted by
100 A, about 100,000 atoms) made and written by python3-gemmi into a scratch directory, then
times, in interleaved rounds with each side in a fresh process per round (peer_rounds.py), our
read at flavour 0x4000 (the Google Benchmark program, built by scripts/bench.sh or passed as its
path, reading from memory) against gemmi.read_structure, and our mmCIF write against gemmi's
make_mmcif_document with as_string (so that both sides make text): "first" is the first call in
the process (a write: the first after the read, on both sides), "warm" the median of the
repeated calls, each the median over the rounds, in process CPU time. The machine's load is
printed before and after.

With the toolkit's Python package on the path, reads of the file are also timed in this process:
our reader at flavour 0x4000 on a macromolecular CIF stream (so that, as gemmi, it perceives
nothing) and gemmi.read_structure in interleaved rounds, the order turning each round (first and
warm median), and the first read of each in a fresh interpreter. Every process runs one thread,
all of them on the one CPU this script starts on (pin_to_one_cpu).

    PYTHONPATH=build/bench/python /usr/bin/python3 bench/mmcif_vs_gemmi.py [build/bench/bench/bench_mmcif]
"""

import os
import statistics
import sys
import tempfile
import time

import gemmi

from peer_rounds import benchmark_calls, interleaved, load, pin_to_one_cpu, python_calls

SOURCE = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz"
os.environ["OMP_NUM_THREADS"] = "1"  # inherited by every process the rounds start
ROUNDS = 9


def interleaved_reads(path):
    """(first, warm median) CPU milliseconds of our reader and of gemmi's, or None without our
    package."""
    try:
        from corvane import kxchem
    except ImportError:
        return None

    def ours():
        stream = kxchem.kxmolistream(path)
        # A ".cif" path opens as small-molecule CIF, whose flavour would pick the perception.
        stream.SetFormat(kxchem.KxFormat_MMCIF)
        stream.SetFlavor(kxchem.KxFormat_MMCIF, 0x4000)
        return next(iter(stream)).NumAtoms()

    readers = [("kx", ours), ("gemmi", lambda: gemmi.read_structure(path)[0].count_atom_sites())]
    times = {name: [] for name, _ in readers}
    for r in range(ROUNDS + 1):
        for name, read in readers[r % 2:] + readers[:r % 2]:
            start = time.process_time()
            read()
            times[name].append((time.process_time() - start) * 1e3)
    return {name: (t[0], statistics.median(t[1:])) for name, t in times.items()}


def tiling(st, copies):
    tiled = gemmi.Structure()
    tiled.name = st.name + "_tiled"
    tiled.cell = st.cell
    tiled.spacegroup_hm = st.spacegroup_hm
    model = gemmi.Model("1")
    for i in range(copies):
        for chain in st[0]:
            c = chain.clone()
            c.name = chain.name + str(i)
            for res in c:
                for atom in res:
                    atom.pos = gemmi.Position(atom.pos.x + 100 * (i % 4), atom.pos.y + 100 * (i // 4), atom.pos.z)
            model.add_chain(c)
    tiled.add_model(model)
    tiled.setup_entities()
    return tiled


def fresh_first_reads(path):
    """Median first read (CPU ms) of ours and of gemmi's, each in a fresh interpreter, or None
    without our package."""
    try:
        import corvane  # noqa: F401
    except ImportError:
        return None
    ours = ("from corvane import kxchem\n"
            "def read():\n"
            "    stream = kxchem.kxmolistream(%r)\n"
            "    stream.SetFormat(kxchem.KxFormat_MMCIF)\n"
            "    stream.SetFlavor(kxchem.KxFormat_MMCIF, 0x4000)\n"
            "    return next(iter(stream)).NumAtoms()" % path)
    theirs = "import gemmi\ndef read():\n    return gemmi.read_structure(%r)[0].count_atom_sites()" % path
    return interleaved({"kx": lambda: python_calls(ours, "read()", 0),
                        "gemmi": lambda: python_calls(theirs, "read()", 0)})


program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_mmcif"
print(load(), "; every process on CPU", pin_to_one_cpu())
with tempfile.TemporaryDirectory() as scratch:
    entry = gemmi.read_structure(SOURCE)
    paths = [os.path.join(scratch, "2XHE.cif"), os.path.join(scratch, "2XHE_tiled.cif")]
    entry.make_mmcif_document().write_file(paths[0])
    tiling(entry, 16).make_mmcif_document().write_file(paths[1])
    env = dict(os.environ, KX_BENCH_MMCIF=":".join(paths))
    for path in paths:
        name = os.path.basename(path)
        atoms = gemmi.read_structure(path)[0].count_atom_sites()
        repeats = 20 if atoms < 20000 else 4
        seconds = 1.0 if atoms < 20000 else 3.0
        setup = "import gemmi\nst = gemmi.read_structure(%r)" % path
        reads = interleaved({
            "kx": lambda: benchmark_calls(program, "ReadNoPerception/" + name, seconds, env),
            "gemmi": lambda: python_calls("import gemmi", "gemmi.read_structure(%r)" % path, repeats)})
        writes = interleaved({
            "kx": lambda: benchmark_calls(program, "Write/" + name, seconds, env),
            "gemmi": lambda: python_calls(setup, "st.make_mmcif_document().as_string(gemmi.cif.Style.Pdbx)", repeats)})
        default = benchmark_calls(program, "ReadDefault/" + name, seconds, env)
        print(f"{name} ({atoms} atoms, {os.path.getsize(path)} bytes)")
        for what, rounds, peer in (("read, flavour 0x4000", reads, "read_structure"),
                                   ("write", writes, "make_mmcif_document + as_string")):
            (kx_first, kx_warm), (g_first, g_warm) = rounds["kx"], rounds["gemmi"]
            print(f"  kx {what} against gemmi {peer}: first {kx_first:.1f} / {g_first:.1f} ms "
                  f"({kx_first / g_first:.2f}), warm median {kx_warm:.1f} / {g_warm:.1f} ms ({kx_warm / g_warm:.2f})")
        print(f"  kx read, default flavour (perception): first {default['first']:.1f} ms, warm median "
              f"{default['median']:.1f} ms")
        rounds = interleaved_reads(path)
        if rounds:
            (kx_first, kx_warm), (g_first, g_warm) = rounds["kx"], rounds["gemmi"]
            print(f"  in this process, from the file: first {kx_first:.1f} / {g_first:.1f} ms "
                  f"({kx_first / g_first:.2f}), warm median {kx_warm:.1f} / {g_warm:.1f} ms ({kx_warm / g_warm:.2f})")
        fresh = fresh_first_reads(path)
        if fresh:
            kx_first, g_first = fresh["kx"][0], fresh["gemmi"][0]
            print(f"  first read from the file in a fresh interpreter: {kx_first:.1f} / {g_first:.1f} ms "
                  f"({kx_first / g_first:.2f})")
print(load())
