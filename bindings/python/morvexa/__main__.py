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


def _lines(paths):
    if not paths:
        paths = ["-"]
    for path in paths:
        if path == "-":
            stream = sys.stdin.buffer
            for raw in stream:
                yield raw
        else:
            with open(path, "rb") as f:
                for raw in f:
                    yield raw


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
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            out.write(format_line(analyzer, line, not args.no_tags, args.mode, args.format) + "\n")
            out.flush()
    except (MorvexaError, OSError) as err:
        print("morvexa: %s" % err, file=sys.stderr)
        return 1
    except BrokenPipeError:
        return 0
    return 0


if __name__ == "__main__":
    sys.exit(main())
