# The two everyday commands: `make run` and `make test`. Both install what is missing first.
# `make run` builds the optimised client and stand-in server only (RELEASE_DIR, shared with the
# benchmarks); `make test` builds everything with the sanitizers (BUILD_DIR).
BUILD_DIR   ?= build
RELEASE_DIR ?= build-release
FUZZ_DIR    ?= build-fuzz
TSAN_DIR    ?= build-tsan
FUZZ_SECONDS ?= 600
JOBS        ?= $(shell nproc)
# Busy threads each benchmark program runs beside itself (0: a quiet run).
BENCH_LOAD  ?= 0

.PHONY: deps build test run bench fuzz tsan clean

deps:
	@scripts/setup-deps

build: deps
	@cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

run: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BUILD_TESTS=OFF >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS) --target vaxiqo vaxiqo-server
	@scripts/run $(RELEASE_DIR)

bench: deps
	@cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=ON >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)
	@BENCH_LOAD=$(BENCH_LOAD) scripts/bench $(RELEASE_DIR)

# libFuzzer programs built with clang, each run for FUZZ_SECONDS, two at a time.
fuzz: deps
	@scripts/setup-fuzz-deps
	@cmake -S . -B $(FUZZ_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
		-DCMAKE_CXX_COMPILER=clang++ -DVQ_FUZZ=ON -DVQ_BUILD_TESTS=OFF -DVQ_BUILD_BENCH=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	@scripts/fuzz $(FUZZ_DIR) $(FUZZ_SECONDS)

# The ThreadSanitizer programs of cmake/Tsan.cmake: the libraries in unity batches, the test files
# one by one (a unity batch of a test folder would take its files away from these programs).
tsan: deps
	@cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVQ_TSAN=ON -DVQ_BUILD_BENCH=OFF -DVQ_UNITY_BUILD=ON >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS) --target tsan_all
	@cd $(TSAN_DIR) && ctest --output-on-failure -R '^tsan_'

clean:
	@rm -rf $(BUILD_DIR) $(RELEASE_DIR) $(FUZZ_DIR) $(TSAN_DIR)
