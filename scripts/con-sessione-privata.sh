#!/usr/bin/env bash
# Runs a command in a session of its own, as every test runs: a home, XDG
# folders, a runtime folder (0700), a TMPDIR and a session bus nobody else
# uses, the C.UTF-8 locale, and none of the caller's display. All of it is
# removed however the command ends: on its own, on a signal, or killed
# outright (a ctest timeout), when a watcher started apart from the
# command's process tree ends what is left of it and removes the folders.
#
# Every process of the session carries HALVORA_SESSIONE_PROVA (its folder)
# in its environment: that is how the cleanup finds them, wherever they
# were started from. A display server started in it names its number in
# "$HALVORA_SESSIONE_PROVA/display", so that its lock and socket in /tmp
# go too when it was killed before it could remove them.
set -u

# Whether a process runs: a killed one may stay a zombie a while, until
# whoever inherited it reaps it.
vivo() {
  local stato
  stato=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stato=${stato##*) }
  [ "${stato%% *}" != Z ]
}

# Ends the session's processes and removes what they leave.
pulisci() {
  local base=$1 p pid segnale n lock
  [ -d "$base" ] || return 0
  for segnale in TERM KILL; do
    local vivi=()
    for p in $(grep -lzxF "HALVORA_SESSIONE_PROVA=$base" /proc/[0-9]*/environ 2>/dev/null); do
      pid=${p#/proc/}
      pid=${pid%/environ}
      [ "$pid" = "$$" ] || vivi+=("$pid")
    done
    [ ${#vivi[@]} -eq 0 ] && break
    kill -"$segnale" "${vivi[@]}" 2>/dev/null
    for _ in $(seq 30); do
      for pid in "${vivi[@]}"; do vivo "$pid" && break; done
      vivo "$pid" || break
      sleep 0.1
    done
  done
  # A display server killed outright leaves its lock and socket: gone once
  # no process holds the lock.
  if [ -f "$base/display" ]; then
    while read -r n; do
      lock=/tmp/.X$n-lock
      [ -f "$lock" ] || continue
      pid=$(tr -d ' \n' < "$lock" 2>/dev/null)
      [ -n "$pid" ] && vivo "$pid" && continue
      rm -f "$lock" "/tmp/.X11-unix/X$n"
    done < "$base/display"
  fi
  rm -rf "$base"
}

if [ "${1:-}" = --sorveglia ]; then
  # The watcher: waits for the command's wrapper to end, then cleans up.
  while kill -0 "$2" 2>/dev/null; do sleep 0.5; done
  pulisci "$3"
  exit 0
fi

# A short path: sockets live in the runtime folder.
base=$(mktemp -d "${TMPDIR:-/tmp}/sessione.XXXXXX") || exit 1
if [ ${#base} -gt 40 ]; then
  rmdir "$base"
  base=$(mktemp -d /tmp/sessione.XXXXXX) || exit 1
fi
# The Wayland sessions' user (run as root) passes through it and writes in TMPDIR.
chmod 755 "$base"
mkdir -m 700 "$base/home" "$base/run"
mkdir -m 1777 "$base/tmp"
# The watcher is no child of this script: a kill of the whole tree spares it.
( setsid "$BASH" "$0" --sorveglia $$ "$base" </dev/null >/dev/null 2>&1 & )

export HALVORA_SESSIONE_PROVA=$base HOME=$base/home XDG_RUNTIME_DIR=$base/run TMPDIR=$base/tmp
export XDG_CONFIG_HOME=$HOME/.config XDG_DATA_HOME=$HOME/.local/share XDG_CACHE_HOME=$HOME/.cache \
       XDG_STATE_HOME=$HOME/.local/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
export LANG=C.UTF-8
unset LC_ALL LANGUAGE DISPLAY WAYLAND_DISPLAY XAUTHORITY SWAYSOCK DBUS_SESSION_BUS_ADDRESS \
      SESSION_MANAGER XDG_SESSION_ID XDG_CURRENT_DESKTOP XDG_SESSION_DESKTOP XDG_SESSION_TYPE \
      DESKTOP_SESSION GNOME_DESKTOP_SESSION_ID KDE_FULL_SESSION
# What the cleanup itself starts is not the session's.
trap 'unset HALVORA_SESSIONE_PROVA; pulisci "$base"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The session's bus; the services it starts get the session's folders.
dbus-daemon --session --nofork --nopidfile --address="unix:path=$XDG_RUNTIME_DIR/bus" \
  >"$base/bus.log" 2>&1 &
bus=$!
export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
for _ in $(seq 300); do
  [ -S "$XDG_RUNTIME_DIR/bus" ] && break
  kill -0 $bus 2>/dev/null || break
  sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/bus" ]; then
  echo "con-sessione-privata: the session bus did not start" >&2
  cat "$base/bus.log" >&2
  exit 1
fi

"$@"
exit $?
