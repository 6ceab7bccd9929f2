# Two entry points: `make run` plays the game, `make test` builds and runs
# every test. Both install missing Debian packages first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build-test

.PHONY: run test build build-test deps clean

deps:
	@bash tools/install-deps.sh

$(RELEASE_DIR)/build.ninja:
	cmake -S . -B $(RELEASE_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Release -DSHMUP_TESTS=OFF

build: deps $(RELEASE_DIR)/build.ninja
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: build
	./$(RELEASE_DIR)/bin/shmup $(ARGS)

$(TEST_DIR)/build.ninja:
	cmake -S . -B $(TEST_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHMUP_SANITIZE=ON -DSHMUP_BENCH=ON

build-test: deps $(TEST_DIR)/build.ninja
	cmake --build $(TEST_DIR) -j $(JOBS)

test: build-test
	cd $(TEST_DIR) && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
		ctest --output-on-failure -j $(JOBS) --timeout 300

clean:
	rm -rf $(RELEASE_DIR) $(TEST_DIR)
