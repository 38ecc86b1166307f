#!/usr/bin/env bash
# Processor time of an idle editor in a real window (under Xvfb) over 5 seconds, from the
# process's user and system time in /proc; the target is below 3% of one core.
# Usage: bench/idle_cpu.sh [PATH_TO_PLOTWERK] [SECONDS] [MAP]   (default build/plotwerk, 5)
# With MAP (a console number such as 12) the new map of the start is left and that map of
# freedoom2.wad is edited instead, so the editor's every pass searches a full map.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$here/build/plotwerk}")
seconds=${2:-5}
map=${3:-}
wad=/usr/share/games/doom/freedoom2.wad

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

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

cd "$work"
ln -s "$wad" freedoom2.wad
mkfifo in
env -u PLOTWERK_SCRIPT "$exe" -main freedoom2.wad <in >out 2>err &
app_pid=$!
exec 4>in
find_window() {
    window=""
    for _ in $(seq 200); do
        window=$(xdotool search --name '^Plotwerk$' 2>/dev/null | head -n1)
        [ -n "$window" ] && return 0
        sleep 0.1
    done
    echo "no Plotwerk window appeared" >&2
    cat err >&2
    exit 1
}
find_window
if [ -n "$map" ]; then
    xdotool key --window "$window" Escape 2>/dev/null
    for _ in $(seq 100); do
        xdotool search --name '^Plotwerk$' >/dev/null 2>&1 || break
        sleep 0.1
    done
    echo "E $map" >&4
    find_window
fi
# Let the first drawing and presents settle, with the pointer resting over the window.
xdotool mousemove --window "$window" 100 100
sleep 1

ticks() {
    local fields
    read -r -a fields <"/proc/$app_pid/stat"
    # utime and stime are fields 14 and 15; the command name has no spaces here.
    echo $((fields[13] + fields[14]))
}
hz=$(getconf CLK_TCK)
before=$(ticks)
sleep "$seconds"
after=$(ticks)
used=$((after - before))
percent=$(awk -v t="$used" -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
echo "idle editor${map:+ on map $map}: $used ticks of 1/$hz s in $seconds s = $percent% of one core (target < 3%)"

xdotool key --window "$window" Escape 2>/dev/null
sleep 0.5
echo Q >&4
exec 4>&-
awk -v p="$percent" 'BEGIN { exit !(p < 3) }'
