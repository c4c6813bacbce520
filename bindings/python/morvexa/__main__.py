"""python3 -m morvexa [options] [FILE...]: analyses UTF-8 text line by line,
as the morvexa program does, and prints each result as soon as it is made.
Reads the FILEs in turn, or standard input (also for "-")."""

import argparse
import json
import sys

from . import MODES, TAGSETS, Analyzer, MorvexaError


def format_line(analyzer, line, tags=True, mode="default", output="text"):
    """One input line (without its line break) in the program's formats:
    text "word/tag word/tag ..." (every token, white space included; written
    by the program's own writer) or json {"text", "words": [{"word", "tag",
    "start", "end"}]}."""
    if output == "text":
        return analyzer._native.text_line(line, mode, tags)
    words = []
    for t in analyzer.tokens(line, mode):
        entry = {"word": t.word}
        if tags:
            entry["tag"] = t.tag
        entry["start"] = t.start
        entry["end"] = t.end
        words.append(entry)
    return json.dumps({"text": line, "words": words}, ensure_ascii=False, separators=(",", ":"))


_BYTE_ORDER_MARK = b"\xef\xbb\xbf"


def line_text(raw):
    """A line of input (bytes) as the program reads it: without its line
    feed and one carriage return before it, UTF-8 with each invalid sequence
    read as U+FFFD."""
    if raw.endswith(b"\n"):
        raw = raw[:-1]
    if raw.endswith(b"\r"):
        raw = raw[:-1]
    return raw.decode("utf-8", "replace")


def _lines(paths):
    """The raw lines of the inputs, without the byte order mark an input
    may start with."""
    for path in paths or ["-"]:
        stream = sys.stdin.buffer if path == "-" else open(path, "rb")
        try:
            first = True
            for raw in stream:
                if first and raw.startswith(_BYTE_ORDER_MARK):
                    raw = raw[len(_BYTE_ORDER_MARK):]
                first = False
                yield raw
        finally:
            if stream is not sys.stdin.buffer:
                stream.close()


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m morvexa", description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="*", metavar="FILE", help="UTF-8 files (default: standard input)")
    parser.add_argument("-m", "--model", help="model directory (default: the shipped model)")
    parser.add_argument("--tagset", choices=TAGSETS, default="fine", help="tag set (default: fine)")
    parser.add_argument("--no-tags", action="store_true", help="words only")
    parser.add_argument("--mode", choices=MODES, default="default", help="search adds the parts of long words")
    parser.add_argument("-f", "--format", choices=("text", "json"), default="text", help="output format")
    args = parser.parse_args(argv)
    out = sys.stdout
    try:
        analyzer = Analyzer(args.model, args.tagset)
        for raw in _lines(args.files):
            out.write(format_line(analyzer, line_text(raw), not args.no_tags, args.mode, args.format) + "\n")
            out.flush()
    except (MorvexaError, OSError) as err:
        print("morvexa: %s" % err, file=sys.stderr)
        return 1
    except BrokenPipeError:
        return 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
