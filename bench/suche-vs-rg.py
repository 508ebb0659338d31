#!/usr/bin/env python3
"""The command-line search against ripgrep over the same generated session files, in one run.

Generates (once) a home with about 1 GB of Claude Code sessions for each of two corpus shapes
(see bench/suche_corpus.cpp: "mixed", and "lognormal" with long tool results and pictures),
then times `brinquell --cli suche <term>` and `rg -i -c <term>` over its projects folder for a
rare and a common term, alternating the two programs, with a warm page cache. Reports the median
wall time and the median processor time (user + system, all threads) of each, their ratios and
the peak memory of each process. On a machine that others share, the processor time is the
steadier of the two.

usage: bench/suche-vs-rg.py [--build build/release] [--dir DIR] [--megabytes 1024] [--runs 5]
                            [--shape mixed --shape lognormal]
"""
import argparse
import json
import statistics
import subprocess

from suche_corpus_home import default_dir, prepare
from bench_process import run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--dir", default=default_dir())
    parser.add_argument("--megabytes", type=int, default=1024)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--rare", default="Zephyrquarz")
    parser.add_argument("--common", default="parser")
    parser.add_argument("--shape", action="append", choices=("mixed", "lognormal"))
    args = parser.parse_args()
    for shape in args.shape or ["mixed", "lognormal"]:
        compare(args, shape)


def compare(args, shape):
    exe, projects, env = prepare(args.build, args.dir, args.megabytes, shape)

    print(f"{'term':<14}{'suche s':>9}{'rg s':>8}{'ratio':>7}{'suche cpu':>11}{'rg cpu':>8}{'ratio':>7}"
          f"{'suche MB':>10}{'rg MB':>7}{'hits':>8}{'sessions':>10}")
    for term in (args.rare, args.common):
        ours = [exe, "--cli", "suche", term, "--json"]
        theirs = ["rg", "-i", "-c", term, projects]
        run(theirs, env, accepted=(0, 1))  # warm the page cache
        run(ours, env, accepted=(0, 1))
        times = {"suche": [], "rg": []}
        cpu = {"suche": [], "rg": []}
        peaks = {"suche": 0.0, "rg": 0.0}
        for _ in range(args.runs):
            for name, argv in (("suche", ours), ("rg", theirs)):
                t, c, mb = run(argv, env, accepted=(0, 1))  # rg answers 1 when nothing matched
                times[name].append(t)
                cpu[name].append(c)
                peaks[name] = max(peaks[name], mb)
        a, b = statistics.median(times["suche"]), statistics.median(times["rg"])
        ca, cb = statistics.median(cpu["suche"]), statistics.median(cpu["rg"])
        # How common the term is: hits and sessions with hits, as the search counts them.
        found = json.loads(subprocess.run(ours, env=env, capture_output=True, check=True).stdout)
        print(f"{term:<14}{a:>9.3f}{b:>8.3f}{a / b:>7.2f}{ca:>11.3f}{cb:>8.3f}{ca / cb:>7.2f}"
              f"{peaks['suche']:>10.0f}{peaks['rg']:>7.0f}{found['treffer']:>8}{found['sessions']:>10}")

if __name__ == "__main__":
    main()
