#!/usr/bin/python3
"""gemmi's side of bench_grid_files: read_ccp4_map of the benchmark's 256^3 map and
write_ccp4_map of what it read, in process CPU seconds, as the benchmark times its own.

    grid_files_gemmi.py MAP OUT

prints "read_first <s> read <s> write_first <s> write <s>": the first call, then the median of
four more. gemmi's read keeps the file's extent (setup is not called), as our skew grid does.
"""
import sys
import time

import gemmi


def timed(run, rounds=5):
    times, result = [], None
    for _ in range(rounds):
        start = time.process_time()
        result = run()
        times.append(time.process_time() - start)
    rest = sorted(times[1:])
    return times[0], rest[len(rest) // 2], result


def main():
    path, out = sys.argv[1], sys.argv[2]
    read_first, read, m = timed(lambda: gemmi.read_ccp4_map(path))
    write_first, write, _ = timed(lambda: m.write_ccp4_map(out))
    print("read_first %.6f read %.6f write_first %.6f write %.6f" % (read_first, read, write_first, write))


if __name__ == "__main__":
    main()
