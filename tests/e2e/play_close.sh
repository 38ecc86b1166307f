#!/usr/bin/env bash
# The close button while the play command's port runs (in a real X window under Xvfb): the
# window asks "Stop the game?"; n keeps the game and the editor, y ends the port at once
# and the close goes on as in the editor (an unchanged map closes its window). The
# temporary WAD is gone afterwards.
# Usage: play_close.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
wad=/usr/share/games/doom/freedoom2.wad

. "$here/lib/xvfb.sh"

steps=""
step() { steps="$steps $*;"; }

xvfb_require Xvfb xdotool import convert cc zdbsp
xvfb_work

cc -o "$work/wm_delete" "$here/wm_delete.c" -lX11 2>"$work/cc.txt" ||
    fail "cannot build the close request helper: $(cat "$work/cc.txt")"

xvfb_start || fail "Xvfb did not start"

cd "$work"
ln -s "$wad" freedoom2.wad
# The port stand-in says who it is and then plays far longer than the test.
cat >hang-port <<SCRIPT
#!/bin/sh
echo \$\$ > "$work/port.pid"
exec sleep 300
SCRIPT
chmod +x hang-port
printf 'port=%s\nnodebuilder=zdbsp\n' "$work/hang-port" >Plotwerk.inf
export XDG_CACHE_HOME="$work/cache"

# The editor's window once it shows the editor's picture; sets window, X and Y.
find_window() {
    window_wait
    case $? in
    1) fail "no window named Plotwerk appeared" ;;
    2) fail "the program ended before its window appeared" ;;
    esac
    window_drawn || fail "the editor's screen was never drawn"
    step "window $window"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# Whether the question box stands on the screen: its light grey face and the yellow
# "Y confirm, other key cancel" inside (190, 220)-(480, 265).
question_on_screen() {
    snap box 290x45+190+220
    [ -n "$(pixels_of box FFFF55)" ] && [ -n "$(pixels_of box AAAAAA)" ]
}

question_off_screen() {
    ! question_on_screen
}

question_shown() {
    wait_for question_on_screen
}

question_gone() {
    wait_for question_off_screen
}

port_ended() {
    ! kill -0 "$port" 2>/dev/null
}

close_request() {
    step "close $window"
    "$work/wm_delete" "$window" || fail "the close request could not be sent"
}

program_start 120
find_window
# The start's new map is left unchanged; E 12 opens MAP12 in a new period. The window goes
# on the press, so the release may find no window; it is sent to the server by itself.
xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
window_gone || fail "the first period did not end on Esc"
echo "E 12" >&4
find_window
step "p"
xdotool key --window "$window" p
wait_for test -s port.pid || fail "the port did not start"
port=$(cat port.pid)
step "port $port"
# A program that fails to end its port must not leave it behind the test.
trap 'kill "$port" 2>/dev/null; xvfb_cleanup' EXIT

close_request
question_shown || fail "closing the window while the game runs did not ask \"Stop the game?\""
step "n"
xdotool key --window "$window" n
question_gone || fail "the question stayed on the screen after n"
kill -0 "$port" 2>/dev/null || fail "the port ended although n was answered"
xdotool search --name 'Plotwerk$' >/dev/null 2>&1 || fail "the window closed although n was answered"

close_request
question_shown || fail "the second close did not ask again"
step "y"
xdotool key --window "$window" y 2>/dev/null
wait_for port_ended || fail "the port still runs after y"
window_gone || fail "the close did not go on after the game was stopped"
leftover=$(ls cache/plotwerk 2>/dev/null)
[ -z "$leftover" ] || fail "temporary files left in the cache: $leftover"
grep -q "play: .*hang-port stopped by the close button" err || fail "no word on standard error of the stop"
# The close goes on to end the program, as the close button does.
program_closed
echo "PASS: the close button asks before it stops the game, and the close goes on"
