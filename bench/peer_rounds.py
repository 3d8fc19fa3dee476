"""Shared by the peer scripts that compare first calls as well as repeated ones: each side runs
in a fresh process per round, the rounds interleaved with the order turning each round, so
that a busy machine favours neither side; the figures are medians over the rounds of each
process's first call and of the median of its repeated calls (process CPU milliseconds)."""
import json
import os
import statistics
import subprocess
import sys

# A peer's calls in a fresh interpreter: SETUP runs untimed, then CALL once (the first call)
# and REPEATS more times; prints {"first": ms, "median": ms}.
_PEER = """
import json, statistics, sys, time
{setup}
times = []
for _ in range({repeats} + 1):
    start = time.process_time()
    {call}
    times.append((time.process_time() - start) * 1e3)
print(json.dumps({{"first": times[0], "median": statistics.median(times[1:] or times)}}))
"""


def python_calls(setup, call, repeats):
    """First and median milliseconds of call in a fresh Debian interpreter."""
    code = _PEER.format(setup=setup, call=call, repeats=repeats)
    done = subprocess.run([sys.executable, "-c", code], check=True, capture_output=True, text=True,
                          env=os.environ)
    return json.loads(done.stdout.strip().splitlines()[-1])


def benchmark_calls(program, name, seconds=1.0, env=None):
    """First and median milliseconds of one Google Benchmark of ours (counters first_ms and
    median_ms) in a fresh process."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=^" + name + "$",
                           "--benchmark_min_time=%g" % seconds], check=True, capture_output=True, text=True,
                          env=env)
    bench = json.loads(done.stdout)["benchmarks"][0]
    return {"first": bench["first_ms"], "median": bench["median_ms"]}


def interleaved(sides, rounds=5):
    """sides: name -> function giving {"first", "median"}; each is called once per round, the
    order turning each round. Returns name -> (median first, median of medians)."""
    names = list(sides)
    got = {name: [] for name in names}
    for r in range(rounds):
        order = names[r % len(names):] + names[:r % len(names)]
        for name in order:
            got[name].append(sides[name]())
    return {name: (statistics.median(g["first"] for g in runs), statistics.median(g["median"] for g in runs))
            for name, runs in got.items()}


def pin_to_one_cpu():
    """Pins this process, and with it every process it starts, to the CPU it runs on now, and
    returns that CPU. Unpinned, a fresh process is often moved to another CPU in its first tens
    of milliseconds and runs with cold caches there: a side whose timed call comes that early
    (a benchmark program's first pass, unlike a call after an interpreter's start) would pay
    for the move."""
    with open("/proc/self/stat") as stat:
        cpu = int(stat.read().rsplit(")", 1)[1].split()[36])
    os.sched_setaffinity(0, {cpu})
    return cpu


def load():
    """The machine's load averages over 1, 5 and 15 minutes, as text."""
    return "load %.1f %.1f %.1f on %d cores" % (*os.getloadavg(), os.cpu_count())
