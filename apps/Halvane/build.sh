#!/usr/bin/env bash
# Builds Pellinor alone into apps/Halvane/build/Pellinor.app.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/bootstrap"
cd "$top"
cmake --preset dev >/dev/null
cmake --build --preset dev --target HalvaneBundle
echo "built $top/apps/Halvane/build/Pellinor.app"
