#!/usr/bin/env bash
# Builds Ostravel alone into apps/Pivvery/build/Ostravel.app.
exec "$(dirname "$0")/../../scripts/build-app" Pivvery
