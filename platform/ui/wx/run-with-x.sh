#!/bin/sh
# Runs a window test on a private X server under a window manager, as people
# have one: openbox, or the one KV_WINDOW_MANAGER names ("none" for a bare
# server). Without xvfb-run the test runs as it is and skips itself when it
# finds no display. KV_TEST_PRELOAD is preloaded into the test alone, not
# into the server or the window manager.
run_test() {
  if [ -n "$KV_TEST_PRELOAD" ]; then LD_PRELOAD="$KV_TEST_PRELOAD" "$@"; else "$@"; fi
}
if [ "$1" = "--on-display" ]; then
  shift
  wm="${KV_WINDOW_MANAGER:-openbox}"
  wmpid=
  if [ "$wm" != none ]; then
    if ! command -v "$wm" >/dev/null 2>&1; then
      echo "run-with-x.sh: the window manager $wm is not installed" >&2
      exit 1
    fi
    # openbox runs its --startup command once it manages the screen (its
    # check window comes earlier, and a window mapped between the two is
    # managed without the focus); another manager is taken as ready once it
    # has set its check window on the root.
    ready=$(mktemp -d)
    if [ "$wm" = openbox ]; then
      openbox --startup "touch $ready/up" >/dev/null 2>&1 &
    else
      "$wm" >/dev/null 2>&1 &
    fi
    wmpid=$!
    tries=0
    until if [ "$wm" = openbox ]; then [ -e "$ready/up" ]; else
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; fi; do
      tries=$((tries + 1))
      if [ $tries -gt 300 ] || ! kill -0 $wmpid 2>/dev/null; then
        echo "run-with-x.sh: $wm did not start within 30 s" >&2
        rm -rf "$ready"
        exit 1
      fi
      sleep 0.1
    done
    rm -rf "$ready"
    # A test may stop the manager for a moment, as a busy machine makes it late.
    export KV_WINDOW_MANAGER_PID=$wmpid
  fi
  run_test "$@"
  rc=$?
  [ -n "$wmpid" ] && kill $wmpid 2>/dev/null
  exit $rc
fi
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" sh "$0" --on-display "$@"
fi
run_test "$@"
