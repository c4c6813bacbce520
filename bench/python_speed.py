"""Speed of morvexa.Analyzer.lcut against jieba.lcut on the lines of a text
file (UTF-8 or GBK; default: the PKU test text), with 1 and 2 threads.

    python3 bench/python_speed.py [FILE] [--repeat N] [--seconds S] [--results kept|dropped|both]

Run it with an interpreter that has the morvexa package (e.g. the venv of
the PythonPackage test: build/bindings/python_package/venv/bin/python).
jieba is Debian's python3-jieba, installed here with apt-get when missing
(for comparison only). Each thread has its own analyser (morvexa.Analyzer,
jieba.Tokenizer), made before the clock starts; the lines are split into
equal contiguous shares. CPU time is the process's during the pass: with
two threads it is about twice the wall time when they run at once, about
the wall time when they wait for each other (or for other processes).

The file's lines are repeated so that one pass of each segmenter on one
thread takes at least --seconds (1 s): a pass over the PKU test text alone
takes morvexa well under 0.1 s, too short against thread start-up and the
machine's noise. One-thread and two-thread passes are taken in turn, in
--repeat pairs, so that a change in the machine's load (its second core is
shared with other virtual machines) touches both. Prints characters per
second (best of the passes) and the ratios the package is judged by:
morvexa against jieba on one thread, and two threads against one, best
against best and the median (min-max) of the pairs.

Two ways of using the results are timed: kept (a list of every line's
words, as `[lcut(line) for line in lines]`) and dropped (each line's words
let go once made, as a filter that writes them out does). Kept results
grow the garbage collector's work: its collections visit every list made
so far, with the GIL held, which the threads then take in turn.
"""

import argparse
import math
import os
import statistics
import subprocess
import sys
import threading
import time

DEFAULT_TEXT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared", "data",
                            "pku-test", "pku_test.txt")


def import_jieba():
    try:
        import jieba  # noqa: F401
    except ImportError:
        subprocess.check_call(["apt-get", "install", "-y", "-qq", "python3-jieba"],
                              env=dict(os.environ, DEBIAN_FRONTEND="noninteractive"))
        sys.path.append("/usr/lib/python3/dist-packages")
    import jieba
    jieba.setLogLevel(60)
    return jieba


def keep_results(cutter, lines):
    return [cutter(line) for line in lines]


def drop_results(cutter, lines):
    for line in lines:
        cutter(line)


def one_pass(cutters, shares, work=keep_results):
    """(wall, CPU) seconds for the threads (one per cutter) to cut their
    shares with `work`; CPU counts every thread of the process."""
    workers = [threading.Thread(target=work, args=(c, s)) for c, s in zip(cutters, shares)]
    start, cpu = time.perf_counter(), time.process_time()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    return time.perf_counter() - start, time.process_time() - cpu


def paired_times(cutters, lines, repeat, work):
    """`repeat` pairs of passes, one thread then two threads, taken in turn so
    that both figures of a pair see the same state of the machine. Returns
    the best one-thread and two-thread (wall, CPU) times and the ratio of
    each pair's wall times (one thread over two)."""
    shares = [[lines]] + [[lines[i * len(lines) // 2:(i + 1) * len(lines) // 2] for i in range(2)]]
    ones, twos = [], []
    for _ in range(repeat):
        ones.append(one_pass(cutters[:1], shares[0], work))
        twos.append(one_pass(cutters[:2], shares[1], work))
    return min(ones), min(twos), [one[0] / two[0] for one, two in zip(ones, twos)]


def copies_for(cutter, lines, seconds):
    """How many copies of `lines` one thread needs for a pass of `seconds`
    (a first pass over one copy, which also warms the cutter up)."""
    once, _ = one_pass([cutter], [lines])
    return max(1, math.ceil(seconds / max(once, 1e-6)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file", nargs="?", default=DEFAULT_TEXT)
    parser.add_argument("--repeat", type=int, default=3, help="passes per figure; the best counts")
    parser.add_argument("--seconds", type=float, default=1.0, help="least length of a one-thread pass")
    parser.add_argument("--results", choices=("kept", "dropped", "both"), default="both",
                        help="whether the words of every line are kept until the pass ends")
    args = parser.parse_args()
    import morvexa
    jieba = import_jieba()
    with open(args.file, "rb") as f:
        data = f.read()
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError:
        text = data.decode("gbk")  # the corpus files are GBK
    lines = text.splitlines()
    chars = sum(len(line) for line in lines)
    print("%s: %d lines, %d characters; %d CPUs, load average %.2f" % (
        args.file, len(lines), chars, os.cpu_count(), os.getloadavg()[0]))

    def make_jieba():
        tokenizer = jieba.Tokenizer()
        tokenizer.initialize()
        return tokenizer.lcut

    works = {"kept": keep_results, "dropped": drop_results}
    patterns = list(works) if args.results == "both" else [args.results]
    cutters = {"morvexa": [morvexa.Analyzer().lcut, morvexa.Analyzer().lcut], "jieba": [make_jieba(), make_jieba()]}
    copies = {name: copies_for(cutters[name][0], lines, args.seconds) for name in cutters}
    for pattern in patterns:
        print("results %s (%s)" % (pattern, "a list of every line's words, as [lcut(line) for line in lines]"
                                   if pattern == "kept" else "each line's words dropped once made, as in a filter"))
        speeds, ratios = {}, {}
        for name in cutters:
            one, two, ratios[name] = paired_times(cutters[name], lines * copies[name], args.repeat, works[pattern])
            for threads, (seconds, cpu) in ((1, one), (2, two)):
                speeds[name, threads] = chars * copies[name] / seconds
                print("  %-8s %d thread%s  %3d copies  %7.3f s  %9.0f chars/s  (CPU %6.3f s, %9.0f chars per CPU-s)" % (
                    name, threads, " " if threads == 1 else "s", copies[name], seconds, speeds[name, threads], cpu,
                    chars * copies[name] / cpu))
        print("  morvexa / jieba, 1 thread:  %.2fx" % (speeds["morvexa", 1] / speeds["jieba", 1]))
        print("  morvexa / jieba, 2 threads: %.2fx" % (speeds["morvexa", 2] / speeds["jieba", 2]))
        for name in cutters:
            r = sorted(ratios[name])
            print("  %-8s 2 threads / 1 thread: %.2fx best against best; pairs: median %.2fx (%.2f-%.2f)" % (
                name, speeds[name, 2] / speeds[name, 1], statistics.median(r), r[0], r[-1]))


if __name__ == "__main__":
    main()
