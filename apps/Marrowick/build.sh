#!/usr/bin/env bash
# Builds Ulvastra alone into apps/Marrowick/build/Ulvastra.app.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/bootstrap"
cd "$top"
cmake --preset dev >/dev/null
cmake --build --preset dev --target MarrowickBundle
echo "built $top/apps/Marrowick/build/Ulvastra.app"
