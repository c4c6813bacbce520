"""Whole-process throughput of the Python package, for bench/compare.sh:
analyses standard input (UTF-8) line by line and writes one result line per
input line, the words separated by a space, each followed by /tag when
tags are on.

    python3 bench/python_lines.py [tags|words] < text.utf8 > result.utf8

Run it with an interpreter that has the morvexa package installed.
"""

import sys

import morvexa


def main():
    tagged = (sys.argv[1] if len(sys.argv) > 1 else "tags") == "tags"
    analyzer = morvexa.Analyzer()
    out = sys.stdout
    for line in sys.stdin:
        line = line.rstrip("\r\n")
        if tagged:
            out.write(" ".join(word + "/" + tag for word, tag in analyzer.tag(line)))
        else:
            out.write(" ".join(analyzer.lcut(line)))
        out.write("\n")


if __name__ == "__main__":
    main()
