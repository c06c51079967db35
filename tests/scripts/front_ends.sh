#!/bin/sh
# The print job and the command line stand apart from the window: no file of job/ or
# command_line/ includes a header of the window (app/) or of Qt Widgets, and the
# test program of the job's page part, which makes a PDF file, needs neither Qt
# Widgets nor Qt PrintSupport (the linker keeps only the libraries a program uses).
#   front_ends.sh SOURCE_FOLDER QT_WIDGETS_HEADERS [JOB_TEST_PROGRAM]
set -eu
source=$1
widgets=$2
program=${3:-}
[ -d "$widgets" ] || { echo "no Qt Widgets headers in $widgets"; exit 77; }

bad=0
for file in "$source"/job/* "$source"/command_line/*; do
    case $file in *.h|*.cpp) ;; *) continue ;; esac
    for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]\([^">]*\)[">].*/\1/p' "$file"); do
        name=${header##*/}
        if [ -e "$source/app/$name" ]; then
            echo "$file includes $header, a header of the window"
            bad=1
        elif [ -e "$widgets/$name" ] || [ "${header%%/*}" = QtWidgets ]; then
            echo "$file includes $header, a header of Qt Widgets"
            bad=1
        fi
    done
done

if [ -n "$program" ]; then
    command -v readelf >/dev/null || { echo "no readelf here"; exit 77; }
    for library in Widgets PrintSupport; do
        if readelf -d "$program" | grep -q "NEEDED.*libQt6$library"; then
            echo "$program, which makes a PDF file and prints on no printer, needs Qt $library"
            bad=1
        fi
    done
fi
exit $bad
