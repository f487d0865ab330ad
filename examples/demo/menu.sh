#!/bin/sh
# A shell-script front end on the demo library: trovex shows the main menu
# of DEMO.TXL and the script branches on its exit code, the number of the
# chosen item (0 for Esc, 255 when the screen or library is missing).
#
#   examples/demo/menu.sh          (uses build/popper/trovex, else trovex on PATH)
#   TROVEX=/path/to/trovex TXLTOOL=/path/to/txltool examples/demo/menu.sh
here=$(cd "$(dirname "$0")" && pwd)
lib="$here/DEMO.TXL"
trovex=${TROVEX:-$here/../../build/popper/trovex}
[ -x "$trovex" ] || trovex=trovex

# Waits for one key without echoing it.
pause() {
  old=$(stty -g)
  stty -echo -icanon min 1
  dd bs=1 count=1 >/dev/null 2>&1
  stty "$old"
}

while :; do
  # /E lets Esc leave the menu. The screen stays on the terminal afterwards.
  "$trovex" MAIN "$lib" /E
  choice=$?
  case $choice in
    1)  # Design a screen: the designer when it is installed, else a note.
        if command -v tessora >/dev/null 2>&1; then
          tessora
        else
          "$trovex" ABOUT "$lib"
          pause
        fi ;;
    2)  # Library of screens: what DEMO.TXL holds.
        clear
        txltool=${TXLTOOL:-$here/../../build/tools/txltool/txltool}
        [ -x "$txltool" ] || txltool=$(command -v txltool || true)
        if [ -n "$txltool" ] && [ -x "$txltool" ]; then "$txltool" list "$lib"; else echo "DEMO.TXL: MAIN, HELP, ABOUT"; fi
        printf '\nPress any key to go back to the menu.'
        pause ;;
    3)  "$trovex" HELP "$lib"
        pause ;;
    0|4) clear
        echo "Bye."
        exit 0 ;;
    255) echo "The demo library $lib could not be used." >&2
        exit 1 ;;
    *)  echo "trovex stopped with error $choice." >&2
        exit "$choice" ;;
  esac
done
