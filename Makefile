# Quibbix: the two commands that set up a fresh machine are `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc)
CMAKE_FLAGS ?=
PLAYERS    ?= 2

.PHONY: deps configure build test test-fast test-asan bench fuzz run run-server clean

deps:
	@bash scripts/deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUIBBIX_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Every test, then the same tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
test: build
	@bash scripts/with-postgres.sh ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j $(JOBS)
	@$(MAKE) --no-print-directory test-asan

test-fast: build
	@bash scripts/with-postgres.sh ctest --test-dir $(BUILD) --output-on-failure --timeout 600 -j $(JOBS)

test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUIBBIX_SANITIZE=ON \
		-DQUIBBIX_WERROR=ON -DQUIBBIX_BENCH=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan.supp:print_suppressions=0 \
		bash scripts/with-postgres.sh ctest --test-dir $(ASAN_BUILD) --output-on-failure --timeout 600 -j $(JOBS)

# Every fuzz target for FUZZ_SECONDS (default 60) each, built with clang in build-fuzz/.
fuzz:
	@bash scripts/deps.sh --fuzz
	@JOBS=$(JOBS) CMAKE_FLAGS="$(CMAKE_FLAGS)" bash scripts/fuzz.sh

bench: build
	@bash scripts/bench.sh $(BUILD)

run: build
	@PLAYERS=$(PLAYERS) bash scripts/run.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
