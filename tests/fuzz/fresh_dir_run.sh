#!/bin/sh
# Runs a fuzz target in a fresh working directory: DIR is emptied and made
# again, with an empty corpus folder DIR/corpus for the inputs the run finds,
# and the command runs inside it with the addresses of its memory fixed
# (no address randomisation): the fuzzer takes compared values, pointers
# among them, into the inputs it makes, so only then does one seed give one
# run. Usage: fresh_dir_run.sh DIR COMMAND ARGS...
set -eu
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/corpus"
cd "$dir"
if setarch "$(uname -m)" -R true 2>/dev/null; then
  exec setarch "$(uname -m)" -R "$@"
fi
echo "note: address randomisation cannot be turned off here; runs from one seed may differ" >&2
exec "$@"
