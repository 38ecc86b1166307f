#!/usr/bin/env bash
# The editor's mouse on a desktop, in a real X window under Xvfb on freedoom2.wad's MAP01:
# the view does not move while the pointer rests outside the window or on the black bars
# of a wide window, and scrolls at the picture's edge; a pointer that leaves the window
# straight from the middle keeps its place; wheel notches zoom exactly as "=" and "-"; a
# middle drag keeps the map point under the pointer, so the coordinate readout after the
# drag shows the point it showed before; the rubber band is on the screen while the left
# button is held and the screen after it is the one it found; F11 fills the screen and
# gives the window back. Every step waits for the editor to have taken its input
# (editor_sync), never for a time.
# Usage: desktop_mouse.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
wad=/usr/share/games/doom/freedoom2.wad
steps=""

. "$(dirname "$(realpath "$0")")/lib/xvfb.sh"

xvfb_require Xvfb xdotool import convert compare cc
xvfb_work
xvfb_start || fail "Xvfb did not start"
# Xvfb has no window manager to grant full screen: a small stand-in does that part.
cc -o "$work/wm_fullscreen" "$(dirname "$(realpath "$0")")/wm_fullscreen.c" -lX11 2>"$work/cc.txt" ||
    fail "the full-screen helper does not build: $(head -n 3 "$work/cc.txt")"

cd "$work"
ln -s "$wad" freedoom2.wad
program_start 280

step() {
    steps="$steps $*;"
}

# The window of the editing period, focused and showing the editor's picture, its place
# in $X $Y $WIDTH $HEIGHT.
find_window() {
    window_wait
    case $? in
    1) fail "no window named Plotwerk appeared" ;;
    2) fail "the program ended before its window appeared" ;;
    esac
    window_drawn || fail "the window never showed the editor"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

# The pointer to window position (X, Y), once the editor has taken the move.
pointer_to() {
    xdotool mousemove --window "$window" "$1" "$2"
    editor_sync
}

# Whether the window has the given size now.
window_is() {
    geometry
    [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -eq "$2" ]
}

# The full screen shows the picture: not every pixel is black.
full_screen_lit() {
    snap full
    [ "$(pixels_of full 000000)" != "$((WIDTH * HEIGHT))" ]
}

# The first period shows a new, empty map; leave it and edit MAP01.
find_window
xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
window_gone || fail "the window stayed open after Esc"
echo "E 1" >&4
find_window
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
sync_learn

# Wheel notches against the keys, with the pointer at rest over the map.
step "wheel"
pointer_to 300 250
snap start "$ABOVE_STATUS"
xdotool click 4
editor_sync
snap wheel_up "$ABOVE_STATUS"
same wheel_up start && fail "a wheel notch up changed nothing"
xdotool key --window "$window" minus
editor_sync
snap back "$ABOVE_STATUS"
same back start || fail "\"-\" after a notch up did not give the view back"
xdotool key --window "$window" equal
editor_sync
snap key_up "$ABOVE_STATUS"
same key_up wheel_up || fail "a notch up does not show what \"=\" shows"
xdotool key --window "$window" minus
xdotool click 5
editor_sync
snap wheel_down "$ABOVE_STATUS"
same wheel_down start && fail "a wheel notch down changed nothing"
xdotool key --window "$window" equal
xdotool key --window "$window" minus
editor_sync
snap key_down "$ABOVE_STATUS"
same key_down wheel_down || fail "a notch down does not show what \"-\" shows"
xdotool key --window "$window" equal
editor_sync
snap start "$ABOVE_STATUS"

# A middle drag: after it the readout at the new place shows the map point it showed at
# the old one; a plain move back shows another. The editor takes the press before the
# pointer moves, and the last move before the release, so that the drag starts and ends
# where the pointer was sent.
step "middle drag"
readout="121x9+470+4"
pointer_to 300 250
snap readout_before "$readout"
xdotool mousedown 2
editor_sync
for x in 310 320 330 340 350 360; do
    xdotool mousemove --window "$window" "$x" $((250 + (x - 300) / 2))
done
editor_sync
xdotool mouseup 2
editor_sync
snap readout_after "$readout"
same readout_after readout_before || fail "the readout's map point moved during a middle drag"
snap dragged "$ABOVE_STATUS"
same dragged start && fail "a middle drag did not move the map"
pointer_to 300 250
snap readout_back "$readout"
same readout_back readout_before && fail "the readout did not change when the pointer moved back"

# The rubber band in the empty top right corner: on the screen while the button is held,
# gone after. Until the pointer moves the band is the one pixel under it, which shows
# that the editor took the press where the pointer was.
step "rubber band"
pointer_to 560 40
snap band_before "$ABOVE_STATUS"
snap anchor_before 1x1+560+40
empty=$(pixels_of band_before 00AAAA)
xdotool mousedown 1
wait_for differs anchor anchor_before 1x1+560+40 ||
    fail "the press started no band at the pointer"
band_shown() {
    snap band_held "$ABOVE_STATUS"
    band=$(pixels_of band_held 00AAAA)
    [ "${band:-0}" -gt "$((${empty:-0} + 150))" ]
}
xdotool mousemove --window "$window" 620 110
wait_for band_shown || fail "no band while the button is held (${band:-0} cyan pixels, ${empty:-0} before)"
xdotool mouseup 1
pointer_to 560 40
snap band_after "$ABOVE_STATUS"
same band_after band_before || fail "the screen after the band is not the one it found"

# At scale 4 the edge scrolls slowly enough that it is still going a while later: a view
# that went on moving would not have stopped at a side of the map by itself.
xdotool key --window "$window" 1 equal equal
editor_sync

# Outside the window, after the pointer left it from the scrolling edge: nothing moves.
# Back at the edge, the view scrolls. Each editor_sync takes several passes of the editor,
# each of which would scroll the view if the edge rule applied.
step "outside the window"
pointer_to 2 240
xdotool mousemove $((X - 60)) $((Y + 240))
editor_sync
snap outside_1 "$ABOVE_STATUS"
editor_sync
snap outside_2 "$ABOVE_STATUS"
same outside_2 outside_1 || fail "the view moved while the pointer was outside the window"

# Straight out of the window from its middle, as a fast flick goes: the pointer keeps its
# place, and an arrow key moves it from there, not from the edge the window's system
# reports the leave at; the view never scrolls.
step "leaving from the middle"
pointer_to 320 240
snap middle "$ABOVE_STATUS"
xdotool mousemove $((X + WIDTH + 100)) $((Y + 240))
editor_sync
snap flicked "$ABOVE_STATUS"
same flicked middle || fail "the pointer's place or the view changed when it left the window"
xdotool key --window "$window" Up
editor_sync
where=$(xdotool getmouselocation --shell)
mx=$(echo "$where" | sed -n 's/^X=//p')
my=$(echo "$where" | sed -n 's/^Y=//p')
[ "$((mx - X))" -eq 320 ] && [ "$((my - Y))" -eq 233 ] ||
    fail "Up after the pointer left put it at $((mx - X)),$((my - Y)) of the window, not 320,233"
pointer_to 320 240
snap returned "$ABOVE_STATUS"
same returned middle || fail "the view scrolled after the pointer left the window from its middle"

step "at the edge"
pointer_to 320 240
snap centre "$ABOVE_STATUS"
xdotool mousemove --window "$window" 2 240
editor_sync
snap edge_1 "$ABOVE_STATUS"
same edge_1 centre && fail "the view did not scroll at the picture's left edge"
editor_sync
snap edge_2 "$ABOVE_STATUS"
same edge_2 edge_1 && fail "the view stopped scrolling with the pointer at the edge"
pointer_to 320 240

# A wide window: the picture is 4:3 in the middle, black bars beside it. Resting on a bar
# (reached from the picture's edge) moves nothing.
step "side bars"
xdotool windowsize --sync "$window" 1000 480
geometry
[ "$WIDTH" -eq 1000 ] || fail "the window did not widen (${WIDTH}x${HEIGHT})"
editor_sync
# The picture spans window x 180..819; each bar is reached from the edge beside it.
for side in "817 950 right" "182 90 left"; do
    set -- $side
    pointer_to 500 240
    pointer_to "$1" 240
    xdotool mousemove --window "$window" "$2" 240
    editor_sync
    snap bar_1 "$ABOVE_STATUS"
    editor_sync
    snap bar_2 "$ABOVE_STATUS"
    same bar_2 bar_1 || fail "the view moved while the pointer rested on the $3 bar"
done
xdotool windowsize --sync "$window" 640 480
geometry
editor_sync

# F11: the whole screen, the picture letterboxed; again: the window as it was.
step "F11"
"$work/wm_fullscreen" >"$work/wm.txt" 2>&1 &
wm_pid=$!
wait_for grep -q ready "$work/wm.txt" || fail "the full-screen helper did not start: $(cat "$work/wm.txt")"
pointer_to 320 240
xdotool key --window "$window" F11
wait_for window_is 1024 768 || fail "F11 did not fill the screen (window ${WIDTH}x${HEIGHT})"
# 1024x768 is 4:3 itself: the picture fills it, in palette colours, not black.
wait_for full_screen_lit || fail "the full screen is black"
xdotool key --window "$window" F11
wait_for window_is 640 480 || fail "a second F11 did not give the window back (${WIDTH}x${HEIGHT})"
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
[ "$(tr '\n' ' ' <"$work/wm.txt")" = "ready add remove " ] ||
    fail "full-screen requests were: $(tr '\n' ' ' <"$work/wm.txt")"

xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
window_gone || fail "the window stayed open after Esc"
program_quit
echo "PASS: wheel, middle drag, band, outside, leaving, edge, bars, F11"
