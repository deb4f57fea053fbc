#!/bin/sh
# Runs a fuzz target in a fresh working directory: DIR is emptied and made
# again, with an empty corpus folder DIR/corpus for the inputs the run finds,
# and the command runs inside it with the addresses of its memory fixed
# (no address randomisation): the fuzzer takes compared values, pointers
# among them, into the inputs it makes, so only then does one seed give one
# run. The fuzzer's output goes to DIR/log, shown when the run fails; DIR/summary
# is one line of what the run did (the target, its seed, the inputs it ran,
# the coverage and the corpus it reached), the same for every run of one
# commit. Usage: fresh_dir_run.sh DIR COMMAND ARGS...
set -eu
dir=$1
shift
rm -rf "$dir"
mkdir -p "$dir/corpus"
cd "$dir"
fixed=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed="setarch $(uname -m) -R"
else
  echo "note: address randomisation cannot be turned off here; runs from one seed may differ" >&2
fi
status=0
$fixed "$@" >log 2>&1 || status=$?
seed=$(sed -n 's/^INFO: Seed: //p' log | head -n 1)
done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' log | tail -n 1 | sed -E 's/[[:space:]]+(exec\/s|rss):.*//; s/[[:space:]]+/ /g')
printf '%s: seed %s, %s, status %s\n' "$(basename "$1")" "${seed:-?}" "${done_line:-no summary}" "$status" >summary
cat summary
if [ "$status" -ne 0 ]; then
  cat log >&2
fi
exit "$status"
