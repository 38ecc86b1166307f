#!/usr/bin/env bash
# The floors of src/, lowest first: a folder includes only itself and folders on lower
# floors, so no include runs upward and no two folders include each other. Run with the
# tests; prints every include that breaks the order and fails when there is one.
#   bash tests/layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# One line a floor; folders on one line stand side by side and include neither other.
floors=(
    "platform"
    "shell"
    "ui"
    "wad"
    "map"
    "edit vocab"
    "props"
    "check"
    "editor"
    "app"
)

# The model (the WAD archive, the map, its editing operations and the checker) talks to no
# one: it takes arguments and returns results, so it draws nothing and reads no input.
model="wad map edit check"
screen_and_input='^#include "(ui/|platform/(gfx|input|window|keymap|font)\.h)'

declare -A floor_of
for i in "${!floors[@]}"; do
    for folder in ${floors[$i]}; do
        floor_of[$folder]=$i
    done
done

bad=0
for dir in "$src"/*/; do
    folder=$(basename "$dir")
    if [ -z "${floor_of[$folder]+set}" ]; then
        echo "src/$folder has no floor: add it to tests/layers.sh"
        bad=1
        continue
    fi
    for file in "$dir"*; do
        while IFS= read -r line; do
            target=${line#*\"}
            target=${target%%/*}
            [ "$target" = "$folder" ] && continue
            if [ -z "${floor_of[$target]+set}" ]; then
                echo "src/$folder/$(basename "$file"): includes unknown folder $target"
                bad=1
            elif [ "${floor_of[$target]}" -ge "${floor_of[$folder]}" ]; then
                echo "src/$folder/$(basename "$file"): $line (floor $((floor_of[$target] + 1)) from floor $((floor_of[$folder] + 1)))"
                bad=1
            fi
        done < <(grep -E '^#include "[a-z_]+/' "$file" || true)
        if [[ " $model " == *" $folder "* ]]; then
            while IFS= read -r line; do
                echo "src/$folder/$(basename "$file"): $line (the model draws nothing and reads no input)"
                bad=1
            done < <(grep -E "$screen_and_input" "$file" || true)
        fi
    done
done
if [ "$bad" -ne 0 ]; then
    echo "layering: includes that break the floors above"
    exit 1
fi
echo "layering: every include points to a lower floor"
