# make run   installs what is missing, builds, starts the sample site and the app against it
# make test  installs what is missing, builds, runs every test headless (the journeys once more on
#            an Xvfb of their own)
# make test-sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer, in build-sanitize
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)

.PHONY: all deps build run test sanitize test-sanitize clean

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run $(BUILD)

test: build
	@cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKAVEL_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)

# Undefined behaviour stops the test that meets it; see README.md, "Sanitizers", for the options.
# The sanitizers' frames are many times larger: a reply nested as deep as the reader allows needs
# more than the usual 8 MB of stack.
test-sanitize: sanitize
	@cd $(SANITIZE_BUILD) && ulimit -s 65536 && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1:new_delete_type_mismatch=0 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
