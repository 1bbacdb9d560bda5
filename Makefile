# The two set-up commands for a newcomer: `make run` and `make test`.
BUILD      ?= build
ASAN_BUILD ?= build-asan
WINDOWS_BUILD ?= build-windows
WEB_BUILD  ?= build-web
PREFIX     ?= /usr/local
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

BUILD_PACKAGES := cmake make g++
TEST_PACKAGES  := $(BUILD_PACKAGES) libgtest-dev libbenchmark-dev tmux groff-base
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix
# googletest: the sources the tests' cross build compiles; wine runs what the cross build makes;
# g++ builds the Linux executable that the Windows one is compared with; locales holds what the
# tests build their Japanese locales from.
WINDOWS_TEST_PACKAGES := $(WINDOWS_PACKAGES) g++ googletest wine wine64 tmux locales
WINDOWS_CMAKE := cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
                 -DRB_BENCH=OFF -DRB_WEB_PAGE=$(abspath $(WEB_BUILD))/receipt-bundler.html

.PHONY: all build run test asan-test bench install uninstall package clean deps test-deps \
        windows windows-test web web-deps web-test web-bench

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

# The Debian package: $(BUILD)/receipt-bundler_<version>_<arch>.deb, the page included.
package: build web
	cmake -S . -B $(BUILD) -DRB_WEB_PAGE=$(abspath $(WEB_BUILD))/receipt-bundler.html
	cd $(BUILD) && cpack -G DEB

# The Windows build, cross-compiled: $(WINDOWS_BUILD)/receipt-bundler.exe (static: no DLLs
# beside it) and $(WINDOWS_BUILD)/receipt-bundler-<version>-windows.zip, with the page.
windows: web
	@scripts/ensure-packages.sh $(WINDOWS_PACKAGES)
	$(WINDOWS_CMAKE) -DRB_TESTS=OFF
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target receipt-bundler windows-zip

# The Windows build's tests under wine: the portable unit tests, the Windows console's own,
# and the executable against the Linux build ($(BUILD)/receipt-bundler).
windows-test: web
	@scripts/ensure-packages.sh $(WINDOWS_TEST_PACKAGES)
	cmake -S . -B $(BUILD) -DRB_TESTS=OFF -DRB_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target receipt-bundler
	$(WINDOWS_CMAKE) -DRB_TESTS=ON -DRB_LINUX_EXECUTABLE=$(abspath $(BUILD))/receipt-bundler
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target receipt-bundler receipt_tests windows-zip
	scripts/wine-tests.sh $(WINDOWS_BUILD) $(JOBS)

include web/web.mk

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(WINDOWS_BUILD) $(WEB_BUILD)
