# Entry points: `make run` (the main job) and `make test`. See README.md.

# Every Debian package the project needs, in one place.
PACKAGES := cmake ninja-build g++ clang libclang-rt-14-dev clang-format make pkg-config git \
	libgtest-dev libgmock-dev libbenchmark-dev nlohmann-json3-dev \
	libluajit2-5.1-dev lua-lpeg lua-socket lua-cjson \
	zlib1g-dev libicu-dev libssl-dev libpugixml-dev libcpp-httplib-dev

HOST_CONFIG ?= content/sample/host.json

.PHONY: deps build build-asan run test bench fuzz format format-check include-check clean

deps:
	@missing=""; \
	for p in $(PACKAGES); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q "install ok installed" || missing="$$missing $$p"; \
	done; \
	if [ -z "$$missing" ]; then exit 0; fi; \
	if [ "$$(id -u)" = "0" ]; then \
	  echo "Installing:$$missing"; \
	  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $$missing; \
	else \
	  echo "Missing packages:$$missing"; \
	  echo "Run: sudo apt-get update && sudo apt-get install -y$$missing"; \
	  exit 1; \
	fi

build: deps
	cmake --preset default
	cmake --build --preset default

build-asan: deps
	cmake --preset asan
	cmake --build --preset asan

# Only what the run needs: the host, the game-server peer it starts, the packer and the
# sample package (not the tests, benchmarks and fuzz programs).
run: deps
	cmake --preset default
	cmake --build --preset run
	./build/default/rpg-host $(HOST_CONFIG)

# Every C++ source the repository tracks, in the one format of .clang-format.
SOURCES = $$(git ls-files '*.cpp' '*.h')

test: format-check include-check build build-asan
	ctest --preset default -j$$(nproc)
	ctest --preset asan -j$$(nproc)

bench: deps
	cmake --preset default
	cmake --build --preset bench
	@for b in build/default/bench-*; do echo "== $$b"; $$b || exit 1; done

# Every fuzz/<name>.cpp is a target. New corpus entries and crash inputs stay under build/.
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= $(sort $(basename $(notdir $(wildcard fuzz/*.cpp))))

fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz
	@for t in $(FUZZ_TARGETS); do \
	  mkdir -p build/fuzz-corpus/$$t build/fuzz-artifacts/$$t; \
	  echo "== fuzz-$$t for $(FUZZ_SECONDS) s"; \
	  ./build/fuzz/fuzz-$$t -max_total_time=$(FUZZ_SECONDS) -timeout=10 -print_final_stats=1 \
	    -artifact_prefix=build/fuzz-artifacts/$$t/ build/fuzz-corpus/$$t fuzz/corpus/$$t || exit 1; \
	done

format: deps
	@clang-format -i $(SOURCES)

format-check: deps
	@bad=$$(clang-format --dry-run --Werror $(SOURCES) 2>&1 | grep -oE '^[^: ]+\.(cpp|h):' | tr -d : | sort -u); \
	if [ -n "$$bad" ]; then echo "Not formatted (run make format):"; echo "$$bad"; exit 1; fi

# No header of a lower subsystem includes a higher one (the allowed pairs are in the script).
include-check:
	@tools/check-includes.sh

clean:
	rm -rf build
