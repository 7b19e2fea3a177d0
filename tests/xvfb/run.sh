#!/bin/sh
# Runs the command on the Xvfb that start.sh left in the folder.
set -eu
dir=$1
shift
DISPLAY=:$(cat "$dir/display")
export DISPLAY
exec "$@"
