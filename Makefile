# The two everyday commands: `make run` and `make check`. `make bench` measures speed, `make fuzz`
# runs the fuzz targets for a fixed time (FUZZ_SECONDS per target; not part of `make check`).
JOBS ?= $(shell nproc)

.PHONY: run check bench fuzz deps build clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS) --target brinquell

run: build
	./build/release/brinquell

check: deps
	@cmake --preset ci >/dev/null
	@cmake --build --preset ci -j $(JOBS)
	@ctest --preset ci -j $(JOBS)

bench: deps
	@cmake --preset release >/dev/null
	@cmake --build --preset release -j $(JOBS)
	@bash scripts/run-benchmarks.sh build/release

fuzz:
	@bash scripts/install-deps.sh --fuzz
	@cmake --preset fuzz >/dev/null
	@cmake --build --preset fuzz -j $(JOBS) --target session_line_fuzz incremental_reader_fuzz claudeai_import_fuzz
	@bash scripts/run-fuzz.sh build/fuzz

clean:
	rm -rf build
