#!/usr/bin/env bash
# The editor in a real X window: under Xvfb, start the program on freedoom2.wad, find its
# window, check that the screen shows in it in the palette's colours, that a real key and
# a real pointer move change it, that a larger window shows it at twice its size with bars,
# and that the title names the map and its file and marks unsaved changes; then leave with
# Esc and end the console with Q.
# Usage: x11_window.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
wad=/usr/share/games/doom/freedoom2.wad

. "$(dirname "$(realpath "$0")")/lib/xvfb.sh"

xvfb_require Xvfb xdotool import convert compare
xvfb_work

xvfb_start || fail "Xvfb did not start"

# Run the program with a fifo as its standard input, so the console's Q comes when we say.
cd "$work"
ln -s "$wad" freedoom2.wad
# The picture at twice its size in a 1400x1000 window: columns 40-59 black, 60-79 lit.
doubled_shown() {
    import -window root -crop "20x1000+$((X + 40))+$Y" +repage "$work/bar.png" 2>/dev/null &&
        import -window root -crop "20x1000+$((X + 60))+$Y" +repage "$work/edge.png" 2>/dev/null || return 1
    local bar edge
    bar=$(convert "$work/bar.png" -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:)
    edge=$(convert "$work/edge.png" -fill white +opaque black -format '%[fx:round(mean*w*h)]' info:)
    [ "$bar" -eq 0 ] && [ "$edge" -gt 0 ]
}

title_is() {
    [ "$(xdotool getwindowname "$window" 2>/dev/null)" = "$1" ]
}

program_start 240

window_wait
case $? in
1) fail "no window named Plotwerk appeared" ;;
2) fail "the program ended before its window appeared" ;;
esac
window_drawn || fail "the window never showed the editor"
xdotool windowfocus --sync "$window" 2>/dev/null || true
[ "$WIDTH" -ge 320 ] && [ "$HEIGHT" -ge 240 ] || fail "window is only ${WIDTH}x${HEIGHT}"

# The picture once the editor has taken whatever came with the window's opening.
sync_learn
editor_sync
snap first "$ABOVE_STATUS"
snap first_window
# Every colour in the window is one of the sixteen palette colours (black for the borders),
# and the screen is not blank: several colours, a fair share of it not black.
palette=" 000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF "
convert "$work/first_window.png" -format %c histogram:info:- >colours.txt
colours=0
lit=0
total=$((WIDTH * HEIGHT))
while read -r count rest; do
    count=${count%:}
    hex=$(echo "$rest" | grep -o '#[0-9A-Fa-f]\{6\}' | head -n1 | tr -d '#' | tr a-f A-F)
    [ -n "$hex" ] || continue
    case "$palette" in *" $hex "*) ;; *) fail "colour #$hex in the window is not a palette colour" ;; esac
    colours=$((colours + 1))
    [ "$hex" != "000000" ] && lit=$((lit + count))
done <colours.txt
[ "$colours" -ge 3 ] || fail "the window shows only $colours colours"
[ $((lit * 100)) -ge "$total" ] || fail "the window is almost all black ($lit of $total pixels lit)"

# The new map has no file yet.
wait_for title_is "MAP01 - Plotwerk" ||
    fail "the new map's window is titled \"$(xdotool getwindowname "$window")\""

# A real key press reaches the program and changes the screen: "g" turns the grid on.
xdotool key --window "$window" g
editor_sync
snap after_key "$ABOVE_STATUS"
same after_key first && fail "the screen did not change after a key press"

# So does a real pointer move.
xdotool mousemove --window "$window" $((WIDTH / 3)) $((HEIGHT / 3))
xdotool mousemove --window "$window" $((WIDTH / 4)) $((HEIGHT / 4))
editor_sync
snap after_mouse "$ABOVE_STATUS"
same after_mouse after_key && fail "the screen did not change after the pointer moved"

# A window of 1400x1000 shows the picture at twice its size, 1280x960, centred: 60 black
# columns on either side. A picture stretched to fill the height would reach into them.
xdotool windowsize --sync "$window" 1400 1000
geometry || fail "the window is gone after the resize"
[ "$WIDTH" -eq 1400 ] && [ "$HEIGHT" -eq 1000 ] || fail "the window is ${WIDTH}x${HEIGHT}, not 1400x1000"
wait_for doubled_shown || fail "the 1400x1000 window does not show the picture doubled with bars"
xdotool windowsize --sync "$window" 640 480
geometry || fail "the window is gone after the resize"
editor_sync

# Esc leaves the editor and closes the window; Q ends the console. The window goes away on
# the press, so xdotool may fail before it sends the release: the X server would then hold
# Esc down, and the next window, told so when it gains the focus, would take it for a press.
xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
window_gone || fail "the window stayed open after Esc"

# The next editing period opens the window again: E 1 from the console shows MAP01.
echo "E 1" >&4
window_wait
case $? in
1) fail "no window appeared for the second editing period" ;;
2) fail "the program ended before its second window appeared" ;;
esac
window_drawn || fail "the second window never showed the editor"
# Keys go to the focused window; with no window manager the new window must be given it.
xdotool windowfocus --sync "$window" 2>/dev/null || true
editor_sync
snap second "$ABOVE_STATUS"
same second first && fail "MAP01 looks like the empty map"
wait_for title_is "MAP01 - freedoom2.wad - Plotwerk" ||
    fail "MAP01's window is titled \"$(xdotool getwindowname "$window")\""
# A thing inserted changes the map: the title says so.
xdotool key --window "$window" Insert
wait_for title_is "*MAP01 - freedoom2.wad - Plotwerk" || fail "the title does not mark the unsaved change: \"$(xdotool getwindowname "$window")\""
xdotool key --window "$window" Escape 2>/dev/null
xdotool keyup Escape 2>/dev/null
xdotool key --window "$window" y 2>/dev/null
window_gone || fail "the second window stayed open after Esc and y"
program_quit
echo "PASS: window ${WIDTH}x${HEIGHT}, $colours colours"
