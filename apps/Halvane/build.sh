#!/usr/bin/env bash
# Builds Pellinor alone into apps/Halvane/build/Pellinor.app.
exec "$(dirname "$0")/../../scripts/build-app" Halvane
