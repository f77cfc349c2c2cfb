#!/bin/sh
# Runs a window test on a private X server. Without xvfb-run the test runs
# as it is and skips itself when it finds no display.
if command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
fi
exec "$@"
