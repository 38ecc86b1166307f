#!/usr/bin/env bash
# The close button while the node builder runs (in a real X window under Xvfb): F2 on
# MAP12 with a builder that never ends; the close request kills the builder at once, the
# save stands as written (six lumps, no temporary left) and the window closes as after a
# save.
# Usage: nodes_close.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
wad=/usr/share/games/doom/freedoom2.wad

. "$here/lib/xvfb.sh"

steps=""
step() { steps="$steps $*;"; }

xvfb_require Xvfb xdotool cc
xvfb_work

cc -o "$work/wm_delete" "$here/wm_delete.c" -lX11 2>"$work/cc.txt" ||
    fail "cannot build the close request helper: $(cat "$work/cc.txt")"

xvfb_start || fail "Xvfb did not start"

cd "$work"
ln -s "$wad" freedoom2.wad
# The builder stand-in says who it is and then waits far longer than the test.
cat >hang-zdbsp <<SCRIPT
#!/bin/sh
echo \$\$ > "$work/builder.pid"
exec sleep 300
SCRIPT
chmod +x hang-zdbsp
printf 'nodebuilder=%s\nnodetime=200\n' "$work/hang-zdbsp" >Plotwerk.inf
export XDG_CACHE_HOME="$work/cache"

# The editor's window once it shows the editor's picture.
find_window() {
    window_wait
    case $? in
    1) fail "no window named Plotwerk appeared" ;;
    2) fail "the program ended before its window appeared" ;;
    esac
    window_drawn || fail "the window never showed the editor"
    step "window $window"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

builder_ended() {
    ! kill -0 "$builder" 2>/dev/null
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
# The save dialog takes the keys in the order they were typed: no wait between them.
step "F2"
xdotool key --window "$window" F2
step "Enter"
xdotool key --window "$window" Return
wait_for test -s builder.pid || fail "the node builder did not start"
builder=$(cat builder.pid)
step "builder $builder"
builder_ended && fail "the builder ended by itself"
step "close $window"
"$work/wm_delete" "$window" || fail "the close request could not be sent"
wait_for builder_ended || fail "the builder still runs after the close request"
window_gone || fail "the window stayed open after the close request"
count=$(od -An -tu4 -j4 -N4 MAP12.WAD | tr -d ' ')
[ "$count" = 6 ] || fail "MAP12.WAD holds $count lumps, not the six of the save"
leftover=$(ls | grep -F '$' || true)
[ -z "$leftover" ] || fail "temporary files left: $leftover"
grep -q "nodes: .* stopped by the close button" err || fail "no word on standard error of the stop"
# The close goes on to end the program, as the close button does.
program_closed
echo "PASS: the close button stops the node builder and the save stands"
