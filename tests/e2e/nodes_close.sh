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

xvfb_start 100 || fail "Xvfb did not start"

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

find_window() {
    window_wait 200
    case $? in
    1) fail "no window named Plotwerk appeared" ;;
    2) fail "the program ended before its window appeared" ;;
    esac
    step "window $window"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

program_start 120
find_window
sleep 0.3
# The start's new map is left unchanged; E 12 opens MAP12 in a new period.
xdotool key --window "$window" Escape
window_gone 100 || fail "the first period did not end on Esc"
echo "E 12" >&4
find_window
sleep 0.5
step "F2"
xdotool key --window "$window" F2
sleep 0.5
step "Enter"
xdotool key --window "$window" Return
for _ in $(seq 100); do
    [ -s builder.pid ] && break
    sleep 0.1
done
[ -s builder.pid ] || fail "the node builder did not start"
builder=$(cat builder.pid)
step "builder $builder"
sleep 0.5
kill -0 "$builder" 2>/dev/null || fail "the builder ended by itself"
step "close $window"
"$work/wm_delete" "$window" || fail "the close request could not be sent"
for _ in $(seq 50); do
    kill -0 "$builder" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$builder" 2>/dev/null && fail "the builder still runs after the close request"
window_gone 100 || fail "the window stayed open after the close request"
count=$(od -An -tu4 -j4 -N4 MAP12.WAD | tr -d ' ')
[ "$count" = 6 ] || fail "MAP12.WAD holds $count lumps, not the six of the save"
leftover=$(ls | grep -F '$' || true)
[ -z "$leftover" ] || fail "temporary files left: $leftover"
grep -q "nodes: .* stopped by the close button" err || fail "no word on standard error of the stop"
program_quit 100
echo "PASS: the close button stops the node builder and the save stands"
