#!/usr/bin/env bash
# `cmake --install` of a build into a prefix with a space in it, then the uninstall script: the
# installed program runs, its desktop entry is valid and names it, the icon is in the hicolor
# theme, background archiving units written earlier are pointed at it, and the uninstall leaves
# nothing of it behind (units that start the removed program included). Installed once more, it
# is removed just as well with the build folder's record gone (after `make clean`), from the
# record the install keeps under the prefix.
# Usage: install-check.sh <source dir> <build dir>
set -u
src="$1"
build="$2"
for tool in desktop-file-validate cmake; do
    if ! command -v "$tool" >/dev/null; then
        echo "install-check: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install-check: $*" >&2; exit 1; }

prefix="$work/the prefix"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" BRINQUELL_DATA_DIR="$work/data"
units="$XDG_CONFIG_HOME/systemd/user"
mkdir -p "$HOME" "$units" "$work/bin"
# A stand-in systemctl that records its calls.
printf '#!/bin/sh\necho "$*" >> "%s/systemctl.log"\n' "$work" >"$work/bin/systemctl"
chmod +x "$work/bin/systemctl"
export PATH="$work/bin:$PATH"
# Units written earlier by a program in a build folder that is gone now.
sed 's|@BRINQUELL_EXECUTABLE@|"/gone/build/release/brinquell"|' \
    "$src/resources/systemd/org.brinquell.Brinquell.archiver.service" >"$units/org.brinquell.Brinquell.archiver.service"
cp "$src/resources/systemd/org.brinquell.Brinquell.archiver.timer" "$units/"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "install failed"; }

out="$("$prefix/bin/brinquell" --cli hilfe)" || fail "the installed program did not run"
case "$out" in *kette*) ;; *) fail "no usage text from the installed program: $out" ;; esac
[ -f "$prefix/lib/brinquell/libbrinquell-window.so" ] || fail "the window module is not installed"
[ -f "$prefix/share/icons/hicolor/scalable/apps/org.brinquell.Brinquell.svg" ] || fail "no icon in the hicolor theme"
[ -f "$prefix/share/brinquell/systemd/org.brinquell.Brinquell.archiver.timer" ] || fail "no unit templates"

entry="$prefix/share/applications/org.brinquell.Brinquell.desktop"
[ -f "$entry" ] || fail "no desktop entry"
report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx "Exec=\"$prefix/bin/brinquell\"" "$entry" || fail "Exec does not name the installed program: $(grep ^Exec "$entry")"
grep -qx "Icon=org.brinquell.Brinquell" "$entry" || fail "Icon is not the installed icon's name"
kept="$prefix/share/brinquell/install_manifest.txt"
for f in "$prefix/bin/brinquell" "$entry" "$kept"; do
    grep -qxF "$f" "$kept" || fail "the record kept under the prefix does not name $f"
done

grep -qx "ExecStart=\"$prefix/bin/brinquell\" --archive" "$units/org.brinquell.Brinquell.archiver.service" ||
    fail "the unit does not start the installed program: $(grep ExecStart "$units/org.brinquell.Brinquell.archiver.service")"
grep -qx -- "--user daemon-reload" "$work/systemctl.log" || fail "systemd was not told about the changed unit"

cmake -DBRINQUELL_BUILD_DIR="$build" -P "$src/scripts/uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
    { cat "$work/uninstall.log" >&2; fail "uninstall failed"; }
left="$(find "$prefix" -type f -o -type l; find "$prefix" -depth -type d -name brinquell)"
[ -z "$left" ] || fail "left behind after uninstall: $left"
[ ! -e "$units/org.brinquell.Brinquell.archiver.service" ] || fail "the units of the removed program are still there"
grep -qx -- "--user disable --now org.brinquell.Brinquell.archiver.timer" "$work/systemctl.log" ||
    fail "the timer of the removed program was not switched off"

cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "install failed"; }
cmake -DBRINQUELL_BUILD_DIR="$work/cleaned" -DBRINQUELL_PREFIX="$prefix" -P "$src/scripts/uninstall.cmake" \
    >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; fail "uninstall without the build folder's record failed"; }
left="$(find "$prefix" -type f -o -type l; find "$prefix" -depth -type d -name brinquell)"
[ -z "$left" ] || fail "left behind after uninstall without the build folder's record: $left"
# With no record at all it fails and says what to do.
if out="$(cmake -DBRINQUELL_BUILD_DIR="$work/cleaned" -DBRINQUELL_PREFIX="$prefix" -P "$src/scripts/uninstall.cmake" 2>&1)"; then
    fail "uninstall without any record succeeded"
fi
case "$out" in *"make uninstall PREFIX="*) ;; *) fail "no advice without a record: $out" ;; esac
echo "install-check: installed, validated and removed"
