"""Speed of morvexa.Analyzer.lcut against jieba.lcut on the lines of a UTF-8
file (UTF-8 or GBK; default: the PKU test text), with 1 and 2 threads.

    python3 bench/python_speed.py [FILE] [--repeat N]

Run it with an interpreter that has the morvexa package (e.g. the venv of
the PythonPackage test: build/bindings/python_package/venv/bin/python).
jieba is Debian's python3-jieba, installed here with apt-get when missing
(for comparison only). Each thread has its own analyser (morvexa.Analyzer,
jieba.Tokenizer), made before the clock starts; the lines are split into
equal contiguous shares. Prints characters per second, best of --repeat.
"""

import argparse
import os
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


def timed(make_cutter, lines, threads, repeat):
    shares = [lines[i * len(lines) // threads:(i + 1) * len(lines) // threads] for i in range(threads)]
    cutters = [make_cutter() for _ in range(threads)]
    best = None
    for _ in range(repeat):
        workers = [threading.Thread(target=lambda c=c, s=s: [c(line) for line in s])
                   for c, s in zip(cutters, shares)]
        start = time.perf_counter()
        for w in workers:
            w.start()
        for w in workers:
            w.join()
        elapsed = time.perf_counter() - start
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file", nargs="?", default=DEFAULT_TEXT)
    parser.add_argument("--repeat", type=int, default=3)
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
    print("%s: %d lines, %d characters, %d CPUs" % (args.file, len(lines), chars, os.cpu_count()))

    def make_jieba():
        tokenizer = jieba.Tokenizer()
        tokenizer.initialize()
        return tokenizer.lcut

    for name, make in (("morvexa", lambda: morvexa.Analyzer().lcut), ("jieba", make_jieba)):
        for threads in (1, 2):
            seconds = timed(make, lines, threads, args.repeat)
            print("%-8s %d thread%s  %7.3f s  %9.0f chars/s" % (name, threads, "" if threads == 1 else "s",
                                                              seconds, chars / seconds))


if __name__ == "__main__":
    main()
