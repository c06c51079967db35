#!/bin/sh
# `make clean` on a build folder where `make run` has kept the user's data: the data
# stay, what was built goes.
set -eu
makefile=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build
mkdir -p "$build/app/CMakeFiles" "$build/tests"
printf 'Anna\r\n' > "$build/app/Tessola.ini"
printf 'Anna\r\n' > "$build/app/copia.tsl"
: > "$build/app/tessolario"
: > "$build/CMakeCache.txt"
: > "$build/tests/test_data"
make -s -f "$makefile" clean BUILD="$build"
[ "$(cat "$build/app/Tessola.ini")" = "$(printf 'Anna\r')" ] || { echo "Tessola.ini is gone"; exit 1; }
[ -f "$build/app/copia.tsl" ] || { echo "the saved copy is gone"; exit 1; }
left=$(cd "$build" && find . -mindepth 1 | sort | tr '\n' ' ')
[ "$left" = "./app ./app/Tessola.ini ./app/copia.tsl " ] || { echo "left behind: $left"; exit 1; }
