#!/usr/bin/env bash
# Builds Quistel alone into apps/Orrelan/build/Quistel.app.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/bootstrap"
cd "$top"
cmake --preset dev >/dev/null
cmake --build --preset dev --target OrrelanBundle
echo "built $top/apps/Orrelan/build/Quistel.app"
