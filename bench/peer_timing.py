"""Shared by the peer timing scripts: the best rate of a Python loop, the rates a Google
Benchmark program reports, and the medians of rounds that interleave the two. Peers are timed in
process CPU time, as Google Benchmark times its rates, so that a busy machine does not favour
either side."""
import json
import statistics
import subprocess
import time

WEHI = "/usr/share/RDKit/Data/Pains/test_data/wehi_mols.csv"


def best_rate(items, work, rounds=3):
    """Items per second of the fastest of a few rounds of work over all items."""
    best = None
    for _ in range(rounds):
        start = time.process_time()
        for item in items:
            work(item)
        elapsed = time.process_time() - start
        best = elapsed if best is None else min(best, elapsed)
    return len(items) / best


def best_time_ms(run, rounds=5):
    """Milliseconds of the fastest of a few calls of run."""
    best = None
    for _ in range(rounds):
        start = time.process_time()
        run()
        elapsed = (time.process_time() - start) * 1e3
        best = elapsed if best is None else min(best, elapsed)
    return best


def benchmark_rates(program, counter, repetitions=3, min_time=None):
    """Benchmark name -> the best of a few repetitions of the named rate counter, for each
    benchmark of the program (the best, like best_rate, so that a busy machine counts least).
    A min_time of seconds below one iteration's holds each benchmark to a single iteration."""
    args = [program, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions]
    if min_time is not None:
        args.append("--benchmark_min_time=%g" % min_time)
    done = subprocess.run(args, capture_output=True, text=True, check=True)
    rates = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            name = b.get("run_name", b["name"])
            rates[name] = max(rates.get(name, 0.0), b[counter])
    return rates


def benchmark_best_times(program, counters, repetitions=3):
    """Benchmark name -> (best cpu ms per call, then the named counters of the program's
    benchmarks as tuple entries), the best time of a few repetitions."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=%d" % repetitions],
                          capture_output=True, text=True, check=True)
    out = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") != "iteration":
            continue
        name = b.get("run_name", b["name"])
        best = min(out[name][0], b["cpu_time"]) if name in out else b["cpu_time"]
        out[name] = (best,) + tuple(b[c] for c in counters)
    return out


def pass_rate(run, count):
    """Items per second of one call of run over count items."""
    start = time.process_time()
    run()
    return count / (time.process_time() - start)


def warm_rates(program, counter):
    """Benchmark name -> the named rate counter in a second repetition, after one in the same
    process."""
    done = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=2"],
                          capture_output=True, text=True, check=True)
    rates = {}
    for b in json.loads(done.stdout)["benchmarks"]:
        if b.get("run_type", "iteration") == "iteration":
            rates[b.get("run_name", b["name"])] = b[counter]  # the later repetition stays
    return rates


def interleaved_rates(program, counter, passes, count, rounds):
    """Name -> the median rate over rounds that interleave the sides, the side that starts
    turning each round: one run of the program (its warm_rates) and one call of each of the
    peer's passes (name -> a call over count items), each called once untimed first, as the
    program's first repetition is."""
    samples = {}

    def ours():
        for name, rate in warm_rates(program, counter).items():
            samples.setdefault(name, []).append(rate)

    def peer():
        for name, run in passes.items():
            samples.setdefault(name, []).append(pass_rate(run, count))

    for run in passes.values():
        run()
    for r in range(rounds):
        for side in ((ours, peer) if r % 2 == 0 else (peer, ours)):
            side()
    return {name: statistics.median(rates) for name, rates in samples.items()}


def first_call_ms(run):
    """Milliseconds of process CPU time of one call of run."""
    start = time.process_time()
    run()
    return (time.process_time() - start) * 1e3
