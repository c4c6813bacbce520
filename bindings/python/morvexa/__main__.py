"""python3 -m morvexa [options] [TEXT ...]: prints each text as word/tag.

Without TEXT, analyses standard input line by line."""

import argparse
import sys

from . import TAGSETS, Analyzer, MorvexaError


def _format(analyzer, text, args):
    if args.no_tags:
        return " ".join(analyzer.cut(text))
    return " ".join("%s/%s" % (word, tag) if tag else word for word, tag in analyzer.tag(text, args.tagset))


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m morvexa", description="Chinese word segmentation and tagging.")
    parser.add_argument("text", nargs="*", help="texts to analyse (default: lines of standard input)")
    parser.add_argument("--tagset", choices=list(TAGSETS), default="fine", help="tag set (default: fine)")
    parser.add_argument("--no-tags", action="store_true", help="print the words only")
    parser.add_argument("--model", help="model directory (default: MORVEXA_MODEL or the source tree's data/)")
    parser.add_argument("--library", help="path of libmorvexa.so (default: MORVEXA_LIBRARY or a build directory)")
    args = parser.parse_args(argv)
    try:
        with Analyzer(args.model, args.library) as analyzer:
            if args.text:
                for text in args.text:
                    print(_format(analyzer, text, args))
            else:
                for line in sys.stdin:
                    print(_format(analyzer, line.rstrip("\r\n"), args))
    except MorvexaError as err:
        print("morvexa: %s" % err, file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
