#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor in the folder this script was run
# from, so that Plotwerk.inf is read there and saved maps land there, not in the source
# tree. Without arguments it opens Freedoom's freedoom2.wad; arguments go to the editor
# instead (then Plotwerk.inf's main WAD, doom2.wad or Freedoom, whichever is found first).
set -euo pipefail
here=$PWD
root=$(cd "$(dirname "$0")/.." && pwd)
(
    cd "$root"
    bash scripts/deps.sh
    bash scripts/build.sh
)
cd "$here"
if [ $# -eq 0 ]; then
    set -- -main freedoom2.wad
fi
exec "$root/build/plotwerk" "$@"
