#!/bin/sh
# Runs a fuzz target in a fresh working directory: DIR is emptied and made
# again, and the target runs inside it as ./target with the corpus folder
# ./corpus (CORPUS, or an empty folder for the inputs the run finds when
# CORPUS is "-") and its seeds ./seeds (SEEDS), with a fixed environment
# and the addresses of its memory fixed (no address randomisation). The
# fuzzer takes compared values, pointers among them, into the inputs it
# makes, and the stack starts below the program's arguments and
# environment: only with the same names of the same lengths, wherever the
# build tree lives, does one seed give one run. The fuzzer's output goes to
# DIR/log, shown when the run fails; DIR/summary is one line of what the run
# did (the target, its seed, the inputs it ran, the coverage and the corpus
# it reached), the same for every run of one commit.
# Usage: fresh_dir_run.sh DIR TARGET CORPUS SEEDS FUZZER-OPTIONS...
set -eu
dir=$1
target=$2
corpus=$3
seeds=$4
shift 4
rm -rf "$dir"
mkdir -p "$dir"
cd "$dir"
ln -s "$target" target
ln -s "$seeds" seeds
if [ "$corpus" = "-" ]; then
  mkdir corpus
else
  ln -s "$corpus" corpus
fi
fixed=""
if setarch "$(uname -m)" -R true 2>/dev/null; then
  fixed="setarch $(uname -m) -R"
else
  echo "note: address randomisation cannot be turned off here; runs from one seed may differ" >&2
fi
status=0
env -i PATH=/usr/bin:/bin LC_ALL=C $fixed ./target "$@" corpus seeds >log 2>&1 || status=$?
seed=$(sed -n 's/^INFO: Seed: //p' log | head -n 1)
done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' log | tail -n 1 | sed -E 's/[[:space:]]+(exec\/s|rss):.*//; s/[[:space:]]+/ /g')
printf '%s: seed %s, %s, status %s\n' "$(basename "$target")" "${seed:-?}" "${done_line:-no summary}" "$status" >summary
cat summary
if [ "$status" -ne 0 ]; then
  cat log >&2
fi
exit "$status"
