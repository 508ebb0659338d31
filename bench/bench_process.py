"""Running one program for the benchmark scripts: its wall time, processor time and peak memory."""
import os
import subprocess
import sys
import time


def run(argv, env, accepted=(0,)):
    """Runs a program with its output discarded; returns (wall seconds, processor seconds, peak MB)."""
    start = time.perf_counter()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in accepted:
        sys.exit(f"{argv[0]} failed with status {code}")
    return elapsed, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0
