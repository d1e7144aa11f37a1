# Two commands for a new user: `make run` plays, `make test` tests.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
RUN_FLAGS ?= --headless --autoplay --duration 300 --status 30 --summary

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup

configure: setup
	@cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/restaurant $(RUN_FLAGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

bench: build
	@for b in $(BUILD)/bench/*_bench; do $$b; done

clean:
	rm -rf $(BUILD)
