# The two commands of the README, and the steps they are made of.
#   make run   set everything up and open the reader on the built-in demo issue
#   make test  set everything up and run the whole suite, as built and sanitized

JOBS ?= $(shell nproc 2>/dev/null || echo 2)
BUILD ?= build
ASAN_BUILD ?= build-asan
TSAN_BUILD ?= build-tsan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build build-asan build-tsan test test-plain test-asan test-tsan format-check run bench fuzz format clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

build-asan: deps
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTAVRIK_SANITIZE=ON >/dev/null
	cmake --build $(ASAN_BUILD) -j $(JOBS)

test-plain: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS)

# The headless runs of the whole reader, two threads and all, under
# ThreadSanitizer: only that test program is built.
build-tsan: deps
	cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIK_TSAN=ON >/dev/null
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target tavrik_reader_tests

test-tsan: build-tsan
	cd $(TSAN_BUILD) && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 ./tavrik_reader_tests

# Every tracked C++ source as .clang-format lays it out, as a CI check would.
format-check: deps
	@git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
	@echo "format-check: every C++ source is formatted"

test: format-check test-plain test-asan test-tsan

# ARGS go to the reader, for example make run ARGS="--window --scale 2".
# Only what it runs is built: the reader, the tools that make the demo issue
# and the issue itself (make build or make test build the rest).
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target tavrik demo
	@scripts/run-demo.sh $(BUILD) $(ARGS)

# Benchmarks are run on demand, never as part of the suite.
bench: build
	@for b in $(BUILD)/bench_*; do echo "== $$b"; $$b; done

# libFuzzer runs of every fuzz target, FUZZ_SECONDS each, from the committed
# corpus; new inputs, crash inputs and the log go to fuzz-out/, not into the
# corpus. The targets keep their files in the memory system backend.
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRIK_FUZZ=ON >/dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@for f in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	  name=$${f##*/fuzz_}; out=$(CURDIR)/fuzz-out/$$name; mkdir -p $$out; \
	  echo "== fuzzing $$name for $(FUZZ_SECONDS) s"; \
	  $$f -max_total_time=$(FUZZ_SECONDS) -artifact_prefix=$$out/ $$out $(CURDIR)/fuzz/corpus/$$name \
	    >$$out.log 2>&1 || { tail -40 $$out.log; exit 1; }; \
	  grep -oE '#[0-9]+[[:space:]]+DONE.*exec/s: [0-9]+' $$out.log | tail -1; \
	done

# Applies .clang-format to every C++ source and header the repository holds.
format:
	git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(TSAN_BUILD) $(FUZZ_BUILD)
