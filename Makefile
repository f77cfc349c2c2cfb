# The two commands of the README, and a few more for developers.
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
NOWX_BUILD ?= build-nowx
JOBS       ?= $(shell nproc)
PACKAGES   := cmake ninja-build g++ libc6-dev libgtest-dev libbenchmark-dev python3 srecord \
             libwxgtk3.2-dev libgtk-3-dev libx11-dev libxtst-dev xvfb xauth xdg-utils \
             openbox x11-utils strace

.PHONY: demo test deps configure build install asan fuzz bench clean test-nowx

# Builds only what the demo runs (the target demo of examples/CMakeLists.txt).
demo: configure
	cmake --build $(BUILD) -j $(JOBS) --target demo
	@bash examples/demo.sh $(BUILD)

# Installs the suite under PREFIX (programs in bin, modules in lib/korvid, data in share/korvid).
PREFIX ?= /usr/local
install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

deps:
	@bash scripts/install-deps.sh $(PACKAGES)

configure: deps
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Every test under AddressSanitizer and UndefinedBehaviorSanitizer. A sanitizer
# report ends a program with its own status, never the 1 of a tool's ordinary error.
SANITIZER_STATUS := 86
asan: deps
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:exitcode=$(SANITIZER_STATUS) \
	LSAN_OPTIONS=suppressions=$(CURDIR)/scripts/lsan-suppressions.txt \
	UBSAN_OPTIONS=print_stacktrace=1:exitcode=$(SANITIZER_STATUS) \
	ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

# A tree without the window toolkit, built and tested whole: the console tools,
# stimhost's batch use and their tests (`make test` only configures one).
test-nowx: deps
	cmake -S . -B $(NOWX_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_DISABLE_FIND_PACKAGE_wxWidgets=TRUE
	cmake --build $(NOWX_BUILD) -j $(JOBS)
	ctest --test-dir $(NOWX_BUILD) --output-on-failure -j $(JOBS)

# Builds the fuzz targets alone with clang and its fuzzer runtime, then runs each
# for a bounded time from its seeds.
FUZZ_PACKAGES := clang libclang-rt-dev
fuzz:
	@bash scripts/install-deps.sh $(PACKAGES) $(FUZZ_PACKAGES)
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKV_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	bash scripts/run-fuzz.sh $(FUZZ_BUILD)

bench: build
	@bash bench/run.sh $(BUILD) $(BENCH_ARGS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(NOWX_BUILD)
