# Sourced: a virtual X desktop (Xvfb, a window manager and a tray host) for
# programs and tests on machines without a display, and a throwaway keyring.

desktop_pids=()

# Starts the desktop and exports DISPLAY.
start_virtual_desktop() {
  local number_file
  number_file=$(mktemp)
  Xvfb -displayfd 9 -screen 0 1920x1080x24 -noreset -nolisten tcp 9>"$number_file" >/dev/null 2>&1 &
  desktop_pids+=($!)
  local tries=0
  until [ -s "$number_file" ]; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then echo "Xvfb did not start" >&2; rm -f "$number_file"; return 1; fi
    sleep 0.1
  done
  export DISPLAY=":$(tr -d '\n' < "$number_file")"
  rm -f "$number_file"

  openbox >/dev/null 2>&1 &
  desktop_pids+=($!)
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    tries=$((tries + 1))
    if [ $tries -gt 100 ]; then echo "openbox did not start" >&2; return 1; fi
    sleep 0.1
  done
  # A session bus of our own: without one Qt would start a stray bus that outlives the program.
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    local bus
    bus=$(dbus-daemon --session --fork --nopidfile --print-address=1 --print-pid=1) || return 1
    export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p <<<"$bus")
    desktop_pids+=("$(sed -n 2p <<<"$bus")")
  fi
  trayer --edge top --align right --widthtype request --height 24 --SetDockType true >/dev/null 2>&1 &
  desktop_pids+=($!)
}

stop_virtual_desktop() {
  local pid
  for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${desktop_pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  desktop_pids=()
}

# on_virtual_desktop <command…>: runs the command (a function too) on a desktop of
# its own, in a subshell, and ends the desktop after it.
on_virtual_desktop() {
  (
    trap stop_virtual_desktop EXIT
    start_virtual_desktop || exit 1
    "$@"
  )
}

# with_throwaway_keyring <command…>: runs the command on a private session bus
# whose Secret Service is a throwaway keyring (scripts/lib/with-keyring), so an
# account token never reaches the machine's own. The keyring starts without the
# display (a password prompt there would wait forever); the command gets it back.
with_throwaway_keyring() {
  env -u DISPLAY dbus-run-session -- "$(dirname "${BASH_SOURCE[0]}")/with-keyring" \
    env ${DISPLAY:+DISPLAY="$DISPLAY"} "$@"
}
