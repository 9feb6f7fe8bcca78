#!/usr/bin/env bash
# Runs a test against a real Secret Service: a private D-Bus session with gnome-keyring,
# HOME in a throwaway folder so the player's keyring is never touched.
set -euo pipefail
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp" XDG_DATA_HOME="$tmp/data" XDG_RUNTIME_DIR="$tmp/run" XDG_CONFIG_HOME="$tmp/config"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
exec dbus-run-session -- bash -c '
  echo -n "orvane-test" | gnome-keyring-daemon --daemonize --unlock --components=secrets >/dev/null
  exec "$@"' bash "$@"
