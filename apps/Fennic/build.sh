#!/usr/bin/env bash
# Builds Dulmere alone into apps/Fennic/build/Dulmere.app.
exec "$(dirname "$0")/../../scripts/build-app" Fennic
