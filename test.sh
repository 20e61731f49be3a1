#!/usr/bin/env bash
# Builds Pelmora and runs every test, then the same tests built with AddressSanitizer and
# UndefinedBehaviorSanitizer, then each fuzz target for a short while.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
# cups, cups-filters and poppler-utils: the printout test runs a CUPS scheduler of its own and
# reads the PDF file its printer writes. dbus-daemon: the import test runs a session bus of its
# own. fonts-dejavu-core: the menu measuring test needs a face whose text is 13 pixels high,
# which Liberation has at no size. python3-gi and gir1.2-ebookcontacts-1.2: the vCard tests check
# Pelmora's files against Evolution Data Server's own vCard parser. dpkg-dev, desktop-file-utils
# and appstream: the package tests build the Debian package and validate the desktop entry and
# the description; lintian checks the package; python3-pyatspi, at-spi2-core and xvfb let them
# read the main window as a screen reader does. python3-radicale and xandikos: the CardDAV tests
# run both servers themselves, and curl changes their address books as another device would;
# openssl makes the TLS test's certificate. gnome-keyring and libsecret-tools: the password test
# runs a Secret Service of its own and reads it back as another program would; vdirsyncer is the
# peer the sync benchmark runs beside Pelmora. lld links the test executables quicker than GNU ld;
# clang builds the fuzz targets with its libFuzzer (in libclang-rt-14-dev, only recommended).
# openbox and x11-utils: the stacking test runs a real window manager on an Xvfb of its own and
# reads the windows' order with xprop. mutt: the query test has a real mutt run `pelmora --query`
# and list what it read.
ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev googletest libgtest-dev libbenchmark-dev cups cups-filters poppler-utils \
    dbus-daemon fonts-dejavu-core python3-gi gir1.2-ebookcontacts-1.2 dpkg-dev desktop-file-utils appstream lintian \
    python3-pyatspi at-spi2-core xvfb \
    python3-radicale xandikos curl openssl gnome-keyring libsecret-tools vdirsyncer lld openbox x11-utils mutt

jobs=$(nproc)
# Warnings fail this build; the sanitizer build below only looks for faults at run time.
# The benchmarks are built here too, so that a change that breaks one is seen.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_COMPILE_WARNING_AS_ERROR=ON -DPELMORA_BENCHMARKS=ON >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs")

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DPELMORA_SANITIZE=ON >/dev/null
cmake --build build-sanitize -j"$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
(cd build-sanitize && ctest --output-on-failure -j"$jobs")

# The fuzz targets alone, built with clang, each run for a short while over its seeds and
# what earlier runs found (README, "Fuzzing", runs one for longer).
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzz_targets
(cd build-fuzz && ctest --output-on-failure -j"$jobs")
