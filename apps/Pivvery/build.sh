#!/usr/bin/env bash
# Builds Ostravel alone into apps/Pivvery/build/Ostravel.app.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
"$top/scripts/bootstrap"
cd "$top"
cmake --preset dev >/dev/null
cmake --build --preset dev --target PivveryBundle
echo "built $top/apps/Pivvery/build/Ostravel.app"
