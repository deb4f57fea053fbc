# Set-up, build and test in one command each.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all setup configure build test clean

all: build

setup:
	@sh scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD)
