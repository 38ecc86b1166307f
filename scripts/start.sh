#!/usr/bin/env bash
# Installs what is missing, builds, and starts the editor on Freedoom's freedoom2.wad.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exec build/plotwerk -main freedoom2.wad "$@"
