#!/usr/bin/env bash
# Two editors saving one file at the same moment, pair after pair. Each pair gets a folder
# whose S.WAD already holds a map of its own; its two programs each open MAP01 of a main WAD
# of their own (told apart by the floor of its one sector) and save it to ../S.WAD at once.
# A save the program reported done must leave its map in S.WAD or S.BAK; a save it could not
# make must say so. Prints the pairs tried, the saves reported done, those refused with a
# message, those lost, node steps that dropped their result, and files that are no whole WAD
# or were left over.
# Usage: bench/paired_saves.sh [PATH_TO_PLOTWERK] [PAIRS] [NODEBUILDER]
#        (default build/plotwerk, 200, none; NODEBUILDER as -nodebuilder takes it, e.g. zdbsp)
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
exe=$(realpath "${1:-$here/build/plotwerk}")
pairs=${2:-200}
builder=${3:-none}

work=$(mktemp -d "${TMPDIR:-/tmp}/plotwerk-pairs.XXXXXX")
trap 'rm -rf "$work"' EXIT

le16() {
    local v=$(($1 & 0xFFFF))
    printf "\\x$(printf %02x $((v & 255)))\\x$(printf %02x $((v >> 8)))"
}
le32() {
    le16 $(($1 & 0xFFFF))
    le16 $((($1 >> 16) & 0xFFFF))
}
# An 8-byte name field: the name, then NUL bytes.
name8() {
    printf '%s' "$1"
    local i
    for ((i = ${#1}; i < 8; ++i)); do
        printf '\x00'
    done
}

# A WAD of MAP01 alone: a closed square room with a player start, whose floor is `$1`
# (what tells the maps apart), written to `$2`.
map_wad() {
    local floor=$1 a b c
    {
        printf 'PWAD'
        le32 6
        le32 240
        le16 128; le16 128; le16 90; le16 1; le16 7
        for line in "0 1 0" "1 2 1" "2 3 2" "3 0 3"; do
            read -r a b c <<<"$line"
            le16 "$a"; le16 "$b"; le16 1; le16 0; le16 0; le16 "$c"; le16 -1
        done
        for _ in 1 2 3 4; do
            le16 0; le16 0; name8 -; name8 -; name8 STARTAN3; le16 0
        done
        le16 0; le16 0; le16 0; le16 256; le16 256; le16 256; le16 256; le16 0
        le16 0; le16 128; name8 "$floor"; name8 CEIL3_5; le16 160; le16 0; le16 0
        for entry in "12 0 MAP01" "12 10 THINGS" "22 56 LINEDEFS" "78 120 SIDEDEFS" \
            "198 16 VERTEXES" "214 26 SECTORS"; do
            read -r a b c <<<"$entry"
            le32 "$a"; le32 "$b"; name8 "$c"
        done
    } >"$2"
}

# The file is a WAD whose directory lies inside it.
whole_wad() {
    local size count offset
    size=$(stat -c %s "$1" 2>/dev/null) || return 1
    [ "$size" -ge 12 ] || return 1
    case $(head -c 4 "$1") in IWAD | PWAD) ;; *) return 1 ;; esac
    count=$(od -An -tu4 -j4 -N4 "$1" | tr -d ' ')
    offset=$(od -An -tu4 -j8 -N4 "$1" | tr -d ' ')
    [ $((offset + 16 * count)) -le "$size" ]
}

# Leaves the start's new map, opens MAP01, adds a thing and saves to ../S.WAD; then leaves
# whatever box or question follows.
script='key Esc
key Ins
key F2
text ../S.WAD
key Enter
wait 2
key Esc
key Esc
key y
'

run_one() {
    (
        cd "$1" || exit 1
        printf '%s' "$script" >script.txt
        PLOTWERK_SCRIPT="$1/script.txt" XDG_STATE_HOME="$1/state" XDG_CACHE_HOME="$1/cache" \
            timeout -k 5 120 "$exe" -main main.wad -nodebuilder "$builder" <<<$'E 1\nQ' \
            >out.txt 2>err.txt
    )
}

done_saves=0
refused=0
lost=0
dropped=0
bad=0
leftover=0
for ((p = 0; p < pairs; ++p)); do
    dir="$work/$p"
    mkdir -p "$dir/a" "$dir/b"
    map_wad OLDMAP "$dir/S.WAD"
    map_wad PAIRA "$dir/a/main.wad"
    map_wad PAIRB "$dir/b/main.wad"
    run_one "$dir/a" &
    first=$!
    run_one "$dir/b" &
    second=$!
    wait "$first" "$second"
    for k in a b; do
        tag=PAIR$(tr a-z A-Z <<<"$k")
        if grep -q "^Saved MAP01 to ../S.WAD$" "$dir/$k/out.txt"; then
            done_saves=$((done_saves + 1))
            if ! grep -qaF "$tag" "$dir/S.WAD" && ! grep -qaF "$tag" "$dir/S.BAK" 2>/dev/null; then
                lost=$((lost + 1))
                echo "pair $p: the save of $k was reported done and is in neither file" >&2
            fi
        elif grep -q "being saved by another program\|cannot save\|cannot be read back" \
            "$dir/$k/err.txt"; then
            refused=$((refused + 1))
        else
            echo "pair $p: $k neither saved nor said why: $(tail -n 3 "$dir/$k/err.txt")" >&2
            lost=$((lost + 1))
        fi
        if grep -q "while the nodes were built\|nodes: .*being saved by another program" \
            "$dir/$k/err.txt"; then
            dropped=$((dropped + 1))
        fi
    done
    for f in S.WAD S.BAK; do
        if [ -e "$dir/$f" ] && ! whole_wad "$dir/$f"; then
            bad=$((bad + 1))
            echo "pair $p: $f is no whole WAD" >&2
        fi
    done
    extra=$(ls -A "$dir" | grep -vx 'S.WAD\|S.BAK\|a\|b' || true)
    if [ -n "$extra" ]; then
        leftover=$((leftover + $(wc -l <<<"$extra")))
        echo "pair $p: left over: $extra" >&2
    fi
    rm -rf "$dir"
done
echo "nodebuilder $builder: pairs $pairs, saves reported done $done_saves, refused $refused," \
    "lost $lost, node results dropped $dropped, broken files $bad, files left over $leftover"
[ "$lost" -eq 0 ] && [ "$bad" -eq 0 ] && [ "$leftover" -eq 0 ]
