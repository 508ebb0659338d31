#!/usr/bin/env python3
"""The MCP tool search_sessions against the command `brinquell --cli suche`, in one run.

Uses the generated corpus of the search benchmark (about 1 GB of Claude Code sessions, written
by bench/suche_corpus when it is missing). Starts `brinquell --mcp` once as a client would,
initializes it, and then alternates, for a rare and a common term:
  - one `brinquell --cli suche <term>` as a whole process (wall and processor time), and
  - one tools/call of search_sessions with the same term over the running server (the time from
    writing the request line to reading the answer line, and the server's processor time), and
  - one fresh server: started, initialized and asked the same (the time to the answer), as a
    client meets it on its first call.
Reports the medians and the ratios tool / command, with a warm page cache.

usage: bench/mcp-vs-suche.py [--build build/release] [--dir DIR] [--megabytes 1024] [--runs 7] [--remove]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import time

from suche_corpus_home import default_dir, prepare
from bench_process import run


def cpu_seconds(pid):
    """User and system time of a running process, all its threads, from /proc."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


class Server:
    def __init__(self, exe, env):
        self.proc = subprocess.Popen([exe, "--mcp"], env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL)
        self.next_id = 0

    def request(self, method, params):
        self.next_id += 1
        line = json.dumps({"jsonrpc": "2.0", "id": self.next_id, "method": method, "params": params}) + "\n"
        self.proc.stdin.write(line.encode())
        self.proc.stdin.flush()
        answer = json.loads(self.proc.stdout.readline())
        if answer.get("id") != self.next_id or "result" not in answer:
            sys.exit(f"unexpected answer: {answer}")
        return answer["result"]

    def close(self):
        self.proc.stdin.close()
        if self.proc.wait() != 0:
            sys.exit("the server did not end with status 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--dir", default=default_dir())
    parser.add_argument("--megabytes", type=int, default=1024)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--rare", default="Zephyrquarz")
    parser.add_argument("--common", default="parser")
    parser.add_argument("--remove", action="store_true", help="delete the corpus at the end")
    args = parser.parse_args()

    exe, _, env = prepare(args.build, args.dir, args.megabytes)

    def start_server():
        server = Server(exe, env)
        server.request("initialize", {"protocolVersion": "2025-06-18", "capabilities": {},
                                      "clientInfo": {"name": "bench", "version": "1"}})
        return server

    server = start_server()
    print(f"{'term':<14}{'suche s':>9}{'tool s':>9}{'ratio':>7}{'fresh s':>9}{'ratio':>7}"
          f"{'suche cpu':>11}{'tool cpu':>10}{'ratio':>7}")
    try:
        for term in (args.rare, args.common):
            command = [exe, "--cli", "suche", term]
            params = {"name": "search_sessions", "arguments": {"query": term}}
            run(command, env)  # warm the page cache
            first = server.request("tools/call", params)
            if first.get("isError"):
                sys.exit(f"tool failed: {first}")
            wall = {"suche": [], "tool": [], "fresh": []}
            cpu = {"suche": [], "tool": []}
            for _ in range(args.runs):
                t, c, _ = run(command, env)
                wall["suche"].append(t)
                cpu["suche"].append(c)
                before = cpu_seconds(server.proc.pid)
                start = time.perf_counter()
                server.request("tools/call", params)
                wall["tool"].append(time.perf_counter() - start)
                cpu["tool"].append(cpu_seconds(server.proc.pid) - before)
                start_time = time.perf_counter()
                fresh = start_server()
                fresh.request("tools/call", params)
                wall["fresh"].append(time.perf_counter() - start_time)
                fresh.close()
            a, b, f = (statistics.median(wall[k]) for k in ("suche", "tool", "fresh"))
            ca, cb = statistics.median(cpu["suche"]), statistics.median(cpu["tool"])
            print(f"{term:<14}{a:>9.3f}{b:>9.3f}{b / a:>7.2f}{f:>9.3f}{f / a:>7.2f}"
                  f"{ca:>11.3f}{cb:>10.3f}{cb / ca:>7.2f}")
    finally:
        server.close()
        if args.remove:
            shutil.rmtree(args.dir, ignore_errors=True)


if __name__ == "__main__":
    main()
