#!/bin/bash
# The compiler launcher of the fuzz build: a source file of the tree is
# handed to the compiler by its path relative to the working directory, so
# the names the instrumentation keeps of each file (the address checker's
# module names) are the same wherever the tree lives.
# Usage: relative_source.sh TREE COMPILER ARGS...
tree=$1
shift
args=()
for a in "$@"; do
  case $a in
    "$tree"/*.cpp) a=$(realpath --relative-to=. -s "$a") ;;
  esac
  args+=("$a")
done
exec "${args[@]}"
