# The editor in a real X window under Xvfb, for the shell tests and the idle benchmark:
# the failure report, the tool check, the work folder and its cleanup, Xvfb itself, waiting
# for the editor's window, for its picture and for the program's end, captures of the
# picture, and a way to know the editor has taken every event sent to it so far. Sourced,
# never run itself. The sourcing script sets $exe and $wad; these functions keep $work,
# $xvfb_pid, $app_pid, $window, the window's place ($X $Y $WIDTH $HEIGHT) and, when the
# script keeps one, the list of steps taken in $steps.
#
# Every wait here waits for the thing it names and gives up only after WAIT_LIMIT seconds,
# a safety net far beyond what a loaded machine needs; a wait that gives up is a failure.

WAIT_LIMIT=60

# Says what failed, the steps taken so far and the tail of the program's output, and
# ends the script.
fail() {
    echo "FAIL: $*" >&2
    [ -n "${steps+set}" ] && echo "steps:$steps" >&2
    for f in out err; do
        [ -s "$work/$f" ] && { echo "--- program std$f:" >&2; tail -n 20 "$work/$f" >&2; }
    done
    exit 1
}

# Runs the command until it succeeds, a tenth of a second apart; false when WAIT_LIMIT
# seconds pass first.
wait_for() {
    local end=$((SECONDS + WAIT_LIMIT))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.1
    done
}

# Ends the script unless every named tool is on the PATH and $wad can be read.
xvfb_require() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (bash scripts/deps.sh)" >&2; exit 1; }
    done
    [ -r "$wad" ] || { echo "FAIL: $wad is missing (Debian package freedoom)" >&2; exit 1; }
}

# A new work folder in $work. At exit the console's fifo (fd 4) is closed, the program and
# Xvfb are ended when they still run, and the folder goes.
xvfb_work() {
    work=$(mktemp -d)
    xvfb_pid=""
    app_pid=""
    trap xvfb_cleanup EXIT
}

xvfb_cleanup() {
    exec 4>&- 2>/dev/null
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}

# Starts Xvfb and exports its DISPLAY; Xvfb picks a free display itself and writes its
# number once it takes clients. False when it never does.
xvfb_start() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    wait_for test -s "$work/display" || return 1
    export DISPLAY=":$(head -n1 "$work/display")"
}

# Starts the program on freedoom2.wad in the work folder with a fifo as its standard input
# on fd 4, so the console's commands come when the script says, and a state folder of its
# own (no recovery file of the user's is offered); `timeout` ends it after
# SECONDS at the latest.
program_start() {
    local seconds=$1
    rm -f in
    mkfifo in
    env -u PLOTWERK_SCRIPT XDG_STATE_HOME="$work/state" timeout -k 5 "$seconds" "$exe" -main freedoom2.wad <in >out 2>err &
    app_pid=$!
    exec 4>in
}

program_ended() {
    ! kill -0 "$app_pid" 2>/dev/null
}

# True once the editor's window is there ($window set) or the program has ended.
window_or_end() {
    window=$(xdotool search --name 'Plotwerk$' 2>/dev/null | head -n1)
    [ -n "$window" ] || program_ended
}

# Waits for the editor's window and sets $window to it. Returns 1 when none appeared, 2
# when the program ended first.
window_wait() {
    window=""
    wait_for window_or_end
    [ -n "$window" ] && return 0
    program_ended && return 2
    return 1
}

window_absent() {
    ! xdotool search --name 'Plotwerk$' >/dev/null 2>&1
}

# Waits for the editor's window to close; false while it is still there.
window_gone() {
    wait_for window_absent
}

# Q at the console (fd 4) ends the program; waits for it and fails unless it ended with
# exit code 0.
program_quit() {
    echo Q >&4
    exec 4>&-
    wait_for program_ended || fail "the program did not end after Q"
    wait "$app_pid"
    code=$?
    app_pid=""
    [ "$code" -eq 0 ] || fail "exit code $code after Q"
}

# The window's close button ended the program by itself: waits for it and fails unless it
# ended with exit code 0 without a word from the console.
program_closed() {
    exec 4>&-
    wait_for program_ended || fail "the program did not end after the close"
    wait "$app_pid"
    code=$?
    app_pid=""
    [ "$code" -eq 0 ] || fail "exit code $code after the close"
}

# The window's place on the root window in $X $Y $WIDTH $HEIGHT, and where the 640x480
# picture stands inside it in $PX $PY: centred, black bars beside or above it. The
# captures below cut areas of the picture at that size only (not in full screen).
# False when the window is gone.
geometry() {
    local shell
    shell=$(xdotool getwindowgeometry --shell "$window" 2>/dev/null)
    [ -n "$shell" ] || return 1
    eval "$shell"
    PX=$(((WIDTH - 640) / 2))
    PY=$(((HEIGHT - 480) / 2))
}

# Captures the window as NAME.png, or the area WxH+DX+DY of its picture.
snap() {
    local name=$1 area=${2:-}
    local crop="${WIDTH}x${HEIGHT}+${X}+${Y}"
    if [ -n "$area" ]; then
        local size=${area%%+*} offset=${area#*+}
        crop="$size+$((X + PX + ${offset%%+*}))+$((Y + PY + ${offset#*+}))"
    fi
    import -window root -crop "$crop" +repage "$work/$name.png" 2>/dev/null
}

# Whether captures NAME and OTHER are the same, pixel for pixel.
same() {
    [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]
}

# Whether a new capture NAME of AREA is the same as capture REF (or differs from it).
shows() {
    snap "$1" "${3:-}"
    same "$1" "$2"
}
differs() {
    snap "$1" "${3:-}"
    ! same "$1" "$2"
}

# Pixels of a capture in one colour (hex, as RRGGBB).
pixels_of() {
    convert "$work/$1.png" -format %c histogram:info:- | grep -i "#$2 " | awk '{print $1+0}' | head -n1
}

# The menu bar's grey face at the picture's top left: the editor has drawn its picture and
# the window shows it.
menu_bar_shown() {
    snap menu_corner 4x4+4+8
    [ "$(pixels_of menu_corner AAAAAA)" = 16 ]
}

# The editor's window shows its picture: sets $window to it and its place. SDL may make a
# first window and replace it by another while the window opens, so the window counts only
# when it is still there after its picture was seen.
editor_window_shown() {
    window=$(xdotool search --onlyvisible --name 'Plotwerk$' 2>/dev/null | tail -n1)
    [ -n "$window" ] && geometry && menu_bar_shown && geometry
}

# Waits until the editor's window shows its picture; sets $window and its place.
window_drawn() {
    wait_for editor_window_shown
}

# The status line's first words, "Mode Things" or "Mode Lines ".
MODE_WORDS="88x8+20+472"
# The picture above the status line: what the editor shows of the map and its menu bar.
# The status line's free-memory figure changes whenever the system's memory does.
ABOVE_STATUS="640x469+0+0"

# Learns how the status line's first words look in Things mode and in Lines mode, for
# editor_sync. The editor must be in Things mode with its picture shown.
sync_learn() {
    snap mode_things "$MODE_WORDS"
    xdotool key --window "$window" l
    wait_for differs mode_lines mode_things "$MODE_WORDS" || fail "the mode did not change on l"
    xdotool key --window "$window" t
    wait_for shows mode_now mode_things "$MODE_WORDS" || fail "the mode did not change on t"
}

# Waits until the editor has taken every event sent to it before this call and shows what
# came of them. X hands the program its events in the order they were made, and the editor
# takes them in that order, so once it shows Lines mode after an "l" and then Things mode
# after a "t", everything before them has been taken and drawn. The picture must be
# 640x480 (no full screen). The mode change ends a rubber band or a drag and clears the
# selection, and it leaves the editor in Things mode; nothing else changes.
editor_sync() {
    xdotool key --window "$window" l
    wait_for shows mode_now mode_lines "$MODE_WORDS" || fail "the editor did not answer l"
    xdotool key --window "$window" t
    wait_for shows mode_now mode_things "$MODE_WORDS" || fail "the editor did not answer t"
}
