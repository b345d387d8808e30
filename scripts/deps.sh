#!/bin/sh
# Installs the Debian 12 packages tesselar needs to build, test and run.
# Only packages that are missing are installed; sudo is used when not root.
set -e
PKGS="build-essential cmake ninja-build lld pkg-config git python3 python3-xlib
libsdl2-dev libfreetype-dev libfontconfig-dev fonts-liberation2 fonts-dejavu-core
libsqlite3-dev libpixman-1-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev libgif-dev
libogg-dev libvorbis-dev libmpg123-dev libopenmpt-dev
libgtest-dev libgmock-dev libbenchmark-dev
clang libclang-rt-14-dev xvfb xfonts-base xdotool x11-utils imagemagick weston libegl-mesa0 libgl1-mesa-dri
desktop-file-utils appstream lintian man-db groff-base dpkg-dev"
# One query for all of them (a query per package takes seconds on a busy machine).
installed=" $(dpkg-query -W -f='${Package} ${Status}\n' $PKGS 2>/dev/null | awk '/ install ok installed$/ {print $1}' | tr '\n' ' ' || true) "
missing=""
for p in $PKGS; do
  case "$installed" in
    *" $p "*) ;;
    *) missing="$missing $p" ;;
  esac
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
