#!/usr/bin/python3
"""The 2XHE block parsed and written by bench_cif_metadata and by python3-gemmi, in one run.

Runs the Google Benchmark program (build it with scripts/bench.sh, or pass its path), then times
gemmi.cif.read_string and Document.as_string (Pdbx style) on the same text (best of several
rounds) and prints both and the ratios gemmi / kx.

    /usr/bin/python3 bench/cif_metadata_vs_gemmi.py [build/bench/bench/bench_cif_metadata]
"""

import gzip
import json
import subprocess
import sys

import gemmi

from peer_timing import best_time_ms

PATH = "/usr/share/doc/python-biopython-doc/Tests/PDB/2XHE.cif.gz"
ROUNDS = 10

program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_cif_metadata"
report = json.loads(subprocess.run([program, "--benchmark_format=json"], check=True,
                                   capture_output=True, text=True).stdout)
times = {b["name"]: b["real_time"] for b in report["benchmarks"]}  # milliseconds


text = gzip.open(PATH, "rt").read()
doc = gemmi.cif.read_string(text)
read = best_time_ms(lambda: gemmi.cif.read_string(text), ROUNDS)
write = best_time_ms(lambda: doc.as_string(gemmi.cif.Style.Pdbx), ROUNDS)

print(f"kx parse 2XHE block ({len(text)} bytes): {times['ParseBlock']:.2f} ms")
print(f"kx write 2XHE block: {times['WriteBlock']:.2f} ms")
print(f"gemmi read_string: {read:.2f} ms")
print(f"gemmi as_string: {write:.2f} ms")
print(f"ratio gemmi / kx (parse): {read / times['ParseBlock']:.2f}")
print(f"ratio gemmi / kx (write): {write / times['WriteBlock']:.2f}")
