# shellcheck shell=bash
# The versions of Debian's source packages that scripts/lib/libraries.sh
# builds the libraries from, for the Windows build (scripts/build-windows),
# the browser build (scripts/build-web) and the Linux release archive
# (scripts/package).  Source it from bash after scripts/lib/debian.sh.
#
# Pin what the plain bookworm suite carries: an update suite's newer
# version may have no files behind it.  When a pinned version is no longer
# served, debian_source says so and takes bookworm's own instead (the cache
# keys name the version really built); scripts/release refuses it.
SDL2_VERSION=2.26.5+dfsg-1
ZLIB_VERSION=1:1.2.13.dfsg-1
PNG_VERSION=1.6.39-2+deb12u5
MODPLUG_VERSION=1:0.8.9.0-3
