#!/usr/bin/env bash
# Installs the package from a build folder into a temporary prefix, builds the
# examples out of the tree against it, runs them headless and checks what they
# print. Also checks that a missing dependency stops the consumer's configure
# with a message that names it.
#   example-build.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; fail "install"; }
[ -f "$prefix/lib/cmake/Tessor/TessorConfig.cmake" ] || fail "no TessorConfig.cmake under $prefix/lib/cmake/Tessor"

configure() {  # name build-dir extra-args...
    local name=$1 dir=$2; shift 2
    cmake -S "$src/examples/$name" -B "$dir" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_BUILD_TYPE=Debug "$@"
}

for ex in engine-only hello-game; do
    configure "$ex" "$work/$ex" >"$work/$ex.configure.log" 2>&1 || { cat "$work/$ex.configure.log"; fail "configure $ex"; }
    cmake --build "$work/$ex" -j 4 >"$work/$ex.build.log" 2>&1 || { cat "$work/$ex.build.log"; fail "build $ex"; }
done

# The engine alone: a box falls and rests on the ground.
out=$("$work/engine-only/engine-only" 2>&1) || { echo "$out"; fail "engine-only exited non-zero"; }
echo "$out"
grep -q "at rest on the ground" <<<"$out" || fail "engine-only: the box did not come to rest"

# The game: the spinner's turns reach the manager through the event bus, the
# screen shows them and each one plays a beep.
out=$(cd "$work" && "$work/hello-game/hello-game" --headless --seconds 5 2>&1) || { echo "$out"; fail "hello-game exited non-zero"; }
echo "$out"
grep -q "^hello-game: turn 1$" <<<"$out" || fail "hello-game: no first turn"
summary=$(grep "^hello-game: .* frames" <<<"$out") || fail "hello-game: no summary line"
# 5 s at 180 degrees per second: 2 full turns, one beep each, the screen says so.
grep -q "frames, 2 turns, 2 beeps, screen says 'Turns: 2'" <<<"$summary" || fail "hello-game: unexpected summary: $summary"

# A dependency that cannot be found is named in the consumer's configure error
# (a find module that finds nothing stands for Bullet not being installed).
mkdir -p "$work/nobullet-modules"
echo 'set(Bullet_FOUND FALSE)' >"$work/nobullet-modules/FindBullet.cmake"
if configure engine-only "$work/nobullet" -DCMAKE_MODULE_PATH="$work/nobullet-modules" >"$work/nobullet.log" 2>&1; then
    fail "configure without Bullet succeeded"
fi
grep -q "dependency Bullet could not be found" "$work/nobullet.log" || { cat "$work/nobullet.log"; fail "the missing dependency is not named"; }
echo "PASS"
