#!/usr/bin/python3
"""Styles JSON MB/s: our writer and parser (bench_style_json, run here) against Python's
json.dumps and json.loads on the same text, in one run, with the ratios; repeated calls (best of
a few) and one first call on fresh data each.

    bench/style_json_python.py [path of bench_style_json]   (default build/bench/bench/bench_style_json)
"""
import json
import os
import pathlib
import sys
import tempfile
import time

from peer_timing import benchmark_rates, best_time_ms


def once_ms(run):
    start = time.process_time()
    run()
    return (time.process_time() - start) * 1e3


def main():
    root = pathlib.Path(__file__).resolve().parents[1]
    program = sys.argv[1] if len(sys.argv) > 1 else str(root / "build/bench/bench/bench_style_json")
    with tempfile.TemporaryDirectory() as tmp:
        os.environ["KX_BENCH_JSON_DUMP"] = tmp
        rates = {k: v / 1e6 for k, v in benchmark_rates(program, "bytes_per_second").items()}
        text = open(os.path.join(tmp, "styles.json")).read()
    mb = len(text) / 1e6
    first_loads = mb / (once_ms(lambda: json.loads(text)) / 1e3)
    value = json.loads(text)
    first_dumps = mb / (once_ms(lambda: json.dumps(value, separators=(",", ":"))) / 1e3)
    loads = mb / (best_time_ms(lambda: json.loads(text), rounds=5) / 1e3)
    dumps = mb / (best_time_ms(lambda: json.dumps(value, separators=(",", ":")), rounds=5) / 1e3)
    print(f"styles of 100,000 atoms, 10 styles: {mb:.2f} MB of text; MB/s (10^6 bytes of JSON text per second)")
    for kind, ours, peer, peer_name in (("write", rates["BM_StylesWrite"], dumps, "json.dumps"),
                                        ("parse", rates["BM_StylesParse"], loads, "json.loads"),
                                        ("write first", rates["BM_StylesWriteFirst/iterations:1"], first_dumps,
                                         "json.dumps"),
                                        ("parse first", rates["BM_StylesParseFirst/iterations:1"], first_loads,
                                         "json.loads")):
        print(f"{kind:12s} ours {ours:8.1f}  {peer_name} {peer:8.1f}  ratio {ours / peer:5.2f}")


if __name__ == "__main__":
    main()
