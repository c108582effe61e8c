#!/usr/bin/env python3
"""Condenses a corpus on a Dask cluster: the input is cut into partitions, each
partition is piped through `lintavo-cli --from-jsonl` on a worker, and each
partition's results are written as one JSON Lines file.

    condense_corpus.py --output DIR [options] INPUT...

INPUT is a JSON Lines file (one {"text": ..., "id": ...} object per line) or a
folder: every file below it becomes one record, its id the path relative to
the folder. The results go to DIR/part-00000.jsonl, DIR/part-00001.jsonl ...;
joined in that order they are what one `lintavo-cli --from-jsonl` gives for
the same records, except that an error line's "line" counts within its
partition. Without --scheduler a local cluster is started for the run.

lintavo-cli must be installed on every worker (or named by --cli).
"""

import argparse
import codecs
import json
import os
import subprocess
import sys

import dask
from dask.bytes import read_bytes
from distributed import Client, LocalCluster


def parse_arguments():
    parser = argparse.ArgumentParser(
        description=__doc__.split("\n\n")[0],
        formatter_class=argparse.RawDescriptionHelpFormatter,
        epilog=__doc__.split("\n\n", 1)[1])
    parser.add_argument("inputs", nargs="+", metavar="INPUT")
    parser.add_argument("--output", required=True, metavar="DIR")
    parser.add_argument("--scheduler", metavar="ADDRESS",
                        help="join a running cluster, e.g. tcp://10.0.0.5:8786")
    parser.add_argument("--workers", type=int, default=2,
                        help="workers of the local cluster (default 2)")
    parser.add_argument("--partition-size", type=int, default=16 << 20, metavar="BYTES",
                        help="bytes of JSON Lines per partition (default 16 MiB)")
    parser.add_argument("--files-per-partition", type=int, default=1000, metavar="N",
                        help="text files per partition for a folder (default 1000)")
    parser.add_argument("--cli", default="lintavo-cli", help="the lintavo-cli on the workers")
    parser.add_argument("-k", "--keep", type=int, default=75, metavar="PERCENT")
    parser.add_argument("--sentence-rules", choices=["natural", "classic"], default="natural")
    parser.add_argument("--offsets", action="store_true")
    return parser.parse_args()


def cli_command(args):
    command = [args.cli, "--from-jsonl", "-j", "1", "-k", str(args.keep),
               "--sentence-rules", args.sentence_rules]
    if args.offsets:
        command.append("--offsets")
    return command


def condense_partition(records, command, target):
    """Runs on a worker: pipes one partition's JSON Lines through lintavo-cli
    and writes its results. Returns the number of failed records."""
    if records and not records.endswith(b"\n"):
        records += b"\n"
    run = subprocess.run(command, input=records, stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, check=False)
    if run.returncode not in (0, 1):  # 1: some records failed, each has its error line
        raise RuntimeError("%s exited with %d: %s" % (command[0], run.returncode,
                                                      run.stderr.decode(errors="replace")))
    temporary = target + ".tmp"
    with open(temporary, "wb") as out:
        out.write(run.stdout)
    os.replace(temporary, target)
    return run.stderr.count(b"\n")


def decode_text_file(data):
    """A text file's bytes as text: UTF-32, UTF-16 or UTF-8 by their marks,
    else UTF-8, else Windows-1252."""
    for mark, encoding in ((codecs.BOM_UTF32_LE, "utf-32"), (codecs.BOM_UTF32_BE, "utf-32"),
                           (codecs.BOM_UTF8, "utf-8-sig"), (codecs.BOM_UTF16_LE, "utf-16"),
                           (codecs.BOM_UTF16_BE, "utf-16")):
        if data.startswith(mark):
            return data.decode(encoding, errors="replace")
    try:
        return data.decode("utf-8")
    except UnicodeDecodeError:
        return data.decode("cp1252", errors="replace")


def folder_records(folder, names):
    """Runs on a worker: the files of one partition as JSON Lines records."""
    lines = []
    for name in names:
        with open(os.path.join(folder, name), "rb") as source:
            text = decode_text_file(source.read())
        lines.append(json.dumps({"id": name, "text": text}, ensure_ascii=False))
    return ("\n".join(lines) + "\n").encode("utf-8") if lines else b""


def partitions(args):
    """The partitions in input order, each a delayed bytes object of JSON Lines."""
    parts = []
    for source in args.inputs:
        if os.path.isdir(source):
            names = sorted(os.path.relpath(os.path.join(top, name), source)
                           for top, _, files in os.walk(source) for name in files)
            step = args.files_per_partition
            for start in range(0, len(names), step):
                parts.append(dask.delayed(folder_records)(source, names[start:start + step]))
        else:
            # Blocks end at line ends, so no record is cut in two.
            _, blocks = read_bytes(os.path.abspath(source), delimiter=b"\n",
                                   blocksize=args.partition_size, sample=False)
            for file_blocks in blocks:
                parts.extend(file_blocks)
    return parts


def main():
    args = parse_arguments()
    os.makedirs(args.output, exist_ok=True)
    output = os.path.abspath(args.output)
    if args.scheduler:
        client = Client(args.scheduler)
        cluster = None
    else:
        cluster = LocalCluster(n_workers=args.workers, threads_per_worker=1,
                               dashboard_address=None)
        client = Client(cluster)
    try:
        command = cli_command(args)
        tasks = [dask.delayed(condense_partition)(part, command,
                                                  os.path.join(output, "part-%05d.jsonl" % i))
                 for i, part in enumerate(partitions(args))]
        failed = sum(dask.compute(*tasks))
    finally:
        client.close()
        if cluster is not None:
            cluster.close()
    print("%d partitions written to %s; %d records failed" % (len(tasks), output, failed),
          file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
