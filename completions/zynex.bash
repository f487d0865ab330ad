# Bash completion for the programs of the ZYNEX kit: tessora, pellora,
# trovex, zybox, sqztool, txltool and dbftool. Commands and options complete
# by name; file arguments complete to folders and to the files of their kind
# by extension, in either case: screens .SQZ, libraries .TXL, tables .DBF,
# templates .TQT. Installed once for each program, so that bash-completion
# finds it by the program's name.

# Files ending in one of the extensions given (any case), and folders.
_zynex_files() {
  local cur=${COMP_WORDS[COMP_CWORD]} ext pattern="" folder
  for ext in "$@"; do
    local glob="" i c
    for ((i = 0; i < ${#ext}; i++)); do
      c=${ext:i:1}
      glob+="[${c,,}${c^^}]"
    done
    pattern+="${pattern:+|}*.$glob"
  done
  compopt -o filenames 2>/dev/null
  local IFS=$'\n'
  COMPREPLY+=($(compgen -d -- "$cur"))
  local f
  for f in $(compgen -f -- "$cur"); do
    [ -d "$f" ] && continue
    # shellcheck disable=SC2053
    eval "case \"\$f\" in $pattern) COMPREPLY+=(\"\$f\");; esac"
  done
}

# The words after the command word that are not options.
_zynex_position() {
  local i n=0
  for ((i = $1; i < COMP_CWORD; i++)); do
    [[ ${COMP_WORDS[i]} == -* ]] || n=$((n + 1))
  done
  echo "$n"
}

_zynex_words() {
  local IFS=$' \t\n'
  COMPREPLY+=($(compgen -W "$1" -- "${COMP_WORDS[COMP_CWORD]}"))
}

_zynex_tessora() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  if [ "${COMP_WORDS[1]}" = "--generate" ]; then
    case $prev in
      --coordinates) _zynex_words "basic dbase pascal"; return ;;
    esac
    case $(_zynex_position 2) in
      0) _zynex_files TQT ;;
      1) _zynex_files SQZ ;;
      *) _zynex_words "--coordinates" ;;
    esac
    return
  fi
  if [[ $cur == [-/]* ]]; then
    _zynex_words "-I -M -N -O -V --generate --help --version /I /M /N /O /V"
  else
    _zynex_files SQZ
  fi
}

_zynex_pellora() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == [-/]* ]]; then
    _zynex_words "/P /E /Z /C /S /N --help --version"
  else
    _zynex_files TXL
  fi
}

_zynex_trovex() {
  COMPREPLY=()
  local cur=${COMP_WORDS[COMP_CWORD]}
  if [[ $cur == [-/]* ]]; then
    _zynex_words "/M /E /N /S --help --version"
    return
  fi
  case $(_zynex_position 1) in
    0) _zynex_files SQZ ;;
    1) _zynex_files TXL ;;
  esac
}

_zynex_zybox() {
  COMPREPLY=()
  local prev=${COMP_WORDS[COMP_CWORD - 1]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    _zynex_words "msg yesno menu pick get --help --version"
    return
  fi
  case ${COMP_WORDS[1]} in
    menu) _zynex_words "--initial --help" ;;
    pick) _zynex_words "--tag --help" ;;
    get)
      case $prev in
        --type) _zynex_words "string static char boolean byte shortint integer word longint real date time" ;;
        --width | --decimals | --picture | --range | --value) ;;
        *) _zynex_words "--type --width --decimals --picture --range --required --value --iso --help" ;;
      esac
      ;;
    msg | yesno) _zynex_words "--help" ;;
  esac
}

_zynex_sqztool() {
  COMPREPLY=()
  local prev=${COMP_WORDS[COMP_CWORD - 1]} cur=${COMP_WORDS[COMP_CWORD]}
  if [ "$COMP_CWORD" -eq 1 ]; then
    _zynex_words "dump build ansi text import html png --help --version"
    return
  fi
  case $prev in
    --scale | --menu | --bar) return ;;
    --font) _zynex_files PSF PSFU GZ; return ;;
    -o) _zynex_files SQZ; return ;;
  esac
  local n
  n=$(_zynex_position 2)
  case ${COMP_WORDS[1]} in
    dump | ansi | text | html) _zynex_files SQZ ;;
    build) if [ "$n" -eq 0 ]; then _zynex_files JSON; else _zynex_files SQZ; fi ;;
    import)
      if [[ $cur == -* ]]; then _zynex_words "--menu --bar -o"; else _zynex_files TXT ANS ASC; fi
      ;;
    png)
      if [[ $cur == -* ]]; then
        _zynex_words "--scale --font"
      elif [ "$n" -eq 0 ]; then
        _zynex_files SQZ TXL
      elif [[ ${COMP_WORDS[COMP_CWORD - n]} == *.[Tt][Xx][Ll] && $n -eq 1 ]]; then
        :  # the screen's name in the library
      else
        _zynex_files PNG
      fi
      ;;
  esac
}

_zynex_txltool() {
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    _zynex_words "new add list extract remove rename check salvage --help --version"
    return
  fi
  local cur=${COMP_WORDS[COMP_CWORD]} n
  n=$(_zynex_position 2)
  case ${COMP_WORDS[1]} in
    new) if [[ $cur == -* ]]; then _zynex_words "--force"; else _zynex_files TXL; fi ;;
    add) if [ "$n" -eq 0 ]; then _zynex_files TXL; else _zynex_files SQZ; fi ;;
    list | check | remove | rename) [ "$n" -eq 0 ] && _zynex_files TXL ;;
    extract) if [ "$n" -eq 0 ]; then _zynex_files TXL; elif [ "$n" -eq 2 ]; then _zynex_files SQZ; fi ;;
    salvage) _zynex_files TXL ;;
  esac
}

_zynex_dbftool() {
  COMPREPLY=()
  if [ "$COMP_CWORD" -eq 1 ]; then
    _zynex_words "struct list create append replace delete recall pack appendfrom import search memo browse modify --help --version"
    return
  fi
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]} n
  n=$(_zynex_position 2)
  case $prev in
    --codepage) _zynex_words "437 737 850 852 857 860 861 863 865 866 874 1250 1251 1252 1253 1254 1255 1256 1257 10000 10006 10007 10029"; return ;;
  esac
  case ${COMP_WORDS[1]} in
    list) if [[ $cur == -* ]]; then _zynex_words "--csv --iso --json"; else _zynex_files DBF; fi ;;
    create) if [[ $cur == -* ]]; then _zynex_words "--force --codepage"; elif [ "$n" -eq 0 ]; then _zynex_files DBF; fi ;;
    import)
      if [[ $cur == -* ]]; then
        _zynex_words "--ignore-extra --create -"
      elif [[ $cur != *:* ]]; then
        local last=0 i
        for ((i = 2; i < COMP_CWORD; i++)); do [[ ${COMP_WORDS[i]} == *.[Dd][Bb][Ff] ]] && last=1; done
        if [ "$last" -eq 1 ]; then _zynex_files CSV TXT; else _zynex_files DBF; fi
      fi
      ;;
    appendfrom) _zynex_files DBF ;;
    struct | append | replace | delete | recall | pack | search | memo | browse | modify)
      [ "$n" -eq 0 ] && _zynex_files DBF
      ;;
  esac
}

complete -F _zynex_tessora tessora
complete -F _zynex_pellora pellora
complete -F _zynex_trovex trovex
complete -F _zynex_zybox zybox
complete -F _zynex_sqztool sqztool
complete -F _zynex_txltool txltool
complete -F _zynex_dbftool dbftool
