#!/usr/bin/env python3
"""The start of the command-line tool against the start of programs that do nothing, in one run.

Times `brinquell --cli hilfe` beside /bin/true and a trivial C++ program (compiled here with the
same compiler), taking turns, and reports the median wall time and the median processor time
(user + system) of each, with their ratios to the trivial program. On a machine that others
share, the processor time is the steadier of the two.

usage: bench/cli-start.py [--build build/release] [--runs 200] [--other BUILD]

--other adds the executable of another build (an earlier version, say) to the same run.
"""
import argparse
import os
import statistics
import subprocess
import tempfile
from bench_process import run


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=200)
    parser.add_argument("--other")
    args = parser.parse_args()

    with tempfile.TemporaryDirectory(prefix="brinquell-start-") as tmp:
        trivial = os.path.join(tmp, "trivial")
        source = os.path.join(tmp, "trivial.cpp")
        with open(source, "w") as f:
            f.write("int main() { return 0; }\n")
        subprocess.run([os.environ.get("CXX", "c++"), "-O2", source, "-o", trivial], check=True)

        env = dict(os.environ)
        env.update(HOME=os.path.join(tmp, "home"), XDG_CONFIG_HOME=os.path.join(tmp, "config"),
                   XDG_DATA_HOME=os.path.join(tmp, "data"), BRINQUELL_DATA_DIR=os.path.join(tmp, "data", "b"))
        programs = {
            "/bin/true": ["/bin/true"],
            "trivial C++": [trivial],
            "--cli hilfe": [os.path.join(args.build, "brinquell"), "--cli", "hilfe"],
        }
        if args.other:
            programs["other build"] = [os.path.join(args.other, "brinquell"), "--cli", "hilfe"]
        wall = {name: [] for name in programs}
        cpu = {name: [] for name in programs}
        for argv in programs.values():
            run(argv, env)  # warm the page cache
        for _ in range(args.runs):
            for name, argv in programs.items():
                t, c, _ = run(argv, env)
                wall[name].append(t)
                cpu[name].append(c)

    base_wall = statistics.median(wall["trivial C++"])
    base_cpu = statistics.median(cpu["trivial C++"])
    print(f"{'program':<14}{'wall ms':>9}{'ratio':>7}{'cpu ms':>9}{'ratio':>7}")
    for name in programs:
        w, c = statistics.median(wall[name]), statistics.median(cpu[name])
        print(f"{name:<14}{w * 1000:>9.1f}{w / base_wall:>7.2f}{c * 1000:>9.1f}{c / base_cpu if base_cpu else 0:>7.2f}")


if __name__ == "__main__":
    main()
