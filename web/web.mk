# The page: $(WEB_BUILD)/receipt-bundler.html, one file that runs from disk with no network. The
# core and the command line's reader, bundlers and writers are compiled to WebAssembly by
# Debian's emscripten (one thread, SIMD, the wasm inlined), the page's script and the .xlsx
# reader are bundled from the pinned npm packages, and web/assemble.mjs puts it all in one file.
WEB_BUILD ?= build-web
WEB_PACKAGES := emscripten chromium nodejs
# A Japanese font, so that the screenshots of the tests show yen signs and 円 as users see them.
WEB_TEST_PACKAGES := fonts-ipafont-gothic
# Debian's emscripten runs its JavaScript tools on node; they find their modules (acorn) in
# Debian's folder even when node itself comes from elsewhere.
WEB_ENV := NODE_PATH=/usr/share/nodejs
EMXX ?= em++
WEB_CXXFLAGS := -std=c++20 -O3 -msimd128 -fwasm-exceptions -Wall -Wextra -Werror -Isrc
WEB_LDFLAGS := -O3 -msimd128 -fwasm-exceptions -sSINGLE_FILE=1 -sMODULARIZE=1 \
    -sEXPORT_NAME=createBundlerCore -sENVIRONMENT=worker,node -sALLOW_MEMORY_GROWTH=1 \
    -sMAXIMUM_MEMORY=2GB -sABORTING_MALLOC=0 -sFILESYSTEM=1 \
    -sEXPORTED_FUNCTIONS=_rbRun,_rbTable,_rbOutput,_rbOutputSize,_rbError,_malloc,_free \
    -sEXPORTED_RUNTIME_METHODS=UTF8ToString,lengthBytesUTF8,stringToUTF8

WEB_SOURCES := $(filter-out src/main/main.cpp src/console/windows/%,$(shell find src -name '*.cpp' | sort)) \
    web/core/page_api.cpp
WEB_OBJECTS := $(patsubst %.cpp,$(WEB_BUILD)/obj/%.o,$(WEB_SOURCES))
WEB_SCRIPTS := $(wildcard web/src/*.js web/src/*.css web/src/*.html) web/assemble.mjs

web: web-deps
	@$(MAKE) --no-print-directory $(WEB_BUILD)/receipt-bundler.html

web-deps:
	@scripts/ensure-packages.sh $(WEB_PACKAGES)
	@command -v npm >/dev/null 2>&1 || scripts/ensure-packages.sh npm
	@cd web && { [ node_modules/.package-lock.json -nt package-lock.json ] || npm ci --no-audit --no-fund; }

$(WEB_BUILD)/obj/%.o: %.cpp
	@mkdir -p $(@D)
	$(WEB_ENV) $(EMXX) $(WEB_CXXFLAGS) -MMD -MP -c $< -o $@

$(WEB_BUILD)/core.js: $(WEB_OBJECTS)
	$(WEB_ENV) $(EMXX) $(WEB_LDFLAGS) $^ -o $@

$(WEB_BUILD)/page.js: $(WEB_SCRIPTS) web/package-lock.json
	web/node_modules/.bin/esbuild web/src/page.js --bundle --format=iife --target=es2020 \
	    --minify --legal-comments=none --outfile=$@

$(WEB_BUILD)/receipt-bundler.html: $(WEB_BUILD)/core.js $(WEB_BUILD)/page.js $(WEB_SCRIPTS)
	node web/assemble.mjs $(WEB_BUILD)/core.js $(WEB_BUILD)/page.js $@

-include $(WEB_OBJECTS:.o=.d)

# The page's tests in Debian's Chromium, against the native command line, then the benchmark.
web-test: web
	@scripts/ensure-packages.sh $(WEB_TEST_PACKAGES)
	cmake -S . -B $(BUILD) -DRB_TESTS=OFF -DRB_BENCH=OFF
	cmake --build $(BUILD) -j $(JOBS) --target receipt-bundler
	cd web && WEB_BUILD=$(abspath $(WEB_BUILD)) RB_EXECUTABLE=$(abspath $(BUILD))/receipt-bundler \
	    node --test test/*.test.mjs
	$(MAKE) --no-print-directory web-bench

# The page against the native command line on 1001 receipts, its start and its size.
web-bench: web
	cd web && WEB_BUILD=$(abspath $(WEB_BUILD)) RB_EXECUTABLE=$(abspath $(BUILD))/receipt-bundler \
	    node bench.mjs
