#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor in the folder this script was run
# from, so that Plotwerk.inf is read there and saved maps land there, not in the source
# tree. Without a main WAD named (arguments or Plotwerk.inf) it opens doom2.wad when it
# finds one, else Freedoom's freedoom2.wad. Arguments go to the editor.
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
(
    cd "$root"
    bash scripts/deps.sh
    bash scripts/build.sh
)
cd "$here"
exec "$root/build/plotwerk" "$@"
