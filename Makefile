# The two entry points of the README.
JOBS ?= $(shell nproc)
SECONDS_TO_PLAY ?= 120

.PHONY: deps play test release debug bench format package docs soak fuzz clang-release web-deps web-test web \
	web-browser-test web-bench

deps:
	scripts/install-deps

release: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tank-race

# The release build with clang instead of GCC (no tests: it checks that clang compiles it).
clang-release: deps
	cmake --preset clang-release
	cmake --build --preset clang-release -j $(JOBS)

# What the browser build links: Debian's emscripten and the libraries built
# from their Debian source packages into build/web-deps/prefix (kept between runs).
web-deps:
	JOBS=$(JOBS) scripts/web-deps

# The tests that make sense in a browser engine, built with emscripten and run under node.
web-test: deps
	JOBS=$(JOBS) scripts/web-test

# The game for the browser in build/web (index.html, the program, the packed
# Assets); prints the compressed download size.
web: deps
	JOBS=$(JOBS) scripts/web

# Serves build/web on 127.0.0.1 and plays it in headless Chromium (software WebGL):
# the race runs and taps move the player's tank; a screenshot in build/web.
web-browser-test: web
	scripts/web-browser-test

# The page's mean frame time at 540x960 in software WebGL.
web-bench: web
	scripts/web-browser-test --bench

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

# The Debian packages: the engine and the framework (build/release/tessor-dev_*.deb)
# and the game (build/release/tank-race_*.deb).
package: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tessor_tool tank-race
	cd build/release && cpack
	@ls build/release/*.deb

# The API reference from the headers' comments (build/docs/html/index.html).
docs: deps
	mkdir -p build/docs
	doxygen docs/api/Doxyfile
	@if [ -s build/docs/warnings.log ]; then cat build/docs/warnings.log; exit 1; fi
	@echo "API reference: build/docs/html/index.html"

# Races back to back for SOAK_MINUTES (30) and prints resident-memory samples and a verdict.
soak: deps
	cmake --preset release
	cmake --build --preset release -j $(JOBS) --target tank-soak
	scripts/soak

# Builds the fuzz targets with AFL++ and runs each for FUZZ_EXECS inputs (1000000), printing what each survived.
fuzz: deps
	JOBS=$(JOBS) scripts/fuzz build
	scripts/fuzz run
