#!/usr/bin/env bash
# The window's close button in a real X window (under Xvfb, asked the way a window manager
# asks: WM_DELETE_WINDOW): with unsaved changes the editor asks "Quit without save?" first,
# "n" keeps it open, "y" leaves; on an unchanged map the window closes at once. Each case
# runs in a program of its own, in its first editing period.
# Usage: close_button.sh PATH_TO_PLOTWERK
set -u
exe=$(realpath "$1")
here=$(dirname "$(realpath "$0")")
wad=/usr/share/games/doom/freedoom2.wad

steps=""
step() { steps="$steps $*;"; }
fail() {
    echo "FAIL: $*" >&2
    echo "steps:$steps" >&2
    for f in out err; do
        [ -s "$work/$f" ] && { echo "--- program std$f:" >&2; tail -n 20 "$work/$f" >&2; }
    done
    exit 1
}

for tool in Xvfb xdotool import convert cc; do
    command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash scripts/deps.sh)" >&2; exit 1; }
done
[ -r "$wad" ] || { echo "FAIL: $wad is missing (Debian package freedoom)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
app_pid=""
cleanup() {
    exec 4>&- 2>/dev/null
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cc -o "$work/wm_delete" "$here/wm_delete.c" -lX11 2>"$work/cc.txt" ||
    fail "cannot build the close request helper: $(cat "$work/cc.txt")"

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")"

cd "$work"
ln -s "$wad" freedoom2.wad

# Starts the program with a fifo as its standard input, so the console's commands come when
# we say; it goes straight into the editor on a new map.
start_program() {
    rm -f in
    mkfifo in
    env -u PLOTWERK_SCRIPT timeout -k 5 120 "$exe" -main freedoom2.wad <in >out 2>err &
    app_pid=$!
    exec 4>in
}

# Q at the console ends the program with exit code 0.
end_program() {
    echo Q >&4
    exec 4>&-
    for _ in $(seq 100); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Q"
    wait "$app_pid"
    code=$?
    app_pid=""
    [ "$code" -eq 0 ] || fail "exit code $code after Q"
}

# The editor's window once it is there; sets window, X, Y, WIDTH and HEIGHT.
find_window() {
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --name '^Plotwerk$' 2>/dev/null | head -n1)
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || fail "the program ended before its window appeared"
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window named Plotwerk appeared"
    step "window $window"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    [ "$WIDTH" -eq 640 ] && [ "$HEIGHT" -eq 480 ] || fail "window is ${WIDTH}x${HEIGHT}, not 640x480"
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}

window_gone() {
    for _ in $(seq 100); do
        xdotool search --name '^Plotwerk$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

# Whether the question box stands on the screen: its light grey face and the yellow
# "Y confirm, other key cancel" inside (190, 220)-(480, 265).
question_shown() {
    for _ in $(seq 50); do
        import -window root -crop "290x45+$((X + 190))+$((Y + 220))" +repage "$work/box.png" 2>/dev/null
        colours=$(convert "$work/box.png" -format %c histogram:info:- 2>/dev/null)
        if echo "$colours" | grep -qi '#FFFF55' && echo "$colours" | grep -qi '#AAAAAA'; then
            return 0
        fi
        sleep 0.1
    done
    return 1
}

question_gone() {
    for _ in $(seq 50); do
        import -window root -crop "290x45+$((X + 190))+$((Y + 220))" +repage "$work/box.png" 2>/dev/null
        convert "$work/box.png" -format %c histogram:info:- 2>/dev/null | grep -qi '#FFFF55' || return 0
        sleep 0.1
    done
    return 1
}

close_request() {
    step "close $window"
    "$work/wm_delete" "$window" || fail "the close request could not be sent"
}

# A new map with a thing inserted has changed. The thing goes well away from where the
# question box will stand.
start_program
find_window
xdotool mousemove --window "$window" 100 400
sleep 0.3
xdotool key --window "$window" Insert
sleep 0.3
close_request
question_shown || fail "closing a changed map did not ask \"Quit without save?\""
xdotool key --window "$window" n
question_gone || fail "the question stayed on the screen after n"
xdotool search --name '^Plotwerk$' >/dev/null 2>&1 || fail "the window closed although n was answered"
kill -0 "$app_pid" 2>/dev/null || fail "the program ended although n was answered"
close_request
question_shown || fail "the second close did not ask again"
# The window may be gone before the key's release is sent.
xdotool key --window "$window" y 2>/dev/null
window_gone || fail "the window stayed open after y"
end_program

# The new map as it starts has not changed: closing asks nothing.
start_program
find_window
sleep 0.3
close_request
window_gone || fail "closing an unchanged map did not close the window"
end_program
echo "PASS: the close button asks on a changed map and closes an unchanged one"
