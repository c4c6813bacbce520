"""Speed of the module-level lcut on one long text: in pieces on the
calling thread, and in parallel mode (morvexa.enable_parallel) on 2
threads, against one Analyzer.lcut call on the whole text.

    python3 bench/python_parallel.py [FILE] [--copies N] [--repeat N]

Run it with an interpreter that has the morvexa package (e.g. the venv of
the PythonPackage test: build/bindings/python_package/venv/bin/python).
FILE (UTF-8 or GBK; default: the PKU test text) is repeated --copies times
into one str. The three ways are timed in turn, --repeat rounds, after one
warm-up call each (the analysers' first use makes their untagged engines
and word caches); every result is checked to be the same list. Prints the
best time of each and the median (min-max) of the per-round ratios.
"""

import argparse
import os
import statistics
import time

import morvexa

DEFAULT_TEXT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data",
                            "pku-test", "pku_test.txt")


def read_text(path):
    data = open(path, "rb").read()
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("gbk")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("file", nargs="?", default=DEFAULT_TEXT)
    parser.add_argument("--copies", type=int, default=5)
    parser.add_argument("--repeat", type=int, default=7)
    args = parser.parse_args()
    text = read_text(args.file).replace("\r\n", "\n") * args.copies

    one_call = morvexa.Analyzer().lcut
    # (name, what sets the mode up before the clock starts, the call timed)
    ways = [("one Analyzer.lcut call", lambda: None, one_call),
            ("lcut, pieces, 1 thread", morvexa.disable_parallel, morvexa.lcut),
            ("lcut, enable_parallel(2)", lambda: morvexa.enable_parallel(2), morvexa.lcut)]
    expected = one_call(text)
    for _, prepare, call in ways:
        prepare()
        if call(text) != expected:
            raise SystemExit("results differ")
    times = {name: [] for name, _, _ in ways}
    for _ in range(args.repeat):
        for name, prepare, call in ways:
            prepare()
            start = time.perf_counter()
            call(text)
            times[name].append(time.perf_counter() - start)
    morvexa.disable_parallel()
    print("%d characters, %d rounds" % (len(text), args.repeat))
    for name, _, _ in ways:
        best = min(times[name])
        print("  %-26s best %.3f s  %5.2f M chars/s" % (name, best, len(text) / best / 1e6))
    base = times[ways[0][0]]
    for name, _, _ in ways[1:]:
        ratios = [b / t for b, t in zip(base, times[name])]
        print("  %s against one call: median %.2fx (%.2f-%.2f)" % (name, statistics.median(ratios), min(ratios),
                                                                  max(ratios)))
    serial = times[ways[1][0]]
    ratios = [s / p for s, p in zip(serial, times[ways[2][0]])]
    print("  2 threads against pieces on 1: median %.2fx (%.2f-%.2f)" % (statistics.median(ratios), min(ratios),
                                                                         max(ratios)))


if __name__ == "__main__":
    main()
