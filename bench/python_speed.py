"""Speed of morvexa.Analyzer.lcut against jieba.lcut on the lines of a text
file (UTF-8 or GBK; default: the PKU test text), with 1 and 2 threads.

    python3 bench/python_speed.py [FILE] [--repeat N] [--seconds S]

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


def one_pass(cutters, shares):
    """(wall, CPU) seconds for the threads (one per cutter) to cut their
    shares; CPU counts every thread of the process."""
    workers = [threading.Thread(target=lambda c=c, s=s: [c(line) for line in s])
               for c, s in zip(cutters, shares)]
    start, cpu = time.perf_counter(), time.process_time()
    for w in workers:
        w.start()
    for w in workers:
        w.join()
    return time.perf_counter() - start, time.process_time() - cpu


def paired_times(cutters, lines, repeat):
    """`repeat` pairs of passes, one thread then two threads, taken in turn so
    that both figures of a pair see the same state of the machine. Returns
    the best one-thread and two-thread (wall, CPU) times and the ratio of
    each pair's wall times (one thread over two)."""
    shares = [[lines]] + [[lines[i * len(lines) // 2:(i + 1) * len(lines) // 2] for i in range(2)]]
    ones, twos = [], []
    for _ in range(repeat):
        ones.append(one_pass(cutters[:1], shares[0]))
        twos.append(one_pass(cutters[:2], shares[1]))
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

    speeds, ratios = {}, {}
    for name, make in (("morvexa", lambda: morvexa.Analyzer().lcut), ("jieba", make_jieba)):
        cutters = [make(), make()]
        copies = copies_for(cutters[0], lines, args.seconds)
        one, two, ratios[name] = paired_times(cutters, lines * copies, args.repeat)
        for threads, (seconds, cpu) in ((1, one), (2, two)):
            speeds[name, threads] = chars * copies / seconds
            print("%-8s %d thread%s  %3d copies  %7.3f s  %9.0f chars/s  (CPU %6.3f s, %9.0f chars per CPU-s)" % (
                name, threads, " " if threads == 1 else "s", copies, seconds, speeds[name, threads], cpu,
                chars * copies / cpu))
    print("morvexa / jieba, 1 thread:  %.2fx" % (speeds["morvexa", 1] / speeds["jieba", 1]))
    print("morvexa / jieba, 2 threads: %.2fx" % (speeds["morvexa", 2] / speeds["jieba", 2]))
    for name in ("morvexa", "jieba"):
        r = sorted(ratios[name])
        print("%-8s 2 threads / 1 thread: %.2fx best against best; pairs: median %.2fx (%.2f-%.2f)" % (
            name, speeds[name, 2] / speeds[name, 1], statistics.median(r), r[0], r[-1]))


if __name__ == "__main__":
    main()
