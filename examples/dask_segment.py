"""Segments a large UTF-8 file on the workers of a Dask distributed cluster.

    python3 examples/dask_segment.py INPUT OUTPUT [--scheduler ADDRESS]
        [--workers N] [--lines-per-partition N] [--tagset SET] [--no-tags]

The file is cut into partitions of whole lines; each worker process keeps one
morvexa.Analyzer (made on its first partition) and returns the partition's
results, which are written in input order. The output is the morvexa
program's text output (`morvexa analyze FILE`), byte for byte. Without
--scheduler a LocalCluster of --workers processes is started.
"""

import argparse
import sys

import morvexa
from morvexa.__main__ import format_line

# One Analyzer per worker process, per tag set and tag choice.
_analyzers = {}


def _analyzer(tagset):
    analyzer = _analyzers.get(tagset)
    if analyzer is None:
        analyzer = _analyzers[tagset] = morvexa.Analyzer(tagset=tagset)
    return analyzer


def segment_lines(lines, tagset="fine", tags=True):
    """The program's text output of `lines` (str without line breaks)."""
    analyzer = _analyzer(tagset)
    return "".join(format_line(analyzer, line, tags) + "\n" for line in lines)


def partitions(path, lines_per_partition):
    """Lists of the file's lines (line breaks removed, as the program reads
    them), lines_per_partition at a time."""
    chunk = []
    with open(path, "rb") as f:
        for raw in f:
            chunk.append(raw.decode("utf-8", "replace").rstrip("\r\n"))
            if len(chunk) == lines_per_partition:
                yield chunk
                chunk = []
    if chunk:
        yield chunk


def segment_file(client, source, target, lines_per_partition=2000, tagset="fine", tags=True):
    """Segments `source` into `target` on the cluster of `client`; returns the
    number of partitions. At most twice as many partitions as workers are in
    flight, so a large file never sits in memory whole."""
    from dask.distributed import as_completed

    window = 2 * max(1, len(client.scheduler_info()["workers"]))
    pending = {}   # future -> partition number
    done = {}      # partition number -> text, until its turn to be written
    next_out = 0
    count = 0
    with open(target, "w", encoding="utf-8", newline="\n") as out:
        queue = as_completed()
        for chunk in partitions(source, lines_per_partition):
            future = client.submit(segment_lines, chunk, tagset, tags, pure=False)
            pending[future] = count
            queue.add(future)
            count += 1
            while len(pending) >= window:
                finished = next(queue)
                done[pending.pop(finished)] = finished.result()
                while next_out in done:
                    out.write(done.pop(next_out))
                    next_out += 1
        for finished in queue:
            done[pending.pop(finished)] = finished.result()
            while next_out in done:
                out.write(done.pop(next_out))
                next_out += 1
    return count


def main(argv=None):
    parser = argparse.ArgumentParser(description="Segment a UTF-8 file on a Dask cluster.")
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--scheduler", help="address of a running scheduler (default: a LocalCluster)")
    parser.add_argument("--workers", type=int, default=2, help="worker processes of the LocalCluster")
    parser.add_argument("--lines-per-partition", type=int, default=2000)
    parser.add_argument("--tagset", choices=morvexa.TAGSETS, default="fine")
    parser.add_argument("--no-tags", action="store_true")
    args = parser.parse_args(argv)
    from dask.distributed import Client, LocalCluster

    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1, processes=True,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        count = segment_file(client, args.input, args.output, args.lines_per_partition, args.tagset,
                             not args.no_tags)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    print("%d partitions written to %s" % (count, args.output), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
