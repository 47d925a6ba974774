#!/usr/bin/env bash
# Runs a command inside a private headless GNOME Shell session (Wayland,
# with XWayland started on demand), as Debian's default desktop has it, and
# tears all of it down afterwards. The command gets DISPLAY and XAUTHORITY
# (XWayland), WAYLAND_DISPLAY, a session bus where the Shell's services
# answer (Mutter's remote desktop for pointer and keys, the Shell's
# screenshots and notifications), and a home and XDG folders of its own;
# run as root, it runs as the user halvora-wl (scripts/sessione-wayland.sh).
#
# GNOME Shell wants a system bus: a private one is started for it. The
# settings daemon's XSETTINGS and media-keys services run beside the Shell,
# as in a GNOME session (the second serves custom shortcuts).
# CON_GNOME_OUTPUT (default 1920x1080) sizes the one virtual monitor.
set -u
nome_script=con-gnome
source "$(dirname "$0")/sessione-wayland.sh"

command -v gnome-shell >/dev/null || { echo "con-gnome: gnome-shell is not installed" >&2; exit 1; }

export XDG_CURRENT_DESKTOP=GNOME XDG_SESSION_TYPE=wayland XDG_SESSION_DESKTOP=gnome
cat > "$base/system-bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$base/run/system-bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
  </policy>
</busconfig>
EOF
"${come[@]}" setsid dbus-daemon --config-file="$base/system-bus.conf" --nofork >"$base/system-bus.log" 2>&1 &
bus_sistema=$!
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$base/run/system-bus"
attendi 50 test -S "$base/run/system-bus"
avvia_bus
# No screen lock without a display manager: the Shell says so once, in a
# banner at start over the first clicks of a test, unless it did before.
mkdir -p "$XDG_DATA_HOME/gnome-shell"
touch "$XDG_DATA_HOME/gnome-shell/lock-warning-shown"
[ ${#come[@]} -gt 0 ] && chown -R "$utente:" "$HOME/.local"

dimensione=${CON_GNOME_OUTPUT:-1920x1080}
"${come[@]}" setsid gnome-shell --headless --wayland --virtual-monitor "$dimensione" >"$base/compositore.log" 2>&1 &
compositore=$!
demoni=()
chiudi_compositore() {
  for d in "${demoni[@]}"; do kill -TERM -- -"$d" 2>/dev/null; done
  kill -TERM "$compositore" 2>/dev/null
  for _ in $(seq 30); do kill -0 "$compositore" 2>/dev/null || break; sleep 0.1; done
  kill -TERM -- -"$bus_sistema" 2>/dev/null
}

shell_pronta() {
  come_utente dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1 || ! kill -0 "$compositore" 2>/dev/null
}
attendi 600 shell_pronta
if ! kill -0 "$compositore" 2>/dev/null; then
  racconta "GNOME Shell did not start"
  exit 1
fi

# The X display Mutter listens on for XWayland: the socket the Shell holds.
display_mutter() {
  local inodi
  inodi=$(ls -l "/proc/$compositore/fd" 2>/dev/null | sed -n 's/.*socket:\[\([0-9]*\)\]$/\1/p' | sort -u)
  DISPLAY=$(awk -v inodi=" $(echo $inodi) " '$8 ~ /\.X11-unix\/X[0-9]+$/ && index(inodi, " " $7 " ") {
      sub(/.*\/X/, ":", $8); print $8; exit }' /proc/net/unix)
  [ -n "$DISPLAY" ]
}
attendi 100 display_mutter
XAUTHORITY=$(ls "$base"/run/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
export DISPLAY XAUTHORITY WAYLAND_DISPLAY="$base/run/wayland-0"
# The first X client starts XWayland.
if [ -z "$DISPLAY" ] || ! attendi 300 come_utente xprop -root _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1; then
  racconta "XWayland did not start"
  exit 1
fi
# The Shell starts in its overview, over every window.
come_utente dbus-send --session --print-reply --dest=org.gnome.Shell /org/gnome/Shell \
  org.freedesktop.DBus.Properties.Set string:org.gnome.Shell string:OverviewActive variant:boolean:false >/dev/null
for demone in gsd-xsettings gsd-media-keys; do
  "${come[@]}" setsid "/usr/libexec/$demone" >"$base/$demone.log" 2>&1 &
  demoni+=($!)
done
esegui "$@"
exit $?
