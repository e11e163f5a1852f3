#!/usr/bin/env bash
# Builds Dulmere alone into apps/Fennic/build/Dulmere.app.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/bootstrap"
cd "$top"
cmake --preset dev >/dev/null
cmake --build --preset dev --target FennicBundle
echo "built $top/apps/Fennic/build/Dulmere.app"
