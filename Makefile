# Two commands for a new user: `make run` plays, `make test` tests.
BUILD ?= build
CMAKE_FLAGS ?=
JOBS ?= $(shell nproc)
RUN_FLAGS ?= --headless --autoplay --duration 300 --status 30 --summary

.PHONY: setup configure build run test bench clean

setup:
	@bash scripts/setup

# Ninja, where present, compiles every library's sources side by side instead
# of one library after another; an existing build folder keeps its generator.
GENERATOR = $(if $(wildcard $(BUILD)/CMakeCache.txt),,$(if $(shell command -v ninja),-G Ninja))

configure: setup
	@cmake -S . -B $(BUILD) $(GENERATOR) $(CMAKE_FLAGS) >/dev/null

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
