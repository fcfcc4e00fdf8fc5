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
# and saves its file, byte for byte.
#
# Runs in Wine's prefix as set up (WINEPREFIX), its server kept running, and
# leaves the prefix as it found it.
set -euo pipefail
wine=$1
native=$(realpath "$2")
folder=$(realpath "$3")
version=$4
older=0.0.1
root=$(cd "$(dirname "$0")/.." && pwd)
save=$root/tests/sessions/save
install_folder='C:\Program Files\Loomledger\'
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
    fail "$2: the dialogue differs from the native program's"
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

# msiexec, quiet, its log kept, its exit status in
# $msiexec_status.
msiexec() {
  msiexec_status=0
  "$wine" msiexec "$1" "$(win winepath -w "$2")" /qn /l*v "$(win winepath -w "$work/msiexec.log")" \
    >/dev/null 2>&1 || msiexec_status=$?
  return "$msiexec_status"
}

# An install or removal that must succeed. Wine's msiexec has failed the
# first install of a fresh prefix once in a whole CI run, never when tried
# by hand since: the failure and its log are shown, and it is tried once
# more, so a fault of the package (which fails every time) still fails.
msiexec_must() {
  msiexec "$1" "$2" && return
  echo "installer: msiexec $1 $(basename "$2") exited with $msiexec_status; its log:" >&2
  grep -aiE 'return value 3|error|note:' "$work/msiexec.log" | tail -n 20 >&2 || true
  msiexec "$1" "$2"
}

work=$(mktemp -d)
mkdir "$work/native" "$work/on-path" "$work/keeper"
(cd "$work/native" && setsid "$native" <"$save" >output)
# The session picks menu items by number: a renumbered menu fails here.
grep -qF 'File opened; data saved.' "$work/native/output"

# The keeper's Documents, a folder of this test's own while it runs, should
# Wine have linked it to the home folder.
documents=$(unix_path "$(win cmd /c 'echo %USERPROFILE%')\\Documents")
documents_link=""
if [ -L "$documents" ]; then
  documents_link=$(readlink "$documents")
  rm "$documents"
  mkdir "$documents"
fi
path_before=$(path_value)
cleanup() {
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
  rm -rf "$work"
}
trap cleanup EXIT
[ ! -e "$documents/Loomledger" ] || fail "$documents/Loomledger is there already"
[ -z "$(installed_versions)" ] || fail "a Loomledger is installed already"

SOURCE_DATE_EPOCH=0 "$root/tools/windows/msi" "$folder" "$version" "$work/new.msi"
SOURCE_DATE_EPOCH=0 "$root/tools/windows/msi" "$folder" "$older" "$work/old.msi"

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

if msiexec /i "$work/old.msi"; then
  fail "$older installed over $version"
fi
installed_once "$version" "$older refused over $version"

msiexec_must /x "$work/new.msi" || fail "$version was not removed"
[ -z "$(installed_versions)" ] || fail "still installed after removal: $(installed_versions)"
[ ! -e "$(unix_path "$install_folder")" ] || fail "the install folder is left after removal"
[ -z "$(find "$(unix_path 'C:\')" -name 'Loomledger.lnk')" ] || fail "the shortcut is left after removal"
! "$wine" reg query 'HKLM\Software\Loomledger' >/dev/null 2>&1 || fail "its registry key is left after removal"
[ "$(path_entries)" = "$(tr ';' '\n' <<<"$path_before" | grep -v '^$')" ] ||
  fail "the PATH is not as it was after removal: $(path_value)"
cmp -s "$documents/Loomledger/weavery.dat" "$work/saved.dat" || fail "the removal lost weavery.dat"
echo "installer: $older installed, upgraded to $version, $older refused, $version removed"
