#!/usr/bin/env bash
# Installs the Debian packages Brinquell needs, by what they are for:
#   run    building the program and running its window (the default)
#   xvfb   a virtual X display (`make run-xvfb` and the window tests)
#   test   the test suite (`make check`, which also compiles the benchmarks); brings xvfb along
#   bench  running the benchmarks (`make bench`)
#   fuzz   the fuzz targets (`make fuzz`): clang with its libFuzzer and sanitizer runtimes
# Usage: install-deps.sh [run] [xvfb] [test] [bench] [fuzz]
# Idempotent and quick when everything is already there. Installs through `apt-get`, with
# `sudo` when not run as root.
set -euo pipefail

RUN=(
  build-essential cmake ninja-build pkg-config
  libsimdjson-dev nlohmann-json3-dev libutf8proc-dev zlib1g-dev libdeflate-dev libssl-dev
  libarchive-dev libcurl4-openssl-dev libsecret-1-dev libicu-dev
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-declarative-dev-tools
  qt6-svg-dev qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-image-formats-plugins libqt6svg6 qt6-qpa-plugins
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qtqml-workerscript qml6-module-qtquick-templates
  qml6-module-qt-labs-folderlistmodel qml6-module-qt-labs-qmlmodels qml6-module-qtquick-dialogs
  qml6-module-qtqml-models qml6-module-qtquick-shapes qml6-module-qtqml
  qt6-translations-l10n qt6-xdgdesktopportal-platformtheme
  libgl-dev libxkbcommon-dev
)
XVFB=(xvfb xauth)
TEST=(
  git googletest libgtest-dev libgmock-dev qml6-module-qttest
  dbus dbus-x11 gnome-keyring libsecret-tools
  # The usual desktop fonts: the tests must hold whichever of them a machine has.
  fonts-dejavu fonts-noto-mono fonts-urw-base35
  gzip python3 locales libc-bin
  nodejs npm
  desktop-file-utils
  libbenchmark-dev
)
BENCH=(ripgrep python3)
FUZZ=(clang libclang-rt-14-dev)

groups=("$@")
[ ${#groups[@]} -eq 0 ] && groups=(run)
PACKAGES=()
for g in "${groups[@]}"; do
  case "$g" in
    run) PACKAGES+=("${RUN[@]}") ;;
    xvfb) PACKAGES+=("${XVFB[@]}") ;;
    test) PACKAGES+=("${TEST[@]}" "${XVFB[@]}") ;;
    bench) PACKAGES+=("${BENCH[@]}") ;;
    fuzz | --fuzz) PACKAGES+=("${FUZZ[@]}") ;;
    *) echo "install-deps: unknown group '$g' (run, xvfb, test, bench, fuzz)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  # Some Node.js packages bring npm along; Debian's own npm would conflict with them.
  if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    case " ${missing[*]-} " in *" $p "*) ;; *) missing+=("$p") ;; esac
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
