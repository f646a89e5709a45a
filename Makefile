# The two entry points of the README.
JOBS ?= $(shell nproc)
SECONDS_TO_PLAY ?= 120

.PHONY: deps play test release debug bench format

deps:
	scripts/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tank-race

debug: deps
	cmake --preset debug
	cmake --build --preset debug -j $(JOBS)

# Builds the game and runs a race: a window where there is a display,
# otherwise a headless autopilot race that prints what happens.
play: release
	scripts/play

# Builds with the sanitizers and runs every test.
test: debug
	ctest --preset debug -j $(JOBS)

bench: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	scripts/bench

format:
	find Engine TessorCode TessorCodeTool Game Apps Tests Bench -name '*.h' -o -name '*.cpp' | xargs clang-format -i
