#!/usr/bin/env bash
# Installs the build into a temporary prefix and plays the installed game from
# an unrelated folder: it must find its Assets under its own prefix (no
# TANK_DATA, nothing of the source tree). Also checks the desktop entry and the
# icon, and that a build folder outside the source tree links the source tree's
# Assets beside its programs.
#   game-install.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
for f in bin/tank-race share/tank-race/Assets/Scenes/Race.json share/tank-race/Assets/Resources/Prefabs \
         share/applications/tank-race.desktop share/icons/hicolor/scalable/apps/tank-race.svg; do
    [ -e "$prefix/$f" ] || fail "not installed: $f"
done
grep -qx "Exec=tank-race" "$prefix/share/applications/tank-race.desktop" || fail "desktop entry: Exec"
grep -qx "Icon=tank-race" "$prefix/share/applications/tank-race.desktop" || fail "desktop entry: Icon"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/tank-race.desktop" || fail "desktop entry does not validate"
fi

# From an unrelated folder, without TANK_DATA: the installed Assets.
mkdir "$work/elsewhere"
cd "$work/elsewhere"
unset TANK_DATA
out=$(TANK_AUDIO=null "$prefix/bin/tank-race" --headless --scene NoSuchLevel 2>&1) && fail "a missing scene raced"
grep -qF "(searched $prefix/share/tank-race/Assets/Scenes)" <<<"$out" || { echo "$out"; fail "not the installed Assets"; }
out=$(TANK_AUDIO=null "$prefix/bin/tank-race" --headless --autoplay --scene Sprint --seed 2 2>&1) \
    || { echo "$out"; fail "the installed game's race exited non-zero"; }
grep -q "^outcome: finished" <<<"$out" || { echo "$out"; fail "the installed game's race did not finish"; }
echo "$out" | tail -1
out=$(TANK_AUDIO=null "$prefix/bin/tank-race" --validate Race 2>&1) || { echo "$out"; fail "--validate Race"; }
grep -qx "Race: no problems" <<<"$out" || { echo "$out"; fail "--validate: $out"; }

# A build folder outside the source tree: configured only, its programs' folder
# links the source tree's Assets.
cmake -S "$src" -B "$work/outside" -G Ninja -DTANK_BUILD_TESTS=OFF -DTANK_BUILD_BENCH=OFF >"$work/outside.log" 2>&1 \
    || { cat "$work/outside.log"; fail "configure outside the tree"; }
[ -d "$work/outside/bin/Assets/Scenes" ] || fail "no Assets beside the programs of a build folder outside the tree"
[ "$(cd "$work/outside/bin/Assets" && pwd -P)" = "$(cd "$src/Assets" && pwd -P)" ] || fail "bin/Assets is not the source tree's"
echo "PASS"
