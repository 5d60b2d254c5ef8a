# make run      installs the compiler, CMake and Ninja when they are missing,
#               builds the generator and starts it
# make test     installs what the tests need, checks the format and runs
#               clang-tidy (make lint), builds, runs the whole suite
#               (the Debian package installed and run, and the web page in a
#               headless browser, included), then the unit and end-to-end
#               tests again built with clang and libc++ (make test-clang),
#               then the Windows build's tests under wine, then again with
#               AddressSanitizer and UndefinedBehaviorSanitizer, then a
#               minute of fuzzing; it ends with the counts of each of these
#               and, on the last line, the totals: "N passed, N failed"
#               (", N skipped")
# make check    the quick loop while working: the format, clang-tidy over what
#               changed since main, the build (with the layer check: each
#               core folder linked alone) and the unit tests, timed
# make package  the Debian package from the release build, and the Windows
#               archive where the Windows build is (build-windows/quorrinth.exe)
# make web      builds the web page (in build-emscripten/) and writes the
#               folder to deploy, build-web/
# make test-web the web page in Chromium, Firefox, WebKitGTK and WPE WebKit
#               (the ctest cases labelled web)
# make windows  cross-builds build-windows/quorrinth.exe
# make format   formats the C++ sources as .clang-format says
# make lint     checks that they are so formatted, that every include goes
#               down the layers, and runs clang-tidy with the checks of
#               .clang-tidy over the core and every host
# Ninja where it is, or where `make test` installs it before it configures.
GENERATOR := $(if $(or $(shell command -v ninja 2>/dev/null),$(filter test,$(MAKECMDGOALS))),-G Ninja)
JOBS := $(shell nproc 2>/dev/null || echo 2)
# Warnings are errors in every build that the tests make (make test passes
# WERROR=ON to the builds it makes of the program); a user's build with
# another compiler only shows them.
WERROR ?= OFF

.PHONY: run build test check test-core test-clang sanitize fuzz bench install package clean web test-web windows \
	test-windows format format-check layers tidy lint

WINDOWS_EXE := $(CURDIR)/build-windows/quorrinth.exe

# The release build, after installing what it needs; a folder configured
# before keeps its generator. It is built as Debian builds its packages,
# where dpkg-buildflags is (dpkg-dev, which `make package` needs): with its
# hardening (the stack protector, fortified C library calls, format checks)
# and the release build's own optimisation. Its compile commands show the
# package's test how it was built.
DEB_BUILDFLAGS = $(shell DEB_CXXFLAGS_MAINT_STRIP='-g -O2' dpkg-buildflags --get $(1) 2>/dev/null)
build:
	bash tests/setup.sh build
	cmake -S . -B build-run $(if $(wildcard build-run/CMakeCache.txt),,-G Ninja) -DCMAKE_BUILD_TYPE=Release \
	  -DCMAKE_CXX_FLAGS="$(call DEB_BUILDFLAGS,CPPFLAGS) $(call DEB_BUILDFLAGS,CXXFLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(call DEB_BUILDFLAGS,LDFLAGS)" \
	  -DQUORRINTH_TESTS=OFF -DQUORRINTH_WERROR=$(WERROR) -DQUORRINTH_WINDOWS_EXE=$(WINDOWS_EXE) \
	  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
	cmake --build build-run --parallel $(JOBS)

# The program starts in its build folder, so that a sheet it keeps in a
# file (where no printer takes it) lands there and not among the sources;
# make takes such a run's status 3 for success.
run: build
	cd build-run && { ./quorrinth; status=$$?; [ $$status -ne 3 ] || status=0; exit $$status; }

# Each pass of tests runs even when one before it failed; build-results/
# keeps their counts, read from ctest's report of each pass (the fuzz pass
# counts as one test), and the summary at the end fails the run when any
# test failed or a pass did not get as far as its tests.
SUB_MAKE = $(MAKE) --no-print-directory WERROR=ON
SUMMARY = python3 tests/summary.py
# The ctest of a pass writes its report where tests/summary.py names it.
CTEST = ctest $(if $(JUNIT_REPORT),--output-junit $(JUNIT_REPORT))
TEST_SUITES = build build-clang build-windows build-asan fuzz
test:
	bash tests/setup.sh test
	$(SUB_MAKE) lint
	$(SUB_MAKE) windows
	$(SUB_MAKE) package
	rm -rf build-results
	$(SUMMARY) run build -- $(SUB_MAKE) test-core
	$(SUMMARY) run build-clang -- $(SUB_MAKE) test-clang
	$(SUMMARY) run build-windows -- $(SUB_MAKE) test-windows
	$(SUMMARY) run build-asan -- $(SUB_MAKE) sanitize
	$(SUMMARY) run fuzz --one -- $(SUB_MAKE) fuzz
	@$(SUMMARY) report $(TEST_SUITES)

# The whole suite of the terminal build, the Debian package's included.
BUILD_CONFIGURE = cmake -S . -B build $(GENERATOR) -DQUORRINTH_WERROR=ON -DQUORRINTH_PACKAGE_DIR=$(CURDIR)/build-run
test-core:
	$(BUILD_CONFIGURE) >/dev/null
	cmake --build build --parallel $(JOBS)
	$(CTEST) --test-dir build --output-on-failure --parallel $(JOBS)

# The terminal build's unit and end-to-end tests again, built with another
# compiler and C++ library: clang, libc++ and lld (GoogleTest then built
# from its sources, see tests/CMakeLists.txt). The package's, the page's
# and the setup script's tests run once, in test-core.
CLANG_LINK = -stdlib=libc++ -fuse-ld=lld
test-clang:
	CC=clang CXX=clang++ cmake -S . -B build-clang $(GENERATOR) -DQUORRINTH_WERROR=ON -DCMAKE_CXX_FLAGS=-stdlib=libc++ \
	  -DCMAKE_EXE_LINKER_FLAGS="$(CLANG_LINK)" -DCMAKE_SHARED_LINKER_FLAGS="$(CLANG_LINK)" >/dev/null
	cmake --build build-clang --parallel $(JOBS)
	$(CTEST) --test-dir build-clang --output-on-failure --parallel $(JOBS) -LE 'package|web|setup'

# The loop while working, in under a minute on a warm build: the format,
# clang-tidy over the sources changed since main's merge base (BASE=REV
# compares with another revision), the build and the unit tests (the
# end-to-end ones, the package's and the setup script's are make test's).
# It prints its time.
check:
	@start=$$(date +%s%N); \
	$(MAKE) --no-print-directory format-check && \
	python3 tests/lint/tidy.py --changed $(if $(BASE),--base $(BASE)) --build build-tidy -j $(JOBS) && \
	$(BUILD_CONFIGURE) >/dev/null && \
	cmake --build build --parallel $(JOBS) && \
	ctest --test-dir build --output-on-failure --parallel $(JOBS) -LE 'e2e|package|web|setup' -E '^cups_sandbox_'; \
	status=$$?; ms=$$(( ($$(date +%s%N) - start) / 1000000 )); \
	echo "make check: $$((ms / 1000)).$$((ms % 1000 / 100)) s$$([ $$status -eq 0 ] || echo ', failed')"; \
	exit $$status

# The Windows build, cross-built with mingw-w64; one exe, nothing beside it.
# (The toolchain file counts only when the folder is first configured.)
WINDOWS_CONFIGURE = cmake -S . -B build-windows $(GENERATOR) -DQUORRINTH_HOST=windows -DCMAKE_BUILD_TYPE=Release \
	  $(if $(wildcard build-windows/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=windows/mingw-w64.cmake)
windows:
	$(WINDOWS_CONFIGURE) -DQUORRINTH_WERROR=$(WERROR) -DQUORRINTH_TESTS=OFF >/dev/null
	cmake --build build-windows --target quorrinth --parallel $(JOBS)

# Its unit tests and end-to-end tests under wine.
test-windows:
	$(WINDOWS_CONFIGURE) -DQUORRINTH_WERROR=ON -DQUORRINTH_TESTS=ON >/dev/null
	cmake --build build-windows --parallel $(JOBS)
	$(CTEST) --test-dir build-windows --output-on-failure --parallel $(JOBS)

sanitize:
	cmake -S . -B build-asan $(GENERATOR) -DCMAKE_BUILD_TYPE=Debug -DQUORRINTH_SANITIZE=ON -DQUORRINTH_WERROR=ON \
	  >/dev/null
	cmake --build build-asan --parallel $(JOBS)
	$(CTEST) --test-dir build-asan --output-on-failure --parallel $(JOBS)

# The web page, built in build-emscripten/; build-web/ then holds only
# the files a static web server needs. Emscripten's optimizer finds its
# node modules in Debian's shared folder; its libraries come built with
# the package.
WEB_ENV := NODE_PATH=/usr/share/nodejs
web:
	$(WEB_ENV) emcmake cmake -S . -B build-emscripten $(GENERATOR) -DCMAKE_BUILD_TYPE=Release -DQUORRINTH_HOST=web \
	  -DQUORRINTH_WERROR=$(WERROR) -DQUORRINTH_TESTS=OFF >/dev/null
	$(WEB_ENV) cmake --build build-emscripten --parallel $(JOBS)
	rm -rf build-web
	cmake --install build-emscripten --prefix $(CURDIR)/build-web >/dev/null

# The page in each browser engine, against the terminal build of the same
# tree: the ctest cases labelled web of the build folder (web_page makes
# the page first).
test-web: WERROR = ON
test-web:
	$(BUILD_CONFIGURE) >/dev/null
	cmake --build build --target quorrinth --parallel $(JOBS)
	ctest --test-dir build -L web --output-on-failure --parallel $(JOBS)

# A minute of fuzzing from the seed corpus; new inputs go to build-fuzz/.
FUZZ_SECONDS ?= 60
fuzz:
	CXX=clang++ cmake -S . -B build-fuzz $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DQUORRINTH_FUZZ=ON -DQUORRINTH_SANITIZE=ON -DQUORRINTH_WERROR=ON -DQUORRINTH_TESTS=OFF >/dev/null
	cmake --build build-fuzz --target fuzz_run --parallel $(JOBS)
	mkdir -p build-fuzz/corpus
	./build-fuzz/tests/fuzz/fuzz_run -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=2048 \
	  -max_len=4096 -print_final_stats=1 build-fuzz/corpus tests/fuzz/corpus

# The C++ sources of the tree, whatever folders hold them (the build
# folders and hidden ones aside).
SOURCES = $(shell find . \( -path './build*' -o -path './.*' \) -prune -o -type f \
	  \( -name '*.cpp' -o -name '*.hpp' -o -name '*.h' \) -print | sort)
format:
	clang-format -i $(SOURCES)
format-check:
	@echo "clang-format --dry-run --Werror over $(words $(SOURCES)) files"
	@clang-format --dry-run --Werror $(SOURCES)

# clang-tidy over the shared core and each host on its own platform's
# headers (emscripten's, mingw-w64's): tests/lint/tidy.py makes one compile
# database of them in build-tidy/ and run-clang-tidy runs it in parallel; a
# host whose compiler is not installed is skipped with a message.
tidy:
	python3 tests/lint/tidy.py --build build-tidy -j $(JOBS)

# Every #include of the tree goes down the layers, and so does every
# library that a core folder's build file links (tests/lint/layers.py).
layers:
	python3 tests/lint/layers.py

lint: format-check layers tidy

bench: build
	python3 bench/bench.py build-run/quorrinth

install: build
	cmake --install build-run --prefix $(or $(PREFIX),/usr/local)

# The folders that CPack makes take the umask, which is set as
# dpkg-buildpackage sets it, so that a packager's own gives the same bytes.
package: build
	umask 022 && cmake --build build-run --target package
	@if [ -f $(WINDOWS_EXE) ]; then umask 022 && cmake --build build-run --target windows_zip; \
	else echo "no Windows archive: there is no Windows build (build-windows/quorrinth.exe)"; fi

clean:
	rm -rf build build-run build-clang build-asan build-fuzz build-emscripten build-web build-windows build-tidy build-results
