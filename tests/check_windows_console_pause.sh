#!/bin/sh
# Usage: check_windows_console_pause.sh WINE PROGRAM.exe DIALOGUE_H
# The Windows program's key pause on a real console: Wine draws the console
# on a pseudo-terminal that tmux keeps, and the test reads the screen as the
# keeper would see it. The pause must wait, take a letter unechoed and a
# cursor key whole, and Ctrl-C at the pause must end the program.
set -u
wine=$1
program=$2
# The invalid-number message, from the copy the C++ tests share.
invalid=$(sed -n 's/.*kInvalid = "\\n\(.*\)\\n";$/\1/p' "$3")
runs=0
server=""
directory=$(mktemp -d)
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$directory"' EXIT

fail() {
  echo "$1" >&2
  echo "--- the screen:" >&2
  screen >&2
  exit 1
}

# What the pane shows, with what scrolled off above it.
screen() { tmux -L "$server" capture-pane -p -S - -t pause; }

# Waits up to a minute for TEXT on the screen.
wait_for() {
  for _ in $(seq 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "\"$1\" did not appear"
}

# Each run has a tmux server of its own.
start() {
  [ -n "$server" ] && tmux -L "$server" kill-server 2>/dev/null
  runs=$((runs + 1))
  server="loomledger-test-$$-$runs"
  tmux -L "$server" new-session -d -s pause -x 100 -y 100 -c "$directory" \
    "'$wine' '$program'; echo EXITED \$?; sleep 600"
  wait_for "8) Quit the Loomledger"
}

keys() { tmux -L "$server" send-keys -t pause "$@"; }

[ -n "$invalid" ] || fail "no invalid-number message in $3"

start
keys 5 Enter
wait_for "Press any key to continue"
sleep 1
screen | grep -qF "Aqua Cloth" && fail "the first pause did not wait"
keys z
wait_for "Sailcloth"
sleep 1
[ "$(screen | grep -c "Press any key to continue")" = 2 ] || fail "the second page is not shown whole"
[ "$(screen | grep -c "8) Quit the Loomledger")" = 1 ] || fail "the second pause did not wait"
keys Up
sleep 1
keys 8 Enter
wait_for "EXITED"
screen | grep -q z && fail "the key was echoed"
screen | grep -qF -- "$invalid" && fail "part of the cursor key reached the menu"
screen | grep -qF "EXITED 0" || fail "the program did not end cleanly"

[ -n "$invalid" ] || fail "no invalid-number message in $3"

start
keys 5 Enter
wait_for "Press any key to continue"
sleep 1
keys C-c
# Taken as a key, Ctrl-C would show the second page; it ends the program.
wait_for "EXITED"
screen | grep -qF "Sailcloth" && fail "Ctrl-C at the pause was taken as a key"
exit 0
