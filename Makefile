# make run   - install what is missing, build, start the program
# make test  - install what is missing, build, run every test
# make bench - build and run the benchmarks
# WERROR=ON  - with any of them, every compiler warning is an error (as in CI)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
WERROR ?= OFF
SOURCE_DIR := $(patsubst %/,%,$(dir $(abspath $(lastword $(MAKEFILE_LIST)))))

.PHONY: all deps configure build run test bench clean format check-format

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOLARIO_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	$(BUILD)/app/tessolario

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@for b in $(BUILD)/bench/bench_*; do \
		if [ -f "$$b" ] && [ -x "$$b" ]; then \
			"$$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true || exit 1; \
		fi; \
	done

# make format       - every C++ file of the project laid out as .clang-format says
# make check-format - names the files that are not, and fails if there is one
# The files are those git knows, new ones not yet added included. Debian 12's
# clang-format (14) is the one the layout is kept with: another version may lay
# some lines out otherwise.
FORMATTED_FILES = $(shell cd $(SOURCE_DIR) && git ls-files --cached --others --exclude-standard '*.cpp' '*.h')

format: deps
	@cd $(SOURCE_DIR) && clang-format -i --style=file $(FORMATTED_FILES)

check-format: deps
	@cd $(SOURCE_DIR) && unformatted=$$(for f in $(FORMATTED_FILES); do \
		clang-format --style=file "$$f" | cmp -s "$$f" - || echo "$$f"; done) && \
	if [ -n "$$unformatted" ]; then \
		echo "Not laid out as .clang-format says (make format mends them):"; echo "$$unformatted"; exit 1; \
	fi

# What the build makes in BUILD, and nothing else, is what `make clean` removes: the
# files of CMake and its tests at the top, a folder for each folder of the sources
# that CMake builds, and CMake's, Qt's and the configuration's own folders. Beside the
# program (app/) it made CMake's files, the program, its library and what Qt's code
# generators made for them (and for the window's module, which the build leaves among
# its generated files); everything else there is what `make run` and its user keep:
# the data file, copies saved under any name, PDFs, folders of their own.
BUILT_FILES = CMakeCache.txt Makefile build.ninja rules.ninja .ninja_deps .ninja_log cmake_install.cmake \
	CTestTestfile.cmake DartConfiguration.tcl compile_commands.json install_manifest.txt
BUILT_FOLDERS = $(filter-out app,$(notdir $(patsubst %/CMakeLists.txt,%,$(wildcard $(SOURCE_DIR)/*/CMakeLists.txt)))) \
	CMakeFiles Testing generated .qt
BUILT_BESIDE_PROGRAM = CMakeFiles Makefile cmake_install.cmake CTestTestfile.cmake tessolario libtessolario_app.a \
	tessolario_autogen tessolario_app_autogen tessolario_window_autogen

clean:
	@if [ -d "$(BUILD)" ]; then \
		(cd "$(BUILD)" && rm -rf $(BUILT_FILES) $(BUILT_FOLDERS)) && \
		if [ -d "$(BUILD)/app" ]; then (cd "$(BUILD)/app" && rm -rf $(BUILT_BESIDE_PROGRAM)); fi && \
		{ rmdir "$(BUILD)/app" "$(BUILD)" 2>/dev/null || true; }; \
	fi

# make check - the whole test suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
#              then every fuzz target briefly (CHECK_FUZZ_SECONDS each)
# make fuzz  - every fuzz target for FUZZ_SECONDS each; findings land in fuzz-out/
CHECK_BUILD ?= build-check
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
CHECK_FUZZ_SECONDS ?= 20
# Every finding stops the run; a leak is a finding; Qt's own leftovers are listed in the file.
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	LSAN_OPTIONS=suppressions=$(CURDIR)/tests/support/faults_lsan.supp:print_suppressions=0

.PHONY: check check-tests fuzz fuzz-build

check: check-tests fuzz-build
	fuzz/run $(FUZZ_BUILD) $(CHECK_FUZZ_SECONDS)

check-tests: deps
	@cmake -S . -B $(CHECK_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTESSOLARIO_SANITIZE=ON \
		-DTESSOLARIO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(CHECK_BUILD) -j $(JOBS)
	cd $(CHECK_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

fuzz-build: deps
	@cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
		-DTESSOLARIO_FUZZ=ON -DBUILD_TESTING=OFF -DTESSOLARIO_WERROR=$(WERROR) >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

# make windows      - the Windows program: tessolario.exe, its installer and a zip, in
#                     WINDOWS_BUILD; built with MinGW-w64 on a static Qt that is made once
#                     from Debian's qt6-base source into WINDOWS_CACHE
# make test-windows - the test suite built for Windows and run under Wine, then the
#                     installer end to end: silent install, the page against Linux's, uninstall
WINDOWS_BUILD ?= build-windows
WINDOWS_CACHE ?= $(HOME)/.cache/tessolario
WINDOWS_PACKAGES = g++-mingw-w64-x86-64-posix ninja-build dpkg-dev perl nsis zip unzip \
	wine64 fonts-wine xvfb xauth xdotool xclip util-linux ghostscript
WINDOWS_WINE = $(abspath $(WINDOWS_BUILD))/wine

.PHONY: windows-deps windows-configure windows test-windows

windows-deps:
	@scripts/install-deps $(WINDOWS_PACKAGES)

# CMake reads a toolchain file only when it first configures a folder: a build
# folder made for another Qt (other options, another cache) starts afresh, or it
# would go on linking the old one.
windows-configure: windows-deps
	@prefixes=$$(scripts/build-windows-qt "$(WINDOWS_CACHE)") && \
	qt=$$(echo "$$prefixes" | tail -n 1) && \
	if [ -f $(WINDOWS_BUILD)/CMakeCache.txt ] && \
	   ! grep -qxF "Qt6_DIR:PATH=$$qt/lib/cmake/Qt6" $(WINDOWS_BUILD)/CMakeCache.txt; then \
		rm -rf $(WINDOWS_BUILD)/CMakeCache.txt $(WINDOWS_BUILD)/CMakeFiles; \
	fi && \
	cmake -S . -B $(WINDOWS_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DTESSOLARIO_WERROR=$(WERROR) \
		-DCMAKE_TOOLCHAIN_FILE="$$qt/lib/cmake/Qt6/qt.toolchain.cmake" \
		-DQT_ADDITIONAL_PACKAGES_PREFIX_PATH="$$(echo "$$prefixes" | head -n 1)" \
		"-DCMAKE_CROSSCOMPILING_EMULATOR=$(CURDIR)/scripts/windows-wine;$(WINDOWS_WINE)" >/dev/null

windows: windows-configure
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target windows_packages
	@echo "Windows:" $(WINDOWS_BUILD)/Tessolario-*-setup.exe $(WINDOWS_BUILD)/Tessolario-*.zip

# The console and the install need a display under Wine: one Xvfb for the whole run.
test-windows: windows build
	@cmake --build $(WINDOWS_BUILD) -j $(JOBS)
	cd $(WINDOWS_BUILD) && xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" ctest --output-on-failure -j $(JOBS)
	xvfb-run -a -s "-screen 0 1024x768x24 -dpi 96" scripts/test-windows-install $(WINDOWS_BUILD) $(BUILD)
