# The two set-up commands for a newcomer: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

BUILD_PACKAGES := cmake make g++
TEST_PACKAGES  := $(BUILD_PACKAGES) libgtest-dev libbenchmark-dev tmux groff-base

.PHONY: all build run test asan-test bench install uninstall package clean deps test-deps

all: build

deps:
	@scripts/ensure-packages.sh $(BUILD_PACKAGES)

test-deps:
	@scripts/ensure-packages.sh $(TEST_PACKAGES)

# The executable alone, without the tests.
build: deps
	cmake -S . -B $(BUILD) -DRB_TESTS=OFF -DRB_BENCH=OFF -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS) --target receipt-bundler

run: build
	$(BUILD)/receipt-bundler

test: test-deps
	cmake -S . -B $(BUILD) -DRB_TESTS=ON -DRB_BENCH=ON -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The same tests under AddressSanitizer and UndefinedBehaviorSanitizer.
asan-test: test-deps
	cmake -S . -B $(ASAN_BUILD) -DRB_SANITIZE=ON -DRB_TESTS=ON -DRB_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

bench: test-deps
	cmake -S . -B $(BUILD) -DRB_TESTS=ON -DRB_BENCH=ON
	cmake --build $(BUILD) -j $(JOBS)
	@for b in $(BUILD)/bench/*_bench; do echo "== $$b"; $$b; done

# Installs the executable and the manual page under $(PREFIX); DESTDIR stages the install.
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# Removes every file the last install put in place (listed in $(BUILD)/install_manifest.txt).
uninstall:
	cmake --build $(BUILD) --target uninstall

# The Debian package: $(BUILD)/receipt-bundler_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(ASAN_BUILD)
