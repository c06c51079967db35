#!/bin/sh
# `make clean` on a build folder where `make run` has kept the user's data removes
# what the build made and nothing else: the data file, copies saved under any name
# (without an extension, in other cases), PDFs and folders of the user's stay.
#   make_clean_keeps_the_data.sh MAKEFILE [BUILD_FOLDER]
# With a real build folder, its own top level is laid out again as the build makes it.
set -eu
makefile=$1
real=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
build=$scratch/build

# What the build makes: the real build's top level, else the usual one; beside the
# program, CMake's files, the program, its library and the code generators' folders.
mkdir -p "$build/app"
if [ -n "$real" ]; then
    for entry in "$real"/* "$real"/.[!.]*; do
        [ -e "$entry" ] || continue
        name=$(basename "$entry")
        [ "$name" = app ] && continue
        if [ -d "$entry" ]; then mkdir -p "$build/$name/sub"; : > "$build/$name/sub/x"; else : > "$build/$name"; fi
    done
else
    mkdir -p "$build/CMakeFiles" "$build/tests/xdg-data" "$build/data" "$build/printing"
    : > "$build/CMakeCache.txt"
    : > "$build/Makefile"
    : > "$build/tests/test_data"
fi
for name in CMakeFiles tessolario_autogen tessolario_app_autogen tessolario_window_autogen; do
    mkdir -p "$build/app/$name/include"
    : > "$build/app/$name/include/x.h"
done
for name in Makefile cmake_install.cmake tessolario libtessolario_app.a; do
    : > "$build/app/$name"
done

# What the user keeps beside the program, and what a user saved at the top.
mkdir -p "$build/app/sub" "$build/app/vecchi dati"
for name in Tessola.ini copia.tsl casa Ufficio.TSL biglietti.pdf Tessola.INI "sub/vecchio.tsl" \
    ".tessolario-1-a1B2c3.tmp" "vecchi dati/Tessola.ini"; do
    printf 'Anna %s\r\n' "$name" > "$build/app/$name"
done
printf 'Anna\r\n' > "$build/mia copia"
kept=$(cd "$build" && find . -mindepth 1 | grep -e '^./app/' -e '^./mia copia$' | grep -v -e '^./app/CMakeFiles' \
    -e '^./app/tessolario' -e '^./app/Makefile$' -e '^./app/cmake_install.cmake$' -e '^./app/libtessolario_app.a$' |
    LC_ALL=C sort | tr '\n' ' ')

make -s -f "$makefile" clean BUILD="$build"
left=$(cd "$build" && find . -mindepth 1 | grep -v '^./app$' | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "$kept" ] || { printf 'left behind: %s\nkept should be: %s\n' "$left" "$kept"; exit 1; }
for name in Tessola.ini casa "sub/vecchio.tsl" "vecchi dati/Tessola.ini"; do
    [ "$(cat "$build/app/$name")" = "$(printf 'Anna %s\r' "$name")" ] || { echo "$name changed"; exit 1; }
done

# A build folder with nothing of the user's in it goes altogether; and again, nothing to do.
rm -rf "$build/app/"* "$build/app/".[!.]* "$build/mia copia"
mkdir -p "$build/app/CMakeFiles" "$build/CMakeFiles"
: > "$build/app/tessolario"
: > "$build/CMakeCache.txt"
make -s -f "$makefile" clean BUILD="$build"
[ ! -e "$build" ] || { echo "left behind: $(cd "$build" && find . | tr '\n' ' ')"; exit 1; }
make -s -f "$makefile" clean BUILD="$build"
