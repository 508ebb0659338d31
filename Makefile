# The two everyday commands: `make run` and `make check`. `make bench` measures speed.
JOBS ?= $(shell nproc)

.PHONY: run check bench deps build clean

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

clean:
	rm -rf build
