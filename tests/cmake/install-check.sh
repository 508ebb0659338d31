#!/usr/bin/env bash
# `cmake --install` of a build into a prefix with a space in it, then the uninstall script: the
# installed program runs, its desktop entry is valid and names it, the icon is in the hicolor
# theme, background archiving units written earlier are pointed at it, and the uninstall leaves
# nothing of it behind: no file, no folder the install made, the prefix included, and no units
# that start the removed program. An uninstall under a prefix never installed to removes
# nothing, says so and fails, with another install and the build folder's list there. Installed
# twice over, it goes just as well; installed into a prefix that holds other things, those and
# the folders that were there stay.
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

# The prefix and the folder above it do not exist yet: the install makes both.
prefix="$work/made/the prefix"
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
folders="$prefix/share/brinquell/install_folders.txt"
for f in "$prefix/bin/brinquell" "$entry" "$kept" "$folders"; do
    grep -qxF "$f" "$kept" || fail "the record kept under the prefix does not name $f"
done
for d in "$work/made" "$prefix" "$prefix/lib/brinquell" "$prefix/share/icons"; do
    grep -qxF "$d" "$folders" || fail "the folders the install made do not include $d"
done

grep -qx "ExecStart=\"$prefix/bin/brinquell\" --archive" "$units/org.brinquell.Brinquell.archiver.service" ||
    fail "the unit does not start the installed program: $(grep ExecStart "$units/org.brinquell.Brinquell.archiver.service")"
grep -qx -- "--user daemon-reload" "$work/systemctl.log" || fail "systemd was not told about the changed unit"

uninstall() { cmake -DBRINQUELL_PREFIX="$1" -P "$src/scripts/uninstall.cmake"; }
everything() { find "$1" -mindepth 1 | sort; }

# A prefix never installed to (a typo): nothing is removed, neither the install under another
# prefix nor what the build folder's list names (which the Makefile once handed over too), and
# it says so and fails.
[ -f "$build/install_manifest.txt" ] || fail "cmake --install wrote no list into the build folder"
before="$(everything "$work/made")"
if out="$(cmake -DBRINQUELL_BUILD_DIR="$build" -DBRINQUELL_PREFIX="$work/the prefx" \
          -P "$src/scripts/uninstall.cmake" 2>&1)"; then
    fail "an uninstall under a prefix never installed to succeeded: $out"
fi
case "$out" in *"Nothing to uninstall under $work/the prefx"*"Nothing was removed"*) ;;
    *) fail "no clear word without a list: $out" ;; esac
[ "$(everything "$work/made")" = "$before" ] || fail "an uninstall under another prefix changed this install"
[ ! -e "$work/the prefx" ] || fail "an uninstall made the prefix it was given"

uninstall "$prefix" >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; fail "uninstall failed"; }
[ ! -e "$work/made" ] || fail "left behind after uninstall: $(everything "$work/made")"
[ ! -e "$units/org.brinquell.Brinquell.archiver.service" ] || fail "the units of the removed program are still there"
grep -qx -- "--user disable --now org.brinquell.Brinquell.archiver.timer" "$work/systemctl.log" ||
    fail "the timer of the removed program was not switched off"

# Installed twice over: the second install keeps the note of the folders the first one made.
for round in 1 2; do
    cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
        { cat "$work/install.log" >&2; fail "install failed"; }
done
uninstall "$prefix" >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; fail "uninstall failed"; }
[ ! -e "$work/made" ] || fail "left behind after uninstalling a second install: $(everything "$work/made")"
# With no list at all it fails and says what to do.
if out="$(uninstall "$prefix" 2>&1)"; then
    fail "uninstall without any list succeeded"
fi
case "$out" in *"Give the PREFIX you installed with"*"make uninstall PREFIX="*) ;; *) fail "no advice without a list: $out" ;; esac

# A prefix that holds other things: they stay, and so do the folders that were there before,
# empty or not, and a folder the install made that something else has moved into since.
shared="$work/shared"
mkdir -p "$shared/bin" "$shared/share/applications" "$shared/lib"
echo tool >"$shared/bin/other-tool"
echo entry >"$shared/share/applications/other.desktop"
cmake --install "$build" --prefix "$shared" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "install failed"; }
echo theme >"$shared/share/icons/hicolor/index.theme"
uninstall "$shared" >"$work/uninstall.log" 2>&1 || { cat "$work/uninstall.log" >&2; fail "uninstall failed"; }
expected="$(printf '%s\n' "$shared/bin" "$shared/bin/other-tool" "$shared/lib" "$shared/share" \
    "$shared/share/applications" "$shared/share/applications/other.desktop" "$shared/share/icons" \
    "$shared/share/icons/hicolor" "$shared/share/icons/hicolor/index.theme" | sort)"
[ "$(everything "$shared")" = "$expected" ] ||
    fail "a shared prefix after uninstall holds $(everything "$shared"), not $expected"

# An install configured with another data folder keeps its lists there: the uninstall finds them
# there, given that folder or not, and removes what they name.
for given in "" "-DCMAKE_INSTALL_DATADIR=data"; do
    other="$work/other data"
    mkdir -p "$other/bin" "$other/data/brinquell"
    echo program >"$other/bin/brinquell"
    printf '%s\n' "$other" "$other/bin" "$other/data" >"$other/data/brinquell/install_folders.txt"
    printf '%s\n' "$other/bin/brinquell" "$other/data/brinquell/install_folders.txt" \
        "$other/data/brinquell/install_manifest.txt" >"$other/data/brinquell/install_manifest.txt"
    cmake -DBRINQUELL_PREFIX="$other" $given -P "$src/scripts/uninstall.cmake" >"$work/uninstall.log" 2>&1 ||
        { cat "$work/uninstall.log" >&2; fail "uninstall of an install into another data folder failed ($given)"; }
    [ ! -e "$other" ] || fail "left behind by an install into another data folder ($given): $(everything "$other")"
done
echo "install-check: installed, validated and removed"
