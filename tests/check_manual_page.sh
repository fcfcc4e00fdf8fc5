#!/bin/sh
# Renders the manual page with every groff warning on, as Linux shows it and
# as the Windows zip's text (-rW1); any output is a failure.
for windows in 0 1; do
  warnings=$("$1" -man -ww -z -rW$windows "$2" 2>&1) || { echo "$warnings"; exit 1; }
  [ -z "$warnings" ] || { echo "W$windows: $warnings"; exit 1; }
done
