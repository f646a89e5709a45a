#!/usr/bin/env bash
# Builds the Debian package from a configured build folder and checks its file
# list and its control fields.
#   deb-contents.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -B "$work" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip >"$work/cpack.log" 2>&1 \
    || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/tessor-dev_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || { cat "$work/cpack.log"; fail "no tessor-dev .deb written"; }
echo "package: $(basename "$deb")"
dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/files"

must_have=(
    /usr/lib/tessor/libengine_core.so
    /usr/lib/tessor/libengine_platform.so
    /usr/lib/tessor/libtessor.so
    /usr/lib/tessor/libtessor_tool.so
    /usr/include/tessor/Engine/Core/SceneObject.h
    /usr/include/tessor/TessorCode/Core/SingletonMono.h
    /usr/include/tessor/TessorCode/Events/EventMa.h
    /usr/include/tessor/TessorCodeTool/Version/ABVersion.h
    /usr/lib/cmake/Tessor/TessorConfig.cmake
    /usr/lib/cmake/Tessor/TessorConfigVersion.cmake
    /usr/lib/cmake/Tessor/TessorTargets.cmake
)
for f in "${must_have[@]}"; do
    grep -qx "$f" "$work/files" || fail "missing $f"
done
# The game, its tests and the project's own tools are not part of the package;
# neither are sources.
if grep -E '/(libgame|libtest_support)\.so$|/bin/|\.cpp$|/Tests/|/Game/' "$work/files"; then
    fail "files that do not belong to the package"
fi

[ "$(dpkg-deb -f "$deb" Package)" = tessor-dev ] || fail "package name"
depends=$(dpkg-deb -f "$deb" Depends)
for d in libbullet-dev librttr-dev libsdl2-dev libopenal-dev fonts-liberation; do
    grep -q "\b$d\b" <<<"$depends" || fail "Depends lacks $d: $depends"
done

# The game's package beside it: the program, its library, its Assets, the
# desktop entry and the icon, on the libraries of tessor-dev.
game=$(ls "$work"/tank-race_*.deb 2>/dev/null | head -1)
[ -n "$game" ] || { cat "$work/cpack.log"; fail "no tank-race .deb written"; }
dpkg-deb -c "$game" | awk '{print $NF}' | sed 's|^\./|/|' >"$work/game-files"
for f in /usr/bin/tank-race /usr/lib/tank-race/libgame.so /usr/share/tank-race/Assets/Scenes/Race.json \
         /usr/share/tank-race/Assets/Scenes/Fortress.json /usr/share/applications/tank-race.desktop \
         /usr/share/icons/hicolor/scalable/apps/tank-race.svg; do
    grep -qx "$f" "$work/game-files" || fail "tank-race package: missing $f"
done
if grep -E '/usr/(include|lib/tessor)/|\.cpp$' "$work/game-files"; then
    fail "tank-race package: files of tessor-dev or sources"
fi
[ "$(dpkg-deb -f "$game" Package)" = tank-race ] || fail "game package name"
grep -q "tessor-dev (= " <<<"$(dpkg-deb -f "$game" Depends)" || fail "tank-race does not depend on tessor-dev"
echo "PASS: $(wc -l <"$work/files") + $(wc -l <"$work/game-files") entries"
