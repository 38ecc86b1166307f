# The editor in a real X window under Xvfb, for the shell tests and the idle benchmark:
# the failure report, the tool check, the work folder and its cleanup, Xvfb itself, and
# waiting for the editor's window and for the program's end. Sourced, never run itself.
# The sourcing script sets $exe and $wad; these functions keep $work, $xvfb_pid, $app_pid,
# $window and, when the script keeps one, the list of steps taken in $steps.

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
# number. Waits up to TENTHS tenths of a second for it; false when it never comes.
xvfb_start() {
    local tenths=$1
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq "$tenths"); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || return 1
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

# Waits up to TENTHS tenths of a second for the editor's window and sets $window to it.
# Returns 1 when none appeared, 2 when the program ended first.
window_wait() {
    local tenths=$1
    window=""
    for _ in $(seq "$tenths"); do
        window=$(xdotool search --name '^Plotwerk$' 2>/dev/null | head -n1)
        [ -n "$window" ] && return 0
        kill -0 "$app_pid" 2>/dev/null || return 2
        sleep 0.1
    done
    return 1
}

# Waits up to TENTHS tenths of a second for the editor's window to close; false while it
# is still there.
window_gone() {
    local tenths=$1
    for _ in $(seq "$tenths"); do
        xdotool search --name '^Plotwerk$' >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    ! xdotool search --name '^Plotwerk$' >/dev/null 2>&1
}

# Q at the console (fd 4) ends the program; waits up to TENTHS tenths of a second for it
# and fails unless it ended with exit code 0.
program_quit() {
    local tenths=$1
    echo Q >&4
    exec 4>&-
    for _ in $(seq "$tenths"); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$app_pid" 2>/dev/null && fail "the program did not end after Q"
    wait "$app_pid"
    code=$?
    app_pid=""
    [ "$code" -eq 0 ] || fail "exit code $code after Q"
}
