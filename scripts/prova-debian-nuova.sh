#!/usr/bin/env bash
# The README's commands as a newcomer meets them: a fresh Debian 12 root
# (debootstrap), a desktop user "mara" with sudo, and a session of her own
# (a virtual display, her session bus, her runtime folder). Run as root.
#
#   scripts/prova-debian-nuova.sh <root> prepara      the root and her clone of this tree
#   scripts/prova-debian-nuova.sh <root> come-lei CMD  CMD in her session, in her clone
#   scripts/prova-debian-nuova.sh <root> smonta        the root's mounts undone
#
# The bare root is kept as <root>.tar.zst: a second `prepara` after
# deleting <root> starts from it instead of downloading again. Her session
# shares the network with this machine, and with it X's abstract sockets:
# its display takes a number free on both sides.
set -euo pipefail
albero=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 2 ] || { sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//' >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "run as root" >&2; exit 2; }
radice=$(realpath -m "$1")
passo=$2
shift 2
specchio=${SPECCHIO_DEBIAN:-http://deb.debian.org/debian}
casa=$radice/home/mara

monta() {
  local m
  for m in proc sys dev dev/pts dev/shm; do
    mountpoint -q "$radice/$m" || mount --bind "/$m" "$radice/$m"
  done
}

smonta() {
  local m
  for m in dev/shm dev/pts dev sys proc; do
    mountpoint -q "$radice/$m" && umount -l "$radice/$m"
  done
  true
}

prepara() {
  if [ ! -x "$radice/bin/bash" ]; then
    mkdir -p "$radice"
    if [ -f "$radice.tar.zst" ]; then
      zstd -dc "$radice.tar.zst" | tar -C "$radice" -xf -
    else
      debootstrap --include=sudo,ca-certificates,xvfb,xauth,dbus bookworm "$radice" "$specchio"
      tar -C "$radice" -cf - . | zstd -q -T0 -o "$radice.tar.zst"
    fi
  fi
  cat > "$radice/etc/apt/sources.list" <<FINE
deb $specchio bookworm main
deb $specchio bookworm-updates main
deb ${specchio%/debian}/debian-security bookworm-security main
FINE
  cp -L /etc/resolv.conf "$radice/etc/resolv.conf"
  # sudo looks its host name up.
  grep -qw "$(hostname)" "$radice/etc/hosts" 2>/dev/null || echo "127.0.1.1 $(hostname)" >> "$radice/etc/hosts"
  chroot "$radice" id mara >/dev/null 2>&1 || chroot "$radice" useradd --create-home --shell /bin/bash --groups sudo mara
  echo 'mara ALL=(ALL:ALL) NOPASSWD: ALL' > "$radice/etc/sudoers.d/mara"
  chmod 440 "$radice/etc/sudoers.d/mara"
  rm -rf "$casa/halvora"
  git clone -q "$albero" "$casa/halvora"
  chroot "$radice" chown -R mara:mara /home/mara
}

# CMD as mara in her session: display, bus and runtime folder, gone after.
come_lei() {
  monta
  local n
  for n in $(seq 400 499); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "$radice/tmp/.X11-unix/X$n" ] || break
  done
  local uid
  uid=$(chroot "$radice" id -u mara)
  mkdir -p -m 700 "$radice/run/user/$uid"
  chroot "$radice" chown mara:mara "/run/user/$uid"
  chroot "$radice" runuser -u mara -- env -i HOME=/home/mara USER=mara LOGNAME=mara SHELL=/bin/bash \
    PATH=/usr/local/bin:/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="/run/user/$uid" DISPLAY=":$n" \
    bash -c '
      Xvfb "$DISPLAY" -screen 0 1920x1080x24 -nolisten tcp >/tmp/xvfb-mara.log 2>&1 &
      x=$!
      for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${DISPLAY#:}" ] && break; sleep 0.1; done
      cd ~/halvora
      dbus-run-session -- bash -c "$1"
      rc=$?
      kill $x
      exit $rc' bash "$*"
}

case "$passo" in
  prepara) prepara ;;
  come-lei) come_lei "$@" ;;
  smonta) smonta ;;
  *) echo "unknown step: $passo" >&2; exit 2 ;;
esac
