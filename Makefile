# Set-up, build and test in one command each. Each command first installs the
# Debian packages it needs that are missing (scripts/setup).
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
SANITIZE_BUILD ?= build-asan
BENCH_BUILD ?= build-release
FUZZ_SECONDS ?= 1800
SERVE_PORT ?= 8080
SERVE_ROOT ?=
JOBS ?= $(shell nproc)
# Set by `make test` alone: warnings fail the builds it makes.
WERROR ?=

FUZZ_TARGETS = lexer_fuzz compile_fuzz loader_fuzz dbf_open_fuzz index_fuzz order_walk_fuzz restore_fuzz append_text_fuzz

.PHONY: all setup-test configure build serve test clean fuzz-configure fuzz-build fuzz \
  sanitize-configure sanitize-build sanitize-test

all: build

# What the suite needs (serve and bench install less: scripts/setup).
setup-test:
	@sh scripts/setup test

configure: setup-test
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The sample site (or the pages in SERVE_ROOT) through lighttpd on
# http://127.0.0.1:$(SERVE_PORT)/ until Ctrl-C; only the two programs are built.
serve:
	@sh scripts/setup serve
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) --target zepserver zeporb -j $(JOBS)
	@sh scripts/serve $(BUILD) $(SERVE_PORT) "" "$(SERVE_ROOT)"

# The whole suite: the fuzz targets' regression runs (their seeds, then a
# fixed number of inputs from a fixed seed, one line each of what they did),
# then the suite with a PostgreSQL server of its own for the ODBC tests, then
# the sanitizer build's tests (below).
test: WERROR = -DZEP_WERROR=ON
test: build fuzz-build sanitize-build
	@cd $(FUZZ_BUILD) && ctest -L '^fuzz$$' -j $(JOBS) --output-on-failure
	@cat $(FUZZ_BUILD)/tests/fuzz/*_run/summary
	@cd $(BUILD) && sh $(CURDIR)/scripts/with_postgres ctest --output-on-failure -j $(JOBS)
	@$(SANITIZE_TESTS)

# The sanitizer build: AddressSanitizer and UndefinedBehaviorSanitizer over
# everything (-O1, assertions on, line tables for the stacks); its tests are
# the unit tests (each program run whole, in parts), the ODBC harness against
# the instrumented driver library and the end-to-end cases run directly. The
# first finding ends the program that has it, with its own exit status and a
# stack.
SANITIZE_TESTS = cd $(SANITIZE_BUILD) && \
  env ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:exitcode=86 \
      UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:exitcode=87 \
  sh $(CURDIR)/scripts/with_postgres ctest --output-on-failure -j $(JOBS)

sanitize-configure: setup-test
	@cmake -S . -B $(SANITIZE_BUILD) -DZEP_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
	  "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" $(WERROR) >/dev/null

sanitize-build: sanitize-configure
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

sanitize-test: sanitize-build
	@$(SANITIZE_TESTS)

# The fuzz targets need clang and libFuzzer; only they are built there.
fuzz-configure: setup-test
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZEP_FUZZ=ON $(WERROR) \
	  -DZEP_FUZZ_SECONDS=$(FUZZ_SECONDS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

fuzz-build: fuzz-configure
	@cmake --build $(FUZZ_BUILD) --target $(FUZZ_TARGETS) -j $(JOBS)

# Open-ended fuzzing with fresh seeds, FUZZ_SECONDS each target, all at once:
# make fuzz FUZZ_SECONDS=3600. Every input it finds goes into the seeds.
fuzz: fuzz-build
	@cd $(FUZZ_BUILD) && ctest -L '^fuzz_open$$' -j $(JOBS) --output-on-failure

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(SANITIZE_BUILD) $(BENCH_BUILD)

# The benchmarks, on demand only (never part of test): their own packages, an
# optimised (Release, -O3) build of what they time, the C program that only
# prints, then the benchmarks.
.PHONY: bench bench-build

bench-build:
	@sh scripts/setup bench
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O3 -DNDEBUG" >/dev/null
	@cmake --build $(BENCH_BUILD) --target zeporb zepserver dbf_bench index_bench -j $(JOBS)
	@mkdir -p $(BENCH_BUILD)/bench
	@cc -O2 -Wall -Wextra -o $(BENCH_BUILD)/bench/fixed_response bench/fixed_response.c

bench: bench-build
	@echo "$$(nproc) cores, load average $$(cut -d' ' -f1-3 /proc/loadavg)"
	@for b in request_cost stale_page interpreter large_inputs dbf_engine index_engine index_build; do /usr/bin/python3 -B bench/$$b.py $(BENCH_BUILD) || exit 1; done
