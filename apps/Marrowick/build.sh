#!/usr/bin/env bash
# Builds Ulvastra alone into apps/Marrowick/build/Ulvastra.app.
exec "$(dirname "$0")/../../scripts/build-app" Marrowick
