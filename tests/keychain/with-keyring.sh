#!/bin/sh
# Runs a command inside a private session bus with an unlocked keyring of its
# own (gnome-keyring's Secret Service) in a temporary home, so tests never
# touch the user's keyring. Usage: with-keyring.sh COMMAND [ARGS...]
set -eu
for tool in dbus-run-session gnome-keyring-daemon secret-tool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "with-keyring.sh: $tool is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
export HOME="$home"
export XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS
# The daemon creates the "login" keyring with the password read on stdin
# and leaves it unlocked; it ends with the bus.
exec dbus-run-session -- sh -c '
  printf "korvel-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
  exec "$@"' with-keyring "$@"
