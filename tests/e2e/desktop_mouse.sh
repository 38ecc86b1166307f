#!/usr/bin/env bash
# The editor's mouse on a desktop, in a real X window under Xvfb on freedoom2.wad's MAP01:
# the view does not move while the pointer rests outside the window or on the black bars
# of a wide window, and scrolls at the picture's edge; wheel notches zoom exactly as "="
# and "-"; a middle drag keeps the map point under the pointer, so the coordinate readout
# after the drag shows the point it showed before; the rubber band is on the screen while
# the left button is held and the screen after it is the one it found; F11 fills the
# screen and gives the window back.
# Usage: desktop_mouse.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
wad=/usr/share/games/doom/freedoom2.wad
steps=""

. "$(dirname "$(realpath "$0")")/lib/xvfb.sh"

xvfb_require Xvfb xdotool import convert compare cc
xvfb_work
xvfb_start 300 || fail "Xvfb did not start"
# Xvfb has no window manager to grant full screen: a small stand-in does that part.
cc -o "$work/wm_fullscreen" "$(dirname "$(realpath "$0")")/wm_fullscreen.c" -lX11 2>"$work/cc.txt" ||
    fail "the full-screen helper does not build: $(head -n 3 "$work/cc.txt")"

cd "$work"
ln -s "$wad" freedoom2.wad
program_start 280

step() {
    steps="$steps $*;"
}

# The window of the editing period, focused, its place in $X $Y $WIDTH $HEIGHT.
find_window() {
    window_wait 600
    case $? in
    1) fail "no window named Plotwerk appeared" ;;
    2) fail "the program ended before its window appeared" ;;
    esac
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    geometry
}

geometry() {
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# A capture of the window's area (or of WxH+DX+DY inside it) once it stops changing.
capture() {
    local name=$1 area=${2:-}
    local crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
    if [ -n "$area" ]; then
        local size=${area%%+*} offset=${area#*+}
        crop="$size+$((X + ${offset%%+*}))+$((Y + ${offset#*+}))"
    fi
    local previous=""
    for _ in $(seq 30); do
        import -window root -crop "$crop" +repage "$name.png" 2>/dev/null
        if [ -n "$previous" ] && same "$name" "$name.prev"; then
            return 0
        fi
        cp "$name.png" "$name.prev.png"
        previous=1
        sleep 0.2
    done
}

# One capture right now, no waiting for the screen to settle.
snap() {
    import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$1.png" 2>/dev/null
}

same() {
    [ "$(compare -metric AE "$1.png" "$2.png" null: 2>&1)" = "0" ]
}

# Pixels of a capture in one colour (hex, as RRGGBB).
pixels_of() {
    convert "$1.png" -format %c histogram:info:- | grep -i "#$2 " | awk '{print $1+0}' | head -n1
}

pointer_to() {
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.3
}

# The first period shows a new, empty map; leave it and edit MAP01.
find_window
xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
window_gone 300 || fail "the window stayed open after Esc"
echo "E 1" >&4
find_window
[ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"

# Wheel notches against the keys, with the pointer at rest over the map.
step "wheel"
pointer_to 300 250
capture start
xdotool click 4
capture wheel_up
same wheel_up start && fail "a wheel notch up changed nothing"
xdotool key --window "$window" minus
capture back
same back start || fail "\"-\" after a notch up did not give the view back"
xdotool key --window "$window" equal
capture key_up
same key_up wheel_up || fail "a notch up does not show what \"=\" shows"
xdotool key --window "$window" minus
xdotool click 5
capture wheel_down
same wheel_down start && fail "a wheel notch down changed nothing"
xdotool key --window "$window" equal
xdotool key --window "$window" minus
capture key_down
same key_down wheel_down || fail "a notch down does not show what \"-\" shows"
xdotool key --window "$window" equal
capture start

# A middle drag: after it the readout at the new place shows the map point it showed at
# the old one; a plain move back shows another.
step "middle drag"
readout="121x9+470+4"
pointer_to 300 250
capture readout_before "$readout"
xdotool mousedown 2
sleep 0.3
for x in 310 320 330 340 350 360; do
    xdotool mousemove --window "$window" "$x" $((250 + (x - 300) / 2))
    sleep 0.1
done
sleep 0.3
xdotool mouseup 2
sleep 0.3
capture readout_after "$readout"
same readout_after readout_before || fail "the readout's map point moved during a middle drag"
capture dragged
same dragged start && fail "a middle drag did not move the map"
pointer_to 300 250
capture readout_back "$readout"
same readout_back readout_before && fail "the readout did not change when the pointer moved back"

# The rubber band in the empty top right corner: on the screen while the button is held,
# gone after.
step "rubber band"
pointer_to 560 40
capture band_before
empty=$(pixels_of band_before 00AAAA)
xdotool mousedown 1
sleep 0.3
xdotool mousemove --window "$window" 620 110
sleep 0.5
capture band_held
band=$(pixels_of band_held 00AAAA)
[ "${band:-0}" -gt "$((${empty:-0} + 150))" ] ||
    fail "no band while the button is held (${band:-0} cyan pixels, ${empty:-0} before)"
xdotool mouseup 1
sleep 0.3
pointer_to 560 40
capture band_after
same band_after band_before || fail "the screen after the band is not the one it found"

# At scale 4 the edge scrolls slowly enough that it is still going a few seconds later:
# a view that went on moving would not have stopped at a side of the map by itself.
xdotool key --window "$window" 1 equal equal
capture zoomed

# Outside the window, after the pointer left it from the scrolling edge: for a second
# nothing moves. Back at the edge, the view scrolls.
step "outside the window"
pointer_to 2 240
xdotool mousemove $((X - 60)) $((Y + 240))
sleep 0.5
snap outside_1
sleep 1
snap outside_2
same outside_2 outside_1 || fail "the view moved while the pointer was outside the window"
step "at the edge"
pointer_to 320 240
capture centre
xdotool mousemove --window "$window" 2 240
sleep 0.5
snap edge_1
same edge_1 centre && fail "the view did not scroll at the picture's left edge"
sleep 0.5
snap edge_2
same edge_2 edge_1 && fail "the view stopped scrolling with the pointer at the edge"
pointer_to 320 240

# A wide window: the picture is 4:3 in the middle, black bars beside it. Resting on a bar
# (reached from the picture's edge) moves nothing.
step "side bars"
xdotool windowsize --sync "$window" 1000 480
sleep 0.5
geometry
[ "$WIDTH" -eq 1000 ] || fail "the window did not widen (${WIDTH}x${HEIGHT})"
# The picture spans window x 180..819; each bar is reached from the edge beside it.
for side in "817 950 right" "182 90 left"; do
    set -- $side
    pointer_to 500 240
    pointer_to "$1" 240
    xdotool mousemove --window "$window" "$2" 240
    sleep 0.5
    snap bar_1
    sleep 1
    snap bar_2
    same bar_2 bar_1 || fail "the view moved while the pointer rested on the $3 bar"
done
xdotool windowsize --sync "$window" 640 480
sleep 0.5
geometry

# F11: the whole screen, the picture letterboxed; again: the window as it was.
step "F11"
"$work/wm_fullscreen" >"$work/wm.txt" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do
    grep -q ready "$work/wm.txt" && break
    sleep 0.1
done
grep -q ready "$work/wm.txt" || fail "the full-screen helper did not start: $(cat "$work/wm.txt")"
pointer_to 320 240
xdotool key --window "$window" F11
full=""
for _ in $(seq 30); do
    geometry
    [ "$WIDTH" -eq 1024 ] && [ "$HEIGHT" -eq 768 ] && { full=1; break; }
    sleep 0.2
done
[ -n "$full" ] || fail "F11 did not fill the screen (window ${WIDTH}x${HEIGHT})"
capture full
# 1024x768 is 4:3 itself: the picture fills it, in palette colours, not black.
[ "$(pixels_of full 000000)" != "$((WIDTH * HEIGHT))" ] || fail "the full screen is black"
xdotool key --window "$window" F11
back=""
for _ in $(seq 30); do
    geometry
    [ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] && { back=1; break; }
    sleep 0.2
done
[ -n "$back" ] || fail "a second F11 did not give the window back (${WIDTH}x${HEIGHT})"
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null
[ "$(tr '\n' ' ' <"$work/wm.txt")" = "ready add remove " ] ||
    fail "full-screen requests were: $(tr '\n' ' ' <"$work/wm.txt")"

xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
window_gone 300 || fail "the window stayed open after Esc"
program_quit 300
echo "PASS: wheel, middle drag, band, outside, edge, bars, F11"
