#!/usr/bin/env bash
# Installs the kit from BUILD into a temporary prefix, sources the installed
# bash completion and checks that every program has one (complete -p), and
# that commands, options and files of the right kind complete.
# Usage: completion_test.sh BUILD
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
dir=$work/prefix/share/bash-completion/completions
programs="tessora pellora trovex zybox sqztool txltool dbftool"
for p in $programs; do
  [ -f "$dir/$p" ] || { echo "not installed: $dir/$p" >&2; exit 1; }
done
# shellcheck disable=SC1091
source "$dir/dbftool"
for p in $programs; do
  complete -p "$p" | grep -q -- "-F _zynex_$p $p" || { echo "no completion for $p" >&2; exit 1; }
done

mkdir "$work/files" "$work/files/sub"
cd "$work/files"
touch PEOPLE.DBF notes.dbf MAIN.SQZ menu.sqz DEMO.TXL CPPAPP.TQT data.csv readme.txt
# The completions of a command line whose last word is the one completed.
completes() {
  local line=$1
  read -r -a COMP_WORDS <<< "$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  "_zynex_${COMP_WORDS[0]}" 2>/dev/null
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
  local got
  got=$(completes "$1")
  [ "$got" = "$2" ] || { echo "'$1': got '$got', expected '$2'" >&2; exit 1; }
}
expect "dbftool li" "list"
expect "dbftool list --" "--csv --iso --json"
expect "dbftool list " "PEOPLE.DBF notes.dbf sub"
expect "dbftool import --" "--create --ignore-extra"
expect "dbftool import PEOPLE.DBF " "data.csv readme.txt sub"
expect "sqztool p" "png"
expect "sqztool png " "DEMO.TXL MAIN.SQZ menu.sqz sub"
expect "txltool add DEMO.TXL " "MAIN.SQZ menu.sqz sub"
expect "trovex MAIN.SQZ " "DEMO.TXL sub"
expect "tessora --generate " "CPPAPP.TQT sub"
expect "tessora --generate CPPAPP.TQT --coordinates " "basic dbase pascal"
expect "tessora " "MAIN.SQZ menu.sqz sub"
expect "pellora " "DEMO.TXL sub"
expect "zybox get --type d" "date"
expect "zybox y" "yesno"
echo "completions for $programs"
