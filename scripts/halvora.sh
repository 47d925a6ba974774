#!/usr/bin/env bash
# Installs what Halvora needs from Debian, builds it, and then runs the
# application (`run`) or the whole test suite (`test`). Safe to run again:
# it installs only what is missing and builds only what changed. `remove`
# quits Halvora and removes its installed copy and the desktop's entries for
# it; `remove --all` the user's settings and files as well.
#
# Typed by a desktop user, it asks for root (sudo) only to install missing
# packages, and builds and runs as that user, in her own session. Started
# through sudo, it installs as root and hands the build and the run back to
# the user who typed it, with her session's environment.
set -euo pipefail
cd "$(dirname "$0")/.."
radice=$PWD

modo="${1:-}"
argomenti=("$@")
case "$modo $#" in
  "run 1"|"test 1"|"remove 1") ;;
  "remove 2") [ "$2" = --all ] || modo= ;;
  *) modo= ;;
esac
if [ -z "$modo" ]; then
  echo "usage: $0 run|test|remove [--all]" >&2
  exit 2
fi

# The packages of the parts of scripts/debian-packages.txt named.
pacchetti() {
  awk -v parti=" $* " '
    /^\[.+\]$/ { parte = substr($0, 2, length($0) - 2); next }
    /^[ \t]*(#|$)/ { next }
    index(parti, " " parte " ") { print $1 }' scripts/debian-packages.txt | sort -u
}

# Those of the packages given that are not installed. dpkg-query is silent
# about packages it has never heard of: they count as missing too.
mancanti() {
  comm -23 <(printf '%s\n' "$@" | sort -u) \
    <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "$@" 2>/dev/null | awk '$1 == "ii" {print $2}' | sort -u)
}

come_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "Debian packages are missing and sudo is not installed: run this command as root once." >&2
    exit 1
  fi
}

installa_pacchetti() {
  local parti=(run build) mancano
  [ "$modo" = test ] && parti+=(test)
  mapfile -t mancano < <(mancanti $(pacchetti "${parti[@]}"))
  [ ${#mancano[@]} -eq 0 ] && return 0
  echo "${#mancano[@]} of the Debian packages in scripts/debian-packages.txt are missing:" "${mancano[*]}"
  come_root apt-get update -q
  # None comes with its recommended packages: they would bring a default
  # terminal, window and session manager and the like. Said before it
  # starts: what apt adds with what those depend on.
  local piano
  piano=$(come_root env LANG=C apt-get install --no-install-recommends --assume-no "${mancano[@]}" 2>&1 || true)
  local nuovi scarico disco
  nuovi=$(grep -oE '[0-9]+ newly installed' <<<"$piano" | cut -d' ' -f1 || true)
  scarico=$(grep -oE '^Need to get [0-9.,]+ [kMG]?B' <<<"$piano" | cut -d' ' -f4,5 || true)
  disco=$(grep -oE 'After this operation, [0-9.,]+ [kMG]?B' <<<"$piano" | cut -d' ' -f4,5 || true)
  if [ -n "$nuovi" ]; then
    echo "apt installs $nuovi packages with what they depend on: ${scarico:-0 B} to download, ${disco:-0 B} on disk."
  fi
  come_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${mancano[@]}"
}

# The environment of the session that typed `sudo`: that of the nearest
# ancestor process running as the user, with what sudo itself kept.
ambiente_utente() {
  echo "PATH=/usr/local/bin:/usr/bin:/bin"
  local pid=$PPID uid
  while [ "${pid:-0}" -gt 1 ]; do
    uid=$(awk '/^Uid:/ {print $2}' "/proc/$pid/status" 2>/dev/null || true)
    if [ "$uid" = "$SUDO_UID" ]; then
      tr '\0' '\n' < "/proc/$pid/environ" | grep -E '^[A-Za-z_][A-Za-z0-9_]*=' || true
      break
    fi
    pid=$(awk '/^PPid:/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
  done
  local casa
  casa=$(getent passwd "$SUDO_USER" | cut -d: -f6)
  echo "HOME=$casa"
  echo "USER=$SUDO_USER"
  echo "LOGNAME=$SUDO_USER"
  local v
  for v in DISPLAY XAUTHORITY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR; do
    [ -n "${!v:-}" ] && echo "$v=${!v}"
  done
  true
}

# Started through sudo by a user: the packages as root, the rest as her.
consegna_all_utente() {
  [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "${SUDO_UID:-0}" -ne 0 ] || return 0
  # A build folder an earlier run made as root in her tree becomes hers.
  if [ -d build ] && [ "$(stat -c %u .)" = "$SUDO_UID" ] && [ "$(stat -c %u build)" != "$SUDO_UID" ]; then
    chown -R "$SUDO_UID:$SUDO_GID" build
  fi
  # env keeps the last assignment of a name: what sudo kept wins.
  local ambiente=()
  mapfile -t ambiente < <(ambiente_utente)
  exec setpriv --reuid="$SUDO_UID" --regid="$SUDO_GID" --init-groups \
    env -i "${ambiente[@]}" bash "$radice/scripts/halvora.sh" "${argomenti[@]}"
}

# The build folder: build/ in the tree, unless this user cannot write there
# (a tree or a build folder of someone else's), then one in her cache.
cartella_build() {
  if [ -w . ] && { [ ! -e build ] || { [ -O build ] && [ -w build ]; }; }; then
    echo "$radice/build"
  else
    local propria="${XDG_CACHE_HOME:-$HOME/.cache}/halvora/build"
    echo "Building in $propria: $radice/build is not this user's to write." >&2
    echo "$propria"
  fi
}

costruisci() {
  local opzioni=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  if command -v ccache >/dev/null; then
    opzioni+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  fi
  if [ "$modo" = test ]; then
    opzioni+=(-DBUILD_TESTING=ON)
  elif [ ! -f "$build/CMakeCache.txt" ]; then
    # Running needs neither the tests nor what only they use.
    opzioni+=(-DBUILD_TESTING=OFF)
  fi
  [ -f "$build/CMakeCache.txt" ] && opzioni=("${opzioni[@]:2}") # the generator is chosen once
  mkdir -p "$build"
  if ! cmake -S . -B "$build" "${opzioni[@]}" >"$build/configura.log" 2>&1; then
    fallito "Configuring the build" "$build/configura.log"
  fi
  local obiettivo=()
  [ "$modo" = test ] || obiettivo=(--target halvora-bundle)
  echo "Building in $build (its output: $build/costruisci.log)."
  # The output to the log; on a terminal, the step count in one line.
  if ! cmake --build "$build" -j "$(nproc)" "${obiettivo[@]}" 2>&1 | avanzamento "$build/costruisci.log"; then
    fallito "The build" "$build/costruisci.log"
  fi
}

avanzamento() {
  if [ -t 1 ]; then
    tee "$1" | awk '/^\[[0-9]+\/[0-9]+\]/ { match($0, /^\[[0-9]+\/[0-9]+\]/); printf "\r  %s", substr($0, RSTART, RLENGTH); fflush() }
      END { printf "\r\n" }'
  else
    cat > "$1"
  fi
}

# A failed step: the end of its log, and the packages it could not find.
fallito() {
  local passo=$1 log=$2 assenti
  echo "$passo failed. Its errors, then the end of $log:" >&2
  grep -E '^FAILED: |error: |CMake Error' "$log" | head -n 20 >&2 || true
  echo ... >&2
  tail -n 20 "$log" >&2
  # pkg-config's and CMake's words for what is not installed.
  assenti=$(grep -oE "Package '[^']+'[^,]*, required by '[^']*', not found|No package '[^']+' found|Could NOT find [A-Za-z0-9_]+|Could not find a package configuration file provided by \"[^\"]+\"|Could not find [A-Za-z0-9_-]+ using the following names|fatal error: [^:]+: No such file or directory" "$log" | sort -u || true)
  if [ -n "$assenti" ]; then
    echo >&2
    echo "Not found:" >&2
    sed 's/^/  /' <<<"$assenti" >&2
    local parti=(run build) listati
    [ "$modo" = test ] && parti+=(test)
    listati=$(mancanti $(pacchetti "${parti[@]}") | tr '\n' ' ')
    if [ -n "$listati" ]; then
      echo "Listed Debian packages that are not installed: $listati" >&2
    else
      echo "Every package scripts/debian-packages.txt lists is installed: the one that provides it is missing from the list." >&2
    fi
  fi
  exit 1
}

# Everything started for the run, stopped however it ends.
avviati=()
ferma_avviati() {
  local g
  for g in "${avviati[@]}"; do kill -TERM -- "-$g" 2>/dev/null || true; done
  for g in "${avviati[@]}"; do
    for _ in $(seq 30); do kill -0 "$g" 2>/dev/null || break; sleep 0.1; done
    kill -KILL -- "-$g" 2>/dev/null || true
  done
  [ -n "${privata:-}" ] && rm -rf "$privata"
  true
}

# Without a display: a virtual one with a window manager, which nobody sees
# but a screenshot shows.
schermo_virtuale() {
  local n xvfb=
  for n in $(seq 99 199); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    : > "$privata/Xauthority"
    xauth -q -f "$privata/Xauthority" add ":$n" . "$(mcookie)"
    setsid Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp -auth "$privata/Xauthority" >"$privata/Xvfb.log" 2>&1 &
    xvfb=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 $xvfb 2>/dev/null || break
      sleep 0.1
    done
    # Another server may have taken the number meanwhile: ours holds its lock.
    if kill -0 $xvfb 2>/dev/null && [ "$(tr -d ' \n' < "/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ]; then
      break
    fi
    kill $xvfb 2>/dev/null || true
    xvfb=
  done
  if [ -z "$xvfb" ]; then
    echo "No display here, and no virtual display could be started (Xvfb):" >&2
    tail -n 3 "$privata/Xvfb.log" >&2
    exit 1
  fi
  avviati+=("$xvfb")
  export DISPLAY=":$n" XAUTHORITY="$privata/Xauthority"
  setsid openbox >"$privata/openbox.log" 2>&1 &
  avviati+=($!)
  echo "No display here: Halvora runs on the virtual display $DISPLAY. To look at it:"
  echo "  XAUTHORITY=$XAUTHORITY DISPLAY=$DISPLAY $build/Halvora.app/halvora-cattura -x halvora.png"
}

# The copies of Halvora this user runs (the hot key's short-lived
# commands aside), on the display given or on any.
copie_in_corso() {
  local p display
  for p in $(pgrep -u "$(id -u)" -x halvora || true); do
    grep -qaxE -- '--apri-chiudi|--libera-tasto' <(tr '\0' '\n' < "/proc/$p/cmdline" 2>/dev/null) && continue
    if [ -n "${1:-}" ]; then
      display=$(tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | sed -n 's/^DISPLAY=//p')
      [ "$display" = "$1" ] || continue
    fi
    echo "$p"
  done
}

# Where a running copy comes from, as the user knows it.
quale_copia() {
  local eseguibile
  eseguibile=$(readlink "/proc/$1/exe" 2>/dev/null || echo "?")
  eseguibile=${eseguibile% (deleted)}
  case "$eseguibile" in
    "$HOME"/Applications/*) echo "the installed copy, ${eseguibile%/*} (pid $1)" ;;
    "$build"/*) echo "an earlier run of this build, ${eseguibile%/*} (pid $1)" ;;
    *) echo "${eseguibile%/*} (pid $1)" ;;
  esac
}

# Asks a copy to quit as the settings' "Esci" does (SIGTERM ends its event
# loop, and it gives the hot key back); one that has not ended 5 s later is
# killed, and its watcher gives the key back.
chiudi_copia() {
  kill -TERM "$1" 2>/dev/null || return 0
  for _ in $(seq 50); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -KILL "$1" 2>/dev/null || true
}

ancora_in_uso() {
  local p
  for p in $(pgrep -u "$(id -u)" -x halvora); do
    tr '\0' '\n' < "/proc/$p/environ" 2>/dev/null | grep -qx "HALVORA_AVVIO=$privata" && return 0
  done
  return 1
}

esegui() {
  privata=$(mktemp -d "${TMPDIR:-/tmp}/halvora-run.XXXXXX")
  trap ferma_avviati EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  if [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -w "$XDG_RUNTIME_DIR" ]; then
    export XDG_RUNTIME_DIR="$privata/run"
    mkdir -m 700 "$XDG_RUNTIME_DIR"
  fi
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    schermo_virtuale
  fi
  # The session's bus; without one, a bus of the run's own, and what it
  # starts ends with it.
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] && [ -S "$XDG_RUNTIME_DIR/bus" ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$XDG_RUNTIME_DIR/bus"
  elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    setsid dbus-daemon --session --nofork --address="unix:path=$privata/bus" >"$privata/bus.log" 2>&1 &
    avviati+=($!)
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$privata/bus"
    for _ in $(seq 50); do [ -S "$privata/bus" ] && break; sleep 0.1; done
  fi
  # One copy runs per user and display, and a new one hands over to it: the
  # one running is asked to quit, so that what was just built runs.
  local p
  for p in $(copie_in_corso "${DISPLAY:-}"); do
    echo "Halvora already runs here: $(quale_copia "$p"). Asking it to quit."
    chiudi_copia "$p"
  done
  echo "Halvora runs from $build/Halvora.app. It holds this terminal: Ctrl+C here, or Esci in its settings, stops it."
  local esito=0
  HALVORA_AVVIO="$privata" "$build/Halvora.app/halvora" || esito=$?
  # A copy it handed over to (the installed one, another language) still
  # runs on what this run started: that stays until it ends too.
  if [ ${#avviati[@]} -gt 0 ]; then
    while ancora_in_uso; do sleep 1; done
  fi
  local dopo
  dopo=$(copie_in_corso "${DISPLAY:-}" | head -n 1)
  if [ -n "$dopo" ]; then
    echo "This build has ended; Halvora goes on from $(quale_copia "$dopo")."
  elif [ $esito -eq 0 ]; then
    echo "Halvora has ended. To start it again: Halvora in the applications menu."
  fi
  return $esito
}

# Every copy quit, its hot key given back, the installed copy and the
# desktop's entries for it removed; the user's data stays unless --all.
rimuovi() {
  local tutto=0 casa config dati cache
  [ "${1:-}" = --all ] && tutto=1
  casa=$(getent passwd "$(id -u)" | cut -d: -f6 || true)
  casa=${casa:-$HOME}
  config=${XDG_CONFIG_HOME:-$HOME/.config}
  dati=${XDG_DATA_HOME:-$HOME/.local/share}
  cache=${XDG_CACHE_HOME:-$HOME/.cache}
  build=$radice/build
  local p
  for p in $(copie_in_corso); do
    echo "Quitting $(quale_copia "$p")."
    chiudi_copia "$p"
  done
  # A copy that quit gave its hot key back; one killed long ago may have
  # left it with the desktop (sway, GNOME, KDE): this frees it.
  local e
  for e in "$casa/Applications/Halvora.app/halvora" "$build/Halvora.app/halvora"; do
    if [ -x "$e" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
      timeout 20 "$e" --libera-tasto >/dev/null 2>&1 || true
      break
    fi
  done
  local via=() f
  # The installed copy, and what an interrupted install or update left beside it.
  for f in "$casa/Applications/Halvora.app" "$casa"/Applications/.Halvora.app.sosta-* \
           "$casa"/Applications/.Halvora.app.vecchia-* "$casa"/Applications/.aggiornamento-* \
           "$dati/applications/halvora.desktop" "$dati"/applications/.salvataggio-??????.halvora.desktop \
           "$config/autostart/halvora.desktop" "$config"/autostart/.salvataggio-??????.halvora.desktop; do
    [ -e "$f" ] || [ -L "$f" ] || continue
    rm -rf -- "$f"
    via+=("$f")
  done
  rmdir "$casa/Applications" 2>/dev/null && via+=("$casa/Applications (left empty)")
  for f in "$config/mimeapps.list" "$config"/*-mimeapps.list "$dati/applications/mimeapps.list"; do
    [ -f "$f" ] && grep -q '^x-scheme-handler/halvora=' "$f" || continue
    sed -i '/^x-scheme-handler\/halvora=/d' "$f"
    via+=("halvora:// links' default in $f")
    # A list left with its headers alone was Halvora's only.
    if ! grep -qv '^\s*\(\[.*\]\)\?\s*$' "$f"; then
      rm -f -- "$f"
      via+=("$f (left empty)")
    fi
  done
  # What told one copy from another on a display (its lock and socket); the
  # folder goes with them unless a build lives there too.
  for f in "$cache"/halvora/halvora-*; do
    [ -e "$f" ] && [ ! -d "$f" ] || continue
    rm -f -- "$f"
    via+=("$f")
  done
  rmdir "$cache/halvora" 2>/dev/null && via+=("$cache/halvora (left empty)")
  # The menu's index of who opens what, where there is one, forgets the entry.
  if [ -f "$dati/applications/mimeinfo.cache" ] && command -v update-desktop-database >/dev/null; then
    update-desktop-database -q "$dati/applications" || true
    grep -qv '^\s*\(\[.*\]\)\?\s*$' "$dati/applications/mimeinfo.cache" || rm -f -- "$dati/applications/mimeinfo.cache"
  fi
  if [ ${#via[@]} -eq 0 ]; then
    echo "Nothing of Halvora was installed: no copy, menu or login entry to remove."
  else
    echo "Removed:"
    printf '  %s\n' "${via[@]}"
  fi
  # Hers: settings, memos, the tray's files, the agenda's own calendars;
  # the clipboard's long copies; GStreamer's list of its plugins, which it
  # makes again for whoever needs it.
  local suoi=("$config/Halvora" "$dati/Halvora" "$cache/Halvora" "$cache/gstreamer-1.0") restano=()
  for f in "${suoi[@]}"; do
    [ -e "$f" ] || continue
    if [ $tutto -eq 1 ]; then
      rm -rf -- "$f"
      echo "Removed $f"
    else
      restano+=("$f ($(du -sh -- "$f" 2>/dev/null | cut -f1))")
    fi
  done
  if [ ${#restano[@]} -gt 0 ]; then
    echo "Left as they are: your settings ($config/Halvora), memos, tray files and the agenda's own calendars ($dati/Halvora), caches:"
    printf '  %s\n' "${restano[@]}"
    echo "To remove them too: bash scripts/halvora.sh remove --all"
  fi
  local b
  for b in "$radice/build" "$radice/build-sanitizzatori" "${XDG_CACHE_HOME:-$HOME/.cache}/halvora/build"; do
    [ -d "$b" ] && echo "The build folder $b takes $(du -sh -- "$b" 2>/dev/null | cut -f1): rm -rf '$b' deletes it."
  done
  true
}

# As root some tests run what they built as another user: the Wayland
# sessions as halvora-wl (scripts/sessione-wayland.sh), the refusals an
# unprivileged user meets as nobody (65534). Each must reach the build
# folder: a folder on the way that shuts others out (root's home, on Debian)
# lets them alone through, for as long as the suite runs.
apri_cammino() {
  [ "$(id -u)" -eq 0 ] || return 0
  id halvora-wl >/dev/null 2>&1 ||
    useradd --system --no-create-home --home-dir /nonexistent --shell /usr/sbin/nologin --user-group halvora-wl
  local utenti=("$(id -u halvora-wl):$(id -g halvora-wl)" 65534:65534) cartella= parte parti chi voci
  IFS=/ read -ra parti <<< "${build#/}"
  for parte in "${parti[@]}"; do
    cartella="$cartella/$parte"
    voci=()
    for chi in "${utenti[@]}"; do
      setpriv --reuid="${chi%:*}" --regid="${chi#*:}" --clear-groups test -x "$cartella" || voci+=("u:${chi%:*}:x")
    done
    [ ${#voci[@]} -eq 0 ] && continue
    if getfacl -p --absolute-names "$cartella" >>"$scratch/acl" 2>/dev/null &&
       setfacl -m "$(IFS=,; echo "${voci[*]}")" "$cartella"; then
      echo "While the tests run, the tests' other users may pass through $cartella."
    else
      echo "Other users cannot pass through $cartella: the tests run as them will fail. Move the tree where other users can reach it." >&2
      return 0
    fi
  done
}
chiudi_cammino() {
  [ -s "${scratch:-}/acl" ] && setfacl --restore="$scratch/acl"
  true
}

# The suite in folders of its own, removed however it ends. TMPDIR is one
# of them: files a test leaves there go too.
prova() {
  scratch=$(mktemp -d)
  trap 'chiudi_cammino; rm -rf "$scratch"' EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  # The Wayland tests' user (scripts/sessione-wayland.sh) writes in TMPDIR.
  # Each test has its own home, XDG folders and bus in it
  # (scripts/con-sessione-privata.sh); the builds keep the user's cache.
  chmod 755 "$scratch"
  export TMPDIR="$scratch/tmp"
  mkdir -m 1777 "$TMPDIR"
  apri_cammino
  local esito=0
  ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600 || esito=$?
  # A second build and suite (the sanitizers'), in the same folders, when
  # its script is there: scripts/prova-sanitizer.sh <build folder>.
  if [ -f scripts/prova-sanitizer.sh ]; then
    bash scripts/prova-sanitizer.sh "$build" || esito=$?
  fi
  return $esito
}

if [ "$modo" = remove ]; then
  consegna_all_utente
  rimuovi "${2:-}"
  exit 0
fi
installa_pacchetti
consegna_all_utente
build=$(cartella_build)
costruisci
if [ "$modo" = test ]; then
  prova
else
  esegui
fi
