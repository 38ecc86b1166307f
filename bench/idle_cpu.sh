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

. "$here/tests/e2e/lib/xvfb.sh"

xvfb_work
xvfb_start 100 || { echo "Xvfb did not start" >&2; exit 1; }

cd "$work"
ln -s "$wad" freedoom2.wad
mkfifo in
# A state folder of its own: a recovery file of the user's would be offered first.
env -u PLOTWERK_SCRIPT XDG_STATE_HOME="$work/state" "$exe" -main freedoom2.wad <in >out 2>err &
app_pid=$!
exec 4>in
find_window() {
    window_wait 200 && return 0
    echo "no Plotwerk window appeared" >&2
    cat err >&2
    exit 1
}
find_window
if [ -n "$map" ]; then
    xdotool key --window "$window" Escape 2>/dev/null
    window_gone 100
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
