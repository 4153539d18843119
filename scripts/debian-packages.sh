# Sourced: the Debian packages the build and the tests need, and a check of
# which of them this machine lacks.

build_packages=(g++ make cmake pkgconf ninja-build ccache juce-modules-source fst-dev
                libgtest-dev googletest libbenchmark-dev fonts-open-sans
                # the displays the editor tests start for themselves
                # (scripts/with-own-display.sh), whose pointer they move through XTest
                xvfb xauth libxtst6
                # the sanitizer and fuzzing build: clang, its runtimes (ASan, UBSan,
                # libFuzzer) and llvm-symbolizer for readable reports
                clang libclang-rt-14-dev llvm-14)

# The 32-bit (i386) build: compiler support and the :i386 libraries.
i386_packages=(g++-multilib libasound2-dev:i386 libfreetype-dev:i386 libx11-dev:i386
               libxext-dev:i386 libxrandr-dev:i386 libxinerama-dev:i386 libxcursor-dev:i386
               libxrender-dev:i386 libpng-dev:i386 libjpeg-dev:i386 zlib1g-dev:i386
               libgtest-dev:i386)

# Prints those of the named packages that are not installed, one per line.
missing_packages() {
    local p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}
