# The two commands of the README: `make run` and `make test`.
# Both install what is missing (scripts/install-deps), then build in build/.

BUILD_DIR ?= build
JOBS ?= $(shell nproc)

.PHONY: run test build deps sanitize bench fuzz pages screenshots clean

run: build
	./$(BUILD_DIR)/pellatin

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

build: deps
	cmake -S . -B $(BUILD_DIR) -DPELLATIN_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)

deps:
	./scripts/install-deps

# Every test, the end-to-end ones too, built with AddressSanitizer and
# UndefinedBehaviorSanitizer in their own tree; any error they find fails its test.
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
sanitize: deps
	cmake -S . -B build-sanitize -DPELLATIN_TESTS=ON \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# Benchmarks: built in their own tree with optimisation, not part of `make test`.
bench: deps
	cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DPELLATIN_TESTS=OFF -DPELLATIN_BENCHMARKS=ON
	cmake --build build-bench -j $(JOBS)
	for b in build-bench/bench/*_bench; do $$b; done

# libFuzzer targets need clang; FUZZ_SECONDS sets how long each session runs. Each fuzzer
# runs twice: on its own corpus of small inputs, then on the load files its build wrote
# to seeds/, which pass the reader's 128 KiB block (FUZZ_MAX_LEN leaves them room). Those
# run some 30 times slower, so they keep a corpus of their own and do not slow the first.
FUZZ_SECONDS ?= 60
FUZZ_MAX_LEN ?= 262144
fuzz:
	./scripts/install-deps fuzz
	CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELLATIN_TESTS=OFF -DPELLATIN_FUZZ=ON
	cmake --build build-fuzz -j $(JOBS) --target fuzzers
	for f in build-fuzz/tests/fuzz/*_fuzzer; do \
	  name=$$(basename $$f); corpus=build-fuzz/corpus/$$name; seeds=build-fuzz/seeds/$$name; \
	  mkdir -p $$corpus $$corpus-large $$seeds; \
	  $$f -max_total_time=$(FUZZ_SECONDS) $$corpus && \
	  $$f -max_total_time=$(FUZZ_SECONDS) -max_len=$(FUZZ_MAX_LEN) $$corpus-large $$seeds \
	  || exit 1; done

# Each page rendered to pages/*.png.
pages: build
	QT_QPA_PLATFORM=offscreen ./$(BUILD_DIR)/tests/renderpages pages

# Screenshots of the real program under Xvfb, for the README.
screenshots: build
	/usr/bin/python3 -B tests/e2e/screenshots.py $(BUILD_DIR)/pellatin \
	  $(BUILD_DIR)/tests/simulateddevices $(BUILD_DIR)/tests/grabscreen docs

clean:
	rm -rf $(BUILD_DIR) build-sanitize build-bench build-fuzz
