# Wine for the Windows tests, sourced by scripts/test: a scratch prefix in the
# build folder, started once per run (wineboot is the slow part), used without a
# display, and ended with its own server. Every Wine call is bounded.
wine_program=$(command -v wine64 || echo /usr/lib/wine/wine64)

# start_wine <build folder>
start_wine() {
  export WINEPREFIX="$1/wine" WINEARCH=win64 WINEDEBUG=-all
  unset DISPLAY WAYLAND_DISPLAY
  rm -rf "$WINEPREFIX"
  timeout 300 "$wine_program" wineboot --init >/dev/null 2>&1
}

# Ends every process of this prefix, its server included.
stop_wine() {
  timeout 60 wineserver -k 2>/dev/null
}

# run_windows_tests <test program> <JUnit report>
run_windows_tests() {
  local report
  report=$(timeout 60 "$wine_program" winepath -w "$2") || return 1
  timeout 1200 "$wine_program" "$1" --gtest_output="xml:$report"
}
