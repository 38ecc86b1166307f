#!/usr/bin/env bash
# The window's close button in a real X window (under Xvfb, asked the way a window manager
# asks: WM_DELETE_WINDOW): with unsaved changes the editor asks "Quit without save?" first,
# "n" keeps it open, "y" ends the program; on an unchanged map the program ends at once.
# Either way it ends by itself (exit code 0), not at the console. Each case runs in a
# program of its own, in its first editing period.
# Usage: close_button.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
wad=/usr/share/games/doom/freedoom2.wad

. "$here/lib/xvfb.sh"

steps=""
step() { steps="$steps $*;"; }

xvfb_require Xvfb xdotool import convert cc
xvfb_work

cc -o "$work/wm_delete" "$here/wm_delete.c" -lX11 2>"$work/cc.txt" ||
    fail "cannot build the close request helper: $(cat "$work/cc.txt")"

xvfb_start || fail "Xvfb did not start"

cd "$work"
ln -s "$wad" freedoom2.wad

# The editor's window once it shows the editor's picture; sets window, X, Y, WIDTH and
# HEIGHT.
find_window() {
    window_wait
    case $? in
    1) fail "no window named Plotwerk appeared" ;;
    2) fail "the program ended before its window appeared" ;;
    esac
    window_drawn || fail "the window never showed the editor"
    step "window $window"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    [ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
}

# Whether the question box stands on the screen: its light grey face and the yellow
# "Y confirm, other key cancel" inside (190, 220)-(480, 265).
question_on_screen() {
    snap box 290x45+190+220
    [ -n "$(pixels_of box FFFF55)" ] && [ -n "$(pixels_of box AAAAAA)" ]
}

question_shown() {
    wait_for question_on_screen
}

question_off_screen() {
    ! question_on_screen
}

question_gone() {
    wait_for question_off_screen
}

close_request() {
    step "close $window"
    "$work/wm_delete" "$window" || fail "the close request could not be sent"
}

# A new map with a thing inserted has changed. The thing goes well away from where the
# question box will stand. X hands the program the move, the key and the close request in
# the order they were made, and the editor takes them in that order.
program_start 120
find_window
xdotool mousemove --window "$window" 100 400
xdotool key --window "$window" Insert
close_request
question_shown || fail "closing a changed map did not ask \"Quit without save?\""
xdotool key --window "$window" n
question_gone || fail "the question stayed on the screen after n"
xdotool search --name 'Plotwerk$' >/dev/null 2>&1 || fail "the window closed although n was answered"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended although n was answered"
close_request
question_shown || fail "the second close did not ask again"
# The window may be gone before the key's release is sent.
xdotool key --window "$window" y 2>/dev/null
window_gone || fail "the window stayed open after y"
program_closed

# The new map as it starts has not changed: closing asks nothing.
program_start 120
find_window
close_request
window_gone || fail "closing an unchanged map did not close the window"
program_closed
echo "PASS: the close button asks on a changed map and ends the program, at once on an unchanged one"
