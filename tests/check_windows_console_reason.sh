#!/bin/sh
# Usage: check_windows_console_reason.sh WINE PROGRAM.exe
# On a French Windows the reason a save failed is French. A console shows
# bytes in its own code page (850 here, as in Western Europe), not in the
# system's ANSI one, so the console must show "Accès refusé" as written,
# not "AccÞs refusÚ". Skipped (77) where no French UTF-8 locale exists.
set -u
wine=$1
program=$2
locale -a 2>/dev/null | grep -qix 'fr_FR.utf-*8' || exit 77
server="loomledger-reason-$$"
directory=$(mktemp -d)
trap 'tmux -L "$server" kill-server 2>/dev/null; rm -rf "$directory"' EXIT

screen() { tmux -u -L "$server" capture-pane -p -S - -t reason; }
wait_for() {
  for _ in $(seq 600); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "\"$1\" did not appear; the screen:" >&2
  screen >&2
  exit 1
}

# A read-only price file, which the save must refuse.
printf 'old' >"$directory/weavery.dat"
chmod 444 "$directory/weavery.dat"
# Wine's cmd runs the program from the current folder.
cp "$program" "$directory/"
LANG=fr_FR.UTF-8 LC_ALL=fr_FR.UTF-8 tmux -u -L "$server" new-session -d -s reason -x 100 -y 50 \
  -c "$directory" "'$wine' cmd /c 'chcp 850 & $(basename "$program")'; sleep 600"
wait_for "8) Quit the Loomledger"
tmux -u -L "$server" send-keys -t reason 6 Enter
wait_for "File not saved"
screen | grep -qF "File not saved: Accès refusé." && exit 0
echo "the reason is not shown as written; the screen:" >&2
screen >&2
exit 1
