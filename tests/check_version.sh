#!/bin/sh
# Usage: check_version.sh VERSION CHANGELOG
# Fails unless the newest changelog entry is for VERSION.
newest=$(sed -n '1s/^[^ ]* (\([^)]*\)).*/\1/p' "$2")
if [ "$newest" != "$1" ]; then
  echo "the project is version $1 but $2 begins with version '$newest'" >&2
  exit 1
fi
