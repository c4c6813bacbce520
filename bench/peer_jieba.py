"""Whole-process driver of the peer jieba (Debian's python3-jieba) for
bench/compare.sh: cuts each UTF-8 line of standard input (default mode, HMM
on) and writes the words separated by spaces, one output line per input line;
with the argument "tags", jieba.posseg writes word/tag pairs instead.
"""
import sys

import jieba

jieba.setLogLevel(60)
jieba.initialize()
tags = len(sys.argv) > 1 and sys.argv[1] == "tags"
if tags:
    import jieba.posseg as posseg
out = sys.stdout
for line in sys.stdin:
    line = line.rstrip("\n")
    if tags:
        out.write(" ".join("%s/%s" % (p.word, p.flag) for p in posseg.cut(line)) + "\n")
    else:
        out.write(" ".join(jieba.cut(line, HMM=True)) + "\n")
