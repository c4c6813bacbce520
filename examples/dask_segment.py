"""Segments a large UTF-8 file on the workers of a Dask distributed cluster.

    python3 examples/dask_segment.py INPUT OUTPUT [--scheduler ADDRESS]
        [--workers N] [--partition-bytes N] [--lines-per-partition N]
        [--tagset SET] [--no-tags]

The file is cut into partitions of whole lines (about --partition-bytes,
1 MiB, each), sent to the workers as raw bytes; each worker process keeps
one morvexa.Analyzer (made on its first partition), decodes and analyses
the partition's lines and returns their output, which is written in input
order. The output is the morvexa program's text output (`morvexa analyze
FILE`), byte for byte. At most twice as many partitions as workers are in
flight, so the file never sits in memory whole. Without --scheduler a
LocalCluster of --workers processes is started.
"""

import argparse
import itertools
import sys

import morvexa
from morvexa.__main__ import format_line, line_text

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


def segment_block(block, tagset="fine", tags=True):
    """The program's text output (UTF-8 bytes) of a partition: whole lines of
    the file as bytes, each ending in a line feed (the last one may lack
    it), read as the program reads them (morvexa.__main__.line_text)."""
    lines = block.split(b"\n")
    if lines[-1] == b"":
        lines.pop()  # the block's last line feed ends a line, it starts none
    return segment_lines([line_text(line) for line in lines], tagset, tags).encode("utf-8")


def partitions(path, partition_bytes, lines_per_partition=None):
    """Blocks of whole lines of the file (bytes), without the byte order mark
    the file may start with: lines are added until the block holds
    partition_bytes or lines_per_partition lines; a longer line is a block
    of its own."""
    with open(path, "rb") as f:
        if f.read(3) != b"\xef\xbb\xbf":
            f.seek(0)
        while True:
            lines = f.readlines(partition_bytes) if lines_per_partition is None else \
                list(itertools.islice(f, lines_per_partition))
            if not lines:
                return
            yield b"".join(lines)


def segment_file(client, source, target, partition_bytes=1 << 20, tagset="fine", tags=True,
                 lines_per_partition=None):
    """Segments `source` into `target` on the cluster of `client`; returns the
    number of partitions."""
    from dask.distributed import as_completed

    window = 2 * max(1, len(client.scheduler_info()["workers"]))
    pending = {}   # future -> partition number
    done = {}      # partition number -> output, until its turn to be written
    next_out = 0
    count = 0
    with open(target, "wb") as out:
        queue = as_completed()
        for block in partitions(source, partition_bytes, lines_per_partition):
            # Scattered first: Dask keeps large arguments out of its task graph.
            data = client.scatter(block, hash=False)
            future = client.submit(segment_block, data, tagset, tags, pure=False)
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
    parser.add_argument("--partition-bytes", type=int, default=1 << 20,
                        help="bytes of input a partition holds (whole lines; default 1 MiB)")
    parser.add_argument("--lines-per-partition", type=int,
                        help="lines a partition holds, instead of --partition-bytes")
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
        count = segment_file(client, args.input, args.output, args.partition_bytes, args.tagset,
                             not args.no_tags, args.lines_per_partition)
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    print("%d partitions written to %s" % (count, args.output), file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
