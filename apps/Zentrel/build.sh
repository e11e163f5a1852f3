#!/usr/bin/env bash
# Builds Brellide alone into apps/Zentrel/build/Brellide.app.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/bootstrap"
cd "$top"
cmake --preset dev >/dev/null
cmake --build --preset dev --target ZentrelBundle
echo "built $top/apps/Zentrel/build/Brellide.app"
