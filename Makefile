# Set-up, build and test in one command each.
BUILD ?= build
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 20
SERVE_PORT ?= 8080
SERVE_ROOT ?=
JOBS ?= $(shell nproc)

.PHONY: all setup configure build serve test clean fuzz-configure fuzz-build fuzz

all: build

setup:
	@sh scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# The sample site (or the pages in SERVE_ROOT) through lighttpd on
# http://127.0.0.1:$(SERVE_PORT)/ until Ctrl-C; only the two programs are built.
serve: configure
	@cmake --build $(BUILD) --target zepserver zeporb -j $(JOBS)
	@sh scripts/serve $(BUILD) $(SERVE_PORT) "" "$(SERVE_ROOT)"

# The fuzz targets for a short run each, then the whole suite with a
# PostgreSQL server of its own for the ODBC tests.
test: build fuzz-build
	@cd $(FUZZ_BUILD) && ctest -L fuzz --output-on-failure
	@cd $(BUILD) && sh $(CURDIR)/scripts/with_postgres ctest --output-on-failure -j $(JOBS)

# The fuzz targets need clang and libFuzzer; only they are built there.
fuzz-configure: setup
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZEP_FUZZ=ON \
	  -DZEP_FUZZ_SECONDS=$(FUZZ_SECONDS) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

fuzz-build: fuzz-configure
	@cmake --build $(FUZZ_BUILD) --target lexer_fuzz compile_fuzz loader_fuzz dbf_open_fuzz index_fuzz order_walk_fuzz restore_fuzz -j $(JOBS)

# A fuzz run on its own, as long as asked: make fuzz FUZZ_SECONDS=3600
fuzz: fuzz-build
	@cd $(FUZZ_BUILD) && ctest -L fuzz --output-on-failure

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)

# The benchmarks, on demand only (never part of test): their own packages, an
# optimised build of the two programs, the C program that only prints, then
# the benchmarks. GCC 12 warns falsely about a string copy at -O3
# (-Wrestrict), so the release build stays at -O2.
BENCH_BUILD ?= build-release

.PHONY: bench bench-setup bench-build

bench-setup:
	@sh scripts/setup php-cgi php-cli lua5.4 wrk lighttpd curl valgrind

bench-build: setup
	@cmake -S . -B $(BENCH_BUILD) -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" >/dev/null
	@cmake --build $(BENCH_BUILD) --target zeporb zepserver dbf_bench index_bench -j $(JOBS)
	@mkdir -p $(BENCH_BUILD)/bench
	@cc -O2 -Wall -Wextra -Werror -o $(BENCH_BUILD)/bench/fixed_response bench/fixed_response.c

bench: bench-setup bench-build
	@echo "$$(nproc) cores, load average $$(cut -d' ' -f1-3 /proc/loadavg)"
	@for b in request_cost stale_page interpreter large_inputs dbf_engine index_engine index_build; do /usr/bin/python3 -B bench/$$b.py $(BENCH_BUILD) || exit 1; done
