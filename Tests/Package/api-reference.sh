#!/usr/bin/env bash
# Builds the API reference with Doxygen into a temporary folder and fails on
# any warning about the public headers' documentation.
#   api-reference.sh SOURCE_DIR
set -euo pipefail
cd "$1"
command -v doxygen >/dev/null || { echo "FAIL: doxygen is not installed (scripts/install-deps installs it)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
{ cat docs/api/Doxyfile; echo "OUTPUT_DIRECTORY = $work"; echo "WARN_LOGFILE = $work/warnings.log"; } | doxygen - >"$work/doxygen.log" 2>&1 \
    || { cat "$work/doxygen.log"; echo "FAIL: doxygen" >&2; exit 1; }
[ -f "$work/html/index.html" ] || { echo "FAIL: no index.html" >&2; exit 1; }
# Descriptions from the headers' own comments reach the reference.
grep -q "Creates an active object at the root of the active scene" "$work/html/classengine_1_1SceneObject.html" \
    || { echo "FAIL: the headers' comments are not in the reference" >&2; exit 1; }
if [ -s "$work/warnings.log" ]; then
    cat "$work/warnings.log"
    echo "FAIL: $(wc -l <"$work/warnings.log") doxygen warnings" >&2
    exit 1
fi
echo "PASS: $(ls "$work/html" | wc -l) pages, no warnings"
