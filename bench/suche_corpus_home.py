"""The throw-away home of the search benchmarks: the generated corpus and the environment that
points the program at it. Shared by suche-vs-rg.py and mcp-vs-suche.py."""
import os
import subprocess


def default_dir():
    return os.path.join(os.environ.get("BRINQUELL_BENCH_DIR", "/tmp"), "brinquell-suche-bench")


def prepare(build, directory, megabytes, shape="mixed"):
    """Writes the corpus of a shape (once: "mixed" or "lognormal", see bench/suche_corpus.cpp) and
    prints its size; returns (executable, projects folder, environment)."""
    exe = os.path.join(build, "brinquell")
    if shape != "mixed":
        directory = os.path.join(directory, shape)
    home = os.path.join(directory, "home")
    projects = os.path.join(home, ".claude", "projects")
    if not os.path.isdir(projects):
        subprocess.run([os.path.join(build, "bench", "suche_corpus"), home, str(megabytes), shape], check=True)

    sizes = []
    for folder, _, names in os.walk(projects):
        sizes += [os.path.getsize(os.path.join(folder, n)) for n in names if n.endswith(".jsonl")]
    print(f"corpus ({shape}): {len(sizes)} sessions, {sum(sizes) / 2**20:.0f} MB, largest {max(sizes) / 2**20:.1f} MB; "
          f"{os.cpu_count()} processors")

    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(directory, "config"),
               XDG_DATA_HOME=os.path.join(directory, "data"),
               BRINQUELL_DATA_DIR=os.path.join(directory, "data", "brinquell"))
    for key in ("CLAUDE_CODE_SESSION_ID", "CLAUDE_CODE_HOST_SESSION_ID", "DISPLAY", "WAYLAND_DISPLAY"):
        env.pop(key, None)
    return exe, projects, env
