#!/bin/sh
# Every program the build makes finds its libraries where they are and nowhere
# else: no empty or relative entry in its library path (an empty one is the current
# folder), and the program itself, started from a folder that holds a file named
# like each library it needs, prints a page as it would anywhere. Where the window's
# side is a module of its own (carried in the program file), a file named like it
# and like each library it needs is there too, and --print loads the program's own
# module and goes as far as the spooler (none here) all the same.
#   library_paths.sh BUILD_FOLDER PROGRAM DATA_FILE [WINDOW_MODULE]
set -eu
build=$1
program=$2
data=$3
module=${4:-}
for tool in readelf ldd; do
    command -v "$tool" >/dev/null || { echo "no $tool here"; exit 77; }
done

# The programs and libraries of the build, not CMake's probes of the compiler.
bad=0
checked=0
for file in $(find "$build" -path '*/CMakeFiles' -prune -o -type f -perm -u+x -print); do
    [ "$(head -c 4 "$file" | od -An -c | tr -d ' ')" = '177ELF' ] || continue
    checked=$((checked + 1))
    paths=$(readelf -d "$file" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
    [ -n "$paths" ] || continue
    # An entry that is empty (the current folder), relative, or relative to the
    # program's own folder ($ORIGIN) is refused.
    wrong=$(printf '%s\n' "$paths" |
        awk -F: '{ for (i = 1; i <= NF; ++i) if (substr($i, 1, 1) != "/") n++ } END { print n + 0 }')
    if [ "$wrong" -gt 0 ]; then
        echo "$file looks for libraries in $wrong empty or relative places: [$paths]"
        bad=1
    fi
done
[ "$checked" -gt 0 ] || { echo "no program found in $build"; exit 1; }
[ "$bad" -eq 0 ] || exit 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/planted"
names=$(ldd "$program" ${module:+"$module"} | sed -n 's|^[[:space:]]*\([^[:space:]]*\).*|\1|p' |
    sed 's|.*/||; /:$/d' | sort -u)
[ -n "$names" ] || { echo "ldd names no library of $program"; exit 1; }
[ -z "$module" ] || names="$names ${module##*/} libcups.so.2"
for name in $names; do
    echo 'not a library' > "$scratch/planted/$name"
done
cp "$data" "$scratch/dati.tsl"
cd "$scratch/planted"
if ! out=$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen \
    "$program" --pdf "$scratch/biglietti.pdf" "$scratch/dati.tsl" 2>&1); then
    echo "started among files named like its libraries ($(echo $names)), the program failed: $out"
    exit 1
fi
[ "$(head -c 5 "$scratch/biglietti.pdf")" = '%PDF-' ] || { echo "no PDF: $out"; exit 1; }

[ -n "$module" ] || exit 0
set +e
out=$(env -u LD_LIBRARY_PATH QT_QPA_PLATFORM=offscreen CUPS_SERVER="$scratch/no-spooler.sock" \
    "$program" --print "$scratch/dati.tsl" 2>&1)
status=$?
set -e
case $out in
*"Il sistema di stampa non risponde"*) [ "$status" -eq 1 ] && exit 0 ;;
esac
echo "started among files named like its module and libraries, --print ended with $status: $out"
exit 1
