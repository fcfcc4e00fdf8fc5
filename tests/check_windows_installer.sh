#!/usr/bin/env bash
# Usage: check_windows_installer.sh WINE NATIVE_PROGRAM FOLDER VERSION
# The Windows installer under Wine, built by tools/windows/msi from FOLDER
# (the Windows build's loomledger.exe, README.txt and MANUAL.txt) as VERSION
# and as an older version. The older one installs and puts `loomledger` on
# the PATH of a new cmd, and its Start-menu shortcut saves the keeper's
# prices in Documents\Loomledger; VERSION replaces it in place, and its
# shortcut does the same; the older one is then refused; removing VERSION
# takes every file, the shortcut and the PATH entry, and leaves the keeper's
# weavery.dat. Each run of the program holds the native program's session
# and saves its file, byte for byte. The shortcut and the installed-programs
# entry show the program's icon, and the shortcut names its window.
#
# Runs in Wine's prefix as set up (WINEPREFIX), its server kept running, and
# leaves the prefix as it found it: nothing in it changes before the trap
# that puts it back is set, and a failure shows what it found (msiexec's
# log, the folders, the PATH) before that.
set -euo pipefail
wine=$1
native=$(realpath "$2")
folder=$(realpath "$3")
version=$4
older=0.0.1
root=$(cd "$(dirname "$0")/.." && pwd)
save=$root/tests/sessions/save
install_folder='C:\Program Files\Loomledger\'
icon=$root/src/windows/loomledger.ico
environment='HKLM\System\CurrentControlSet\Control\Session Manager\Environment'
uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'

fail() {
  echo "installer: $*" >&2
  exit 1
}

# Wine's programs end their lines with CR LF.
win() { "$wine" "$@" | tr -d '\r'; }
unix_path() { win winepath -u "$1"; }

path_value() { win reg query "$environment" /v PATH | sed -n 's/^ *PATH *REG_[A-Z_]*SZ *//p'; }
# The system PATH's entries, one a line. Wine's installer leaves an empty
# entry where it removed one (which Wine's cmd then stops its search at, so
# the PATH is searched only before an upgrade below).
path_entries() { path_value | tr ';' '\n' | grep -v '^$' || true; }

# The versions of the installed Loomledgers, one a line.
installed_versions() {
  win reg query "$uninstall" /s | awk '
    /^HKEY/ { name = ""; shown = "" }
    /^ *DisplayName / { name = $3 }
    /^ *DisplayVersion / { shown = $3 }
    name == "Loomledger" && shown != "" { print shown; name = "" }'
}

# VERSION is installed once, its folder on the PATH once.
installed_once() {
  local versions
  versions=$(installed_versions)
  [ "$versions" = "$1" ] || fail "$2: installed: $(tr "\n" " " <<<"$versions")not $1 once"
  [ "$(path_entries | grep -cxF "$install_folder")" = 1 ] ||
    fail "$2: the install folder is not on the PATH once: $(path_value)"
}

# The output and weavery.dat in FOLDER are the native program's.
same_session() {
  tr -d '\r' <"$1/output" | cmp -s - "$work/native/output" ||
    fail "$2: the dialogue differs from the native program's:" \
      "$(tr -d '\r' <"$1/output" | diff "$work/native/output" - | head -n 20)"
  cmp -s "$1/weavery.dat" "$work/native/weavery.dat" ||
    fail "$2: its weavery.dat is not the native program's"
}

# The Start-menu shortcut, read back from the package's Shortcut table
# (target, arguments and working folder, folders resolved) and found so in
# the link; then run as the Start menu runs it, with the session typed in.
run_shortcut() {
  local link fields target arguments directory
  link=$(find "$(unix_path 'C:\')" -path '*/Start Menu/Programs/Loomledger.lnk')
  [ "$(grep -c . <<<"$link")" = 1 ] || fail "not one Start-menu shortcut: $link"
  mapfile -t fields < <(msiinfo export "$1" Shortcut | tr -d '\r' |
    awk -F '\t' '$1 == "Loomledger" { print $5; print $6; print $12 }')
  target=${fields[0]//\[System64Folder\]/'C:\windows\system32\'}
  target=${target//\[INSTALLDIR\]/$install_folder}
  arguments=${fields[1]//\[INSTALLDIR\]/$install_folder}
  # The console's window is named for the program before anything else runs.
  [[ $arguments == '/d /s /c "title Loomledger & '* ]] || fail "the shortcut does not name its window"
  case ${fields[2]} in
    System64Folder) directory='C:\windows\system32\' ;;
    INSTALLDIR) directory=$install_folder ;;
    *) fail "the shortcut works in ${fields[2]}" ;;
  esac
  [ -z "$arguments" ] || strings -el "$link" | grep -qxF -- "$arguments" ||
    fail "the link's arguments are not $arguments"
  strings -el "$link" | grep -qxF -- "$directory" || fail "the link does not work in $directory"
  printf '@cd /d "%s"\r\n@"%s" %s\r\n' "$directory" "$target" "$arguments" >"$work/shortcut.bat"
  (cd "$work" && win cmd /c shortcut.bat) <"$save" >"$work/keeper/output"
  cp "$documents/Loomledger/weavery.dat" "$work/keeper/" ||
    fail "the shortcut saved no weavery.dat in Documents\\Loomledger"
  same_session "$work/keeper" "$2's shortcut"
  [ ! -e "$(unix_path "$install_folder")/weavery.dat" ] ||
    fail "the shortcut saved weavery.dat in the install folder"
}

# The package's icon, in its Icon table, is the program's, and the shortcut
# and the installed-programs entry both show it.
package_icon() {
  local named shown
  named=$(msiinfo export "$1" Shortcut | tr -d '\r' | awk -F '\t' '$1 == "Loomledger" { print $9 }')
  shown=$(msiinfo export "$1" Property | tr -d '\r' | sed -n 's/^ARPPRODUCTICON\t//p')
  [ -n "$named" ] || fail "the shortcut shows no icon of its own"
  [ "$shown" = "$named" ] || fail "the installed-programs entry shows '$shown', not the shortcut's $named"
  msiinfo extract "$1" "Icon.$named" 2>/dev/null | cmp -s - "$icon" ||
    fail "the package's $named is not the program's icon"
}

# The installed shortcut and the installed-programs entry show the package's
# icon, which Windows Installer copied to where it keeps installed products'
# icons.
installed_icons() {
  local link shown listed
  link=$(find "$(unix_path 'C:\')" -path '*/Start Menu/Programs/Loomledger.lnk')
  shown=$(strings -el "$link" | grep -o '[A-Z]:\\.*\.ico$' || true)
  [ -n "$shown" ] && cmp -s "$(unix_path "$shown")" "$icon" ||
    fail "the installed shortcut's icon ($shown) is not the program's"
  listed=$(win reg query 'HKLM\Software\Classes\Installer\Products' /s | awk '
    /^HKEY/ { icon = ""; name = "" }
    /^ *ProductIcon / { icon = $0; sub(/^ *ProductIcon +REG_[A-Z_]*SZ +/, "", icon) }
    /^ *ProductName / { name = $3 }
    name == "Loomledger" && icon != "" { print icon; name = "" }')
  [ -n "$listed" ] && cmp -s "$(unix_path "$listed")" "$icon" ||
    fail "the installed-programs entry's icon ($listed) is not the program's"
  installed_icon=$(unix_path "$shown")
}

# msiexec, quiet, each run's log kept in a file of its own (the newest in
# $msiexec_log), its exit status in $msiexec_status.
msiexec_runs=0
msiexec() {
  msiexec_runs=$((msiexec_runs + 1))
  msiexec_log=$work/msiexec-$msiexec_runs.log
  msiexec_status=0
  "$wine" msiexec "$1" "$(win winepath -w "$2")" /qn /l*v "$(win winepath -w "$msiexec_log")" \
    >/dev/null 2>&1 || msiexec_status=$?
  return "$msiexec_status"
}

# The lines of msiexec's newest log that say what went wrong, else its end.
show_msiexec_log() {
  local wrong
  [ -n "${msiexec_log:-}" ] || return 0
  echo "-- msiexec's log, $(basename "$msiexec_log"):"
  wrong=$(grep -aiE 'return value 3|error|note:' "$msiexec_log" | tail -n 20 || true)
  if [ -n "$wrong" ]; then
    echo "$wrong"
  else
    tail -n 10 "$msiexec_log"
  fi
}

# An install or removal that must succeed. Wine's msiexec has failed the
# first install of a fresh prefix once in a whole CI run, never when tried
# by hand since: the failure and its log are shown, and it is tried once
# more, so a fault of the package (which fails every time) still fails.
msiexec_must() {
  msiexec "$1" "$2" && return
  echo "installer: msiexec $1 $(basename "$2") exited with $msiexec_status" >&2
  show_msiexec_log >&2
  msiexec "$1" "$2"
}

# What a failed run found, shown before the prefix is put back.
show_evidence() {
  show_msiexec_log
  echo "-- installed: $(installed_versions | tr '\n' ' ')"
  echo "-- the system PATH: $(path_value)"
  echo "-- $install_folder:"
  ls -l "$(unix_path "$install_folder")" 2>&1 || true
  echo "-- Documents\\Loomledger:"
  ls -l "$documents/Loomledger" 2>&1 || true
  echo "-- the Start menu's shortcuts:"
  find "$(unix_path 'C:\')" -path '*/Start Menu/*' -name 'Loomledger*' 2>&1 || true
}

# Puts the prefix back as it was, once it has been changed; a failure's
# evidence is shown first.
prefix_changed=""
cleanup() {
  local status=$?
  if [ -n "$prefix_changed" ]; then
    [ "$status" = 0 ] || show_evidence >&2
    # Whichever a failed run left installed.
    for package in "$work/new.msi" "$work/old.msi"; do
      [ ! -e "$package" ] || msiexec /x "$package" || true
    done
    # What a failed run left there.
    rm -rf "$(unix_path "$install_folder")"
    "$wine" reg add "$environment" /v PATH /t REG_EXPAND_SZ /d "$path_before" /f >/dev/null 2>&1
    rm -rf "$documents/Loomledger"
    if [ -n "$documents_link" ]; then
      rmdir "$documents" && ln -s "$documents_link" "$documents"
    fi
  fi
  rm -rf "$work"
}

work=$(mktemp -d)
trap cleanup EXIT
mkdir "$work/native" "$work/on-path" "$work/keeper"
(cd "$work/native" && setsid "$native" <"$save" >output)
# The session picks menu items by number: a renumbered menu fails here.
grep -qF 'File opened; data saved.' "$work/native/output"

# Nothing the test would overwrite or remove is there: a keeper's
# Documents\Loomledger (where Wine links Documents to the home folder, the
# test puts a folder of its own in its place) and an installed Loomledger.
documents=$(unix_path "$(win cmd /c 'echo %USERPROFILE%')\\Documents")
[ -L "$documents" ] || [ ! -e "$documents/Loomledger" ] || fail "$documents/Loomledger is there already"
[ -z "$(installed_versions)" ] || fail "a Loomledger is installed already"
path_before=$(path_value)

SOURCE_DATE_EPOCH=0 "$root/tools/windows/msi" "$folder" "$version" "$work/new.msi"
SOURCE_DATE_EPOCH=0 "$root/tools/windows/msi" "$folder" "$older" "$work/old.msi"
package_icon "$work/new.msi"

# From here on, the prefix changes. The keeper's Documents is a folder of
# this test's own while it runs, should Wine have linked it to the home
# folder.
documents_link=""
prefix_changed=yes
if [ -L "$documents" ]; then
  documents_link=$(readlink "$documents")
  rm "$documents"
  mkdir "$documents"
fi

msiexec_must /i "$work/old.msi" || fail "$older did not install"
installed_once "$older" "$older installed"
(cd "$work/on-path" && win cmd /c loomledger <"$save" >output)
same_session "$work/on-path" "loomledger on the PATH of a new cmd"
run_shortcut "$work/old.msi" "$older"
cp "$documents/Loomledger/weavery.dat" "$work/saved.dat"

msiexec_must /i "$work/new.msi" || fail "$version did not install over $older"
installed_once "$version" "$older upgraded to $version"
cmp -s "$documents/Loomledger/weavery.dat" "$work/saved.dat" || fail "the upgrade lost weavery.dat"
run_shortcut "$work/new.msi" "$version"
installed_icons "$work/new.msi"

if msiexec /i "$work/old.msi"; then
  fail "$older installed over $version"
fi
installed_once "$version" "$older refused over $version"

msiexec_must /x "$work/new.msi" || fail "$version was not removed"
[ -z "$(installed_versions)" ] || fail "still installed after removal: $(installed_versions)"
[ ! -e "$(unix_path "$install_folder")" ] || fail "the install folder is left after removal"
[ -z "$(find "$(unix_path 'C:\')" -name 'Loomledger.lnk')" ] || fail "the shortcut is left after removal"
[ ! -e "$installed_icon" ] || fail "the shortcut's icon is left after removal"
! "$wine" reg query 'HKLM\Software\Loomledger' >/dev/null 2>&1 || fail "its registry key is left after removal"
[ "$(path_entries)" = "$(tr ';' '\n' <<<"$path_before" | grep -v '^$')" ] ||
  fail "the PATH is not as it was after removal: $(path_value)"
cmp -s "$documents/Loomledger/weavery.dat" "$work/saved.dat" || fail "the removal lost weavery.dat"
echo "installer: $older installed, upgraded to $version, $older refused, $version removed"
