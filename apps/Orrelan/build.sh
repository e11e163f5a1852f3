#!/usr/bin/env bash
# Builds Quistel alone into apps/Orrelan/build/Quistel.app.
exec "$(dirname "$0")/../../scripts/build-app" Orrelan
