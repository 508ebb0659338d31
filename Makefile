# The two everyday commands: `make run` and `make check`. `make install` puts the program, its
# desktop entry and icon under PREFIX (~/.local by default), `make uninstall` takes them away
# again. `make bench` measures speed, `make fuzz` runs the fuzz targets for a fixed time
# (FUZZ_SECONDS per target; not part of `make check`). JOBS sets the parallel build jobs.
JOBS ?= $(shell nproc)
PREFIX ?= $(HOME)/.local

.PHONY: run run-xvfb install uninstall screenshots-xvfb check bench fuzz deps build clean

deps:
	@bash scripts/install-deps.sh run

# The program alone: no test or benchmark packages are needed to configure it.
build: deps
	@cmake --preset release -DBRINQUELL_BUILD_TESTS=OFF -DBRINQUELL_BUILD_BENCH=OFF >/dev/null
	@cmake --build --preset release -j $(JOBS) --target brinquell

run: build
	./build/release/brinquell

# The window on a virtual X display, for machines without one: nothing shows on the screen of
# the machine; it is for trying the program over SSH with a screen grabber, and for tests.
run-xvfb: build
	@bash scripts/install-deps.sh run xvfb
	xvfb-run -a -s "-screen 0 1600x1000x24" ./build/release/brinquell

install: build
	@cmake --install build/release --prefix "$(PREFIX)"

# Reads only the list the install kept under PREFIX; fails, removing nothing, when there is none.
uninstall:
	@cmake -DBRINQUELL_PREFIX="$(PREFIX)" -P scripts/uninstall.cmake

# The screenshot test through a real X11 window on a virtual display; PNGs land in
# build/ci/screenshots.
screenshots-xvfb:
	@bash scripts/install-deps.sh run test
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS) --target MainWindowTest WelcomeScreenTest SidebarWindowTest DialogWindowTest
	cd build/ci/tests && for t in MainWindowTest WelcomeScreenTest SidebarWindowTest DialogWindowTest; do \
	  QT_QPA_PLATFORM=xcb QT_QUICK_BACKEND=software QT_FONT_DPI=96 TZ=Europe/Berlin \
	  LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8 BRINQUELL_USER_NAME="Alex Beispiel" ASAN_OPTIONS=detect_leaks=0 \
	  xvfb-run -a -s "-screen 0 1600x1000x24" ./$$t || exit 1; done

# Every test under the sanitizers; the benchmarks are compiled as well, so that they cannot rot,
# but only `make bench` runs them.
check:
	@bash scripts/install-deps.sh run test
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)
	@ctest --preset ci -j $(JOBS)

bench:
	@bash scripts/install-deps.sh run test bench
	@cmake --preset release -DBRINQUELL_BUILD_TESTS=ON -DBRINQUELL_BUILD_BENCH=ON >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@bash scripts/run-benchmarks.sh build/release

fuzz:
	@bash scripts/install-deps.sh run fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target session_line_fuzz incremental_reader_fuzz claudeai_import_fuzz needle_scan_fuzz
	@bash scripts/run-fuzz.sh build/fuzz

clean:
	rm -rf build
