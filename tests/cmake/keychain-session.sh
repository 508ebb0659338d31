#!/usr/bin/env bash
# Runs the secret-store tests of core_tests against a private Secret Service: a D-Bus session of
# its own (dbus-run-session) with gnome-keyring-daemon, first unlocked with a password read from
# standard input, then again with the same keyring left locked.
# With --qt, runs the given QtTest program's secret-store slots (theKeyGoesToTheSecretStoreOnly,
# connectionTestThroughTheAPI) in the unlocked session instead.
# Usage: keychain-session.sh <core_tests executable>
#        keychain-session.sh --qt <QtTest executable>
set -u

case "${1:-}" in
--unlocked)
    printf '%s' "test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    BRINQUELL_KEYRING_SESSION=unlocked "$2" --gtest_filter='KeychainSession.*'
    rc=$?
    # Leave an item behind for the locked run.
    printf '%s' "sk-im-gesperrten-Schluesselbund" |
        secret-tool store --label=Brinquell service org.brinquell.Brinquell account anthropic-api-key
    exit $rc
    ;;
--qt-unlocked)
    printf '%s' "test-password" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    BRINQUELL_KEYRING_SESSION=unlocked "$2" theKeyGoesToTheSecretStoreOnly connectionTestThroughTheAPI
    exit $?
    ;;
--locked)
    gnome-keyring-daemon --daemonize --components=secrets </dev/null >/dev/null
    BRINQUELL_KEYRING_SESSION=locked "$2" --gtest_filter='KeychainLocked.*'
    exit $?
    ;;
esac

qt=""
if [ "${1:-}" = "--qt" ]; then
    qt=1
    shift
fi
exe="$1"
for tool in dbus-run-session gnome-keyring-daemon secret-tool; do
    if ! command -v "$tool" >/dev/null; then
        echo "keychain-session: $tool is missing (scripts/install-deps.sh installs it)" >&2
        exit 1
    fi
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

if [ -n "$qt" ]; then
    dbus-run-session -- bash "$0" --qt-unlocked "$exe"
    exit $?
fi
dbus-run-session -- bash "$0" --unlocked "$exe" || exit 1
dbus-run-session -- bash "$0" --locked "$exe" || exit 1
