#!/bin/sh
# Renders the manual page with every groff warning on; any output is a failure.
warnings=$("$1" -man -ww -z "$2" 2>&1) || { echo "$warnings"; exit 1; }
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
