# Two entry points: `make run` plays the game, `make test` builds and runs
# every test. Both install missing Debian packages first. `make tsan` runs the
# tests under ThreadSanitizer (slow; not part of `make test`).
JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build-test
TSAN_DIR := build-tsan

.PHONY: run test tsan build build-test deps clean tutorial-demo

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

# The leak checker's record of dynamic thread-local blocks can be wrong for
# those of the GL driver's libraries, and its scan then crashes at exit.
# TESTS=REGEX runs only the tests whose names match.
test: build-test
	cd $(TEST_DIR) && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
		ASAN_OPTIONS=$${ASAN_OPTIONS:-intercept_tls_get_addr=0} ctest --output-on-failure -j $(JOBS) --timeout 300 \
		$(if $(TESTS),-R '$(TESTS)')

# Records game/assets/tutorial/tutorial.demo again from its input script
# (tests/game_tutorial); the result is committed.
tutorial-demo: build-test
	cmake --build $(TEST_DIR) --target record_tutorial_demo

$(TSAN_DIR)/build.ninja:
	cmake -S . -B $(TSAN_DIR) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSHMUP_TSAN=ON -DSHMUP_BENCH=OFF

# The fuzz targets build with their own sanitizers and are left out. Reports
# from inside the software GL driver are filtered (tools/tsan.supp); any
# other report fails its test.
tsan: deps $(TSAN_DIR)/build.ninja
	cmake --build $(TSAN_DIR) -j $(JOBS)
	cd $(TSAN_DIR) && SDL_VIDEODRIVER=$${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=$${SDL_AUDIODRIVER:-dummy} \
		TSAN_OPTIONS="suppressions=$(CURDIR)/tools/tsan.supp second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) --timeout 600 -E '^fuzz[.]'

clean:
	rm -rf $(RELEASE_DIR) $(TEST_DIR) $(TSAN_DIR)
