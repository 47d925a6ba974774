#!/usr/bin/env bash
# tests/prova-sessione-privata.sh <scripts folder>: what a test does in its
# session (scripts/con-sessione-privata.sh) leaves nothing in the caller's
# home, folders, bus or /tmp, whether it ends by itself or is killed with
# its whole process group, as ctest kills one that runs out of time.
set -u
script=$1
fuori=$(mktemp -d)
bus=
finisci() {
  [ -n "$bus" ] && kill "$bus" 2>/dev/null
  rm -rf "$fuori"
}
trap finisci EXIT
fallisci() { echo "FAIL: $*" >&2; exit 1; }

# The caller's own session, watched.
mkdir -p "$fuori/home" "$fuori/tmp" "$fuori/run"
dbus-daemon --session --nofork --nopidfile --address="unix:path=$fuori/bus" >/dev/null 2>&1 &
bus=$!
chmod 700 "$fuori/run"
export HOME=$fuori/home TMPDIR=$fuori/tmp XDG_RUNTIME_DIR=$fuori/run
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache
export DBUS_SESSION_BUS_ADDRESS=unix:path=$fuori/bus
for _ in $(seq 100); do [ -S "$fuori/bus" ] && break; sleep 0.1; done
nomi() { dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.ListNames | grep -c string; }
nomi_prima=$(nomi)

# A display server's lock or socket that no running server holds.
stantio() {
  local pid
  [ -e "/tmp/.X$1-lock" ] || [ -e "/tmp/.X11-unix/X$1" ] || return 1
  pid=$(tr -d ' \n' < "/tmp/.X$1-lock" 2>/dev/null)
  # A zombie holds it no more.
  ! { [ -n "$pid" ] && [ -e "/proc/$pid" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$pid/stat" 2>/dev/null; }
}

# What tests do: Qt's test folders, the desktop's calendar store started by
# the bus (it writes its sources in the home), files in every folder, a display.
lavoro='mkdir -p "$HOME/.qttest/share" && touch "$HOME/.qttest/share/x" "$TMPDIR/x" "$XDG_RUNTIME_DIR/x" &&
  dbus-send --session --print-reply --reply-timeout=120000 --dest=org.gnome.evolution.dataserver.Sources5 \
    / org.freedesktop.DBus.Peer.Ping >/dev/null && [ -d "$XDG_CONFIG_HOME/evolution" ] &&
  echo "$HALVORA_SESSIONE_PROVA ${DISPLAY#:}" && xprop -root >/dev/null'
uscita=$("$script/con-sessione-privata.sh" "$script/con-xvfb.sh" sh -c "$lavoro") || fallisci "the work failed in the session"
read -r base display <<< "$uscita"
[ -n "$base" ] && [ -n "$display" ] || fallisci "no session folder or display: '$uscita'"
[ -e "$base" ] && fallisci "$base is still there"
stantio "$display" && fallisci "the lock of :$display is still there"
[ -z "$(find "$fuori/home" "$fuori/tmp" "$fuori/run" -mindepth 1)" ] ||
  fallisci "the caller's folders hold: $(find "$fuori/home" "$fuori/tmp" "$fuori/run" -mindepth 1)"
[ "$(nomi)" = "$nomi_prima" ] || fallisci "the caller's bus holds new names"

# Killed outright: its watcher ends what is left and removes it all.
setsid "$script/con-sessione-privata.sh" "$script/con-xvfb.sh" \
  sh -c 'echo "$HALVORA_SESSIONE_PROVA ${DISPLAY#:}"; exec sleep 600' >"$fuori/uscita" &
gruppo=$!
for _ in $(seq 1200); do [ -s "$fuori/uscita" ] && break; sleep 0.1; done
read -r base display < "$fuori/uscita"
[ -n "$display" ] || fallisci "the killed session did not start"
{ kill -KILL -- -"$gruppo"; wait "$gruppo"; } 2>/dev/null
for _ in $(seq 300); do
  [ -e "$base" ] || stantio "$display" || break
  sleep 0.1
done
[ -e "$base" ] && fallisci "$base is still there after a kill"
stantio "$display" && fallisci "the lock or socket of :$display is still there after a kill"
rimasti=$(grep -lzxF "HALVORA_SESSIONE_PROVA=$base" /proc/[0-9]*/environ 2>/dev/null)
[ -z "$rimasti" ] || fallisci "processes of the killed session still run: $rimasti"
[ -z "$(find "$fuori/home" "$fuori/tmp" "$fuori/run" -mindepth 1)" ] || fallisci "the caller's folders hold files after a kill"
echo "PASS"
