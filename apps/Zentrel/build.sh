#!/usr/bin/env bash
# Builds Brellide alone into apps/Zentrel/build/Brellide.app.
exec "$(dirname "$0")/../../scripts/build-app" Zentrel
