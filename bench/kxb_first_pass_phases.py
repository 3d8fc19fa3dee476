#!/usr/bin/python3
"""Where bench_kxb's first pass of KXB and of our SD write + read goes on first_200.props.sdf:
bench_kxb_first_pass in a fresh process per round, the two formats interleaved with the order
turning each round; per phase the median over the rounds of the first pass's CPU milliseconds
and minor page faults, beside the median of the repeated passes. The machine's load before and
after is printed.

    /usr/bin/python3 bench/kxb_first_pass_phases.py [build/bench/bench/bench_kxb_first_pass] [rounds]
"""
import json
import statistics
import subprocess
import sys

from peer_rounds import load

PHASES = ("ostream", "write1", "write", "string", "istream", "read1", "read")
FORMATS = ("KXB", "SD")


def run(program, fmt):
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=^FirstPassPhases/%s/props$" % fmt,
                           "--benchmark_min_time=0.2"], check=True, capture_output=True, text=True)
    return json.loads(done.stdout)["benchmarks"][0]


def main():
    program = sys.argv[1] if len(sys.argv) > 1 else "build/bench/bench/bench_kxb_first_pass"
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 9
    print(load())
    got = {fmt: [] for fmt in FORMATS}
    for r in range(rounds):
        for fmt in FORMATS[r % 2:] + FORMATS[:r % 2]:
            got[fmt].append(run(program, fmt))
    totals = {}
    for fmt in FORMATS:
        def median(key):
            return statistics.median(b[key] for b in got[fmt])
        first = sum(median(p + "_ms") for p in PHASES)
        rep = sum(median(p + "_rep_ms") for p in PHASES)
        totals[fmt] = first
        print(f"{fmt}: phase first ms (faults) / repeated ms; sum of the medians {first:.2f} / {rep:.2f}")
        for p in PHASES:
            print(f"  {p:8s} {median(p + '_ms'):7.3f} ({median(p + '_faults'):4.0f}) / {median(p + '_rep_ms'):7.3f}")
    print(f"our SD / KXB, first pass: {totals['SD'] / totals['KXB']:.2f}")
    print(load())


if __name__ == "__main__":
    main()
