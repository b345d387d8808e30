#!/bin/sh
# Checks the game as it is installed and packaged (run after scripts/test.sh has built build/):
#   1. `cmake --install` into a staging folder (DESTDIR), then the staged program started from
#      there under Xvfb with a fresh HOME and XDG_CONFIG_HOME: it reaches the game and closes
#      with status 0;
#   2. the Debian package (cpack), checked by lintian (no errors), installed with apt-get, its
#      /usr/games/tesselar (where Debian puts games' programs) started the same way, and
#      removed again;
#   3. a second build of the same sources in other folders gives the same archive and the same
#      package contents.
# Needs root (or sudo) for step 2.  SKIP_REPRO=1 leaves out step 3.
set -e
cd "$(dirname "$0")/.."
src=$(pwd)
build=$src/build
[ -x "$build/tesselar" ] || { echo "build/ is not built; run scripts/test.sh first" >&2; exit 1; }
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
work=$(mktemp -d /tmp/tesselar-package-XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
pack=$build/tesselar-pack
probe=$build/tests/smoke/tesselar-settings-probe
# The system's Python, which has python3-xlib (scripts/deps.sh).
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3

echo "== 1. staged install (DESTDIR) under $work/stage$prefix"
DESTDIR=$work/stage cmake --install "$build" >/dev/null
staged=$work/stage$prefix
# The staged copy must find its archive through its own folder, not the built-in $prefix.
[ ! -e "$prefix/share/tesselar/tesselarui.bin" ] || echo "note: $prefix/share/tesselar exists on this machine"
"$staged/bin/tesselar" --version
timeout 180 "$py" tests/smoke/installed.py --program "$staged/bin/tesselar" \
  --archive "$staged/share/tesselar/tesselarui.bin" --packer "$pack" --probe "$probe"

echo "== 2. Debian package"
rm -f "$build"/tesselar_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/tesselar_*.deb)
dpkg-deb -f "$deb"
echo "-- lintian"
lintian --fail-on error --tag-display-limit 0 "$deb" || { echo "lintian found errors" >&2; exit 1; }
echo "-- lintian: no errors"
# A copy of the same version left installed would be kept instead of this one.
$SUDO dpkg --purge tesselar >/dev/null 2>&1 || true
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "$deb" >/dev/null
trap '$SUDO dpkg --purge tesselar >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
/usr/games/tesselar --version
timeout 180 "$py" tests/smoke/installed.py --program /usr/games/tesselar \
  --archive /usr/share/tesselar/tesselarui.bin --packer "$pack" --probe "$probe"
DEBIAN_FRONTEND=noninteractive $SUDO apt-get remove --purge -y tesselar >/dev/null
[ ! -e /usr/games/tesselar ] && [ ! -e /usr/share/tesselar ] || { echo "the package left files behind" >&2; exit 1; }
echo "-- installed, started and removed"

if [ "${SKIP_REPRO:-0}" = 1 ]; then exit 0; fi
echo "== 3. a second build in other folders"
# The copy keeps the usual shape (the build folder inside the source folder) and is reached
# through a symbolic link, as checkouts often are, so that neither its logical nor its physical
# path may end up in the output; REPRO_DIR says where it goes (default: a temporary folder).
# Both builds must be made the same way: a first build through a compiler cache that rewrites
# paths (ccache's base_dir) names its sources differently and cannot compare.
repro=${REPRO_DIR:-$work/repro}
rm -rf "$repro"
mkdir -p "$repro/real/src"
ln -s real "$repro/link"
git ls-files -z | xargs -0 cp --parents -t "$repro/real/src"
b2=$repro/link/src/build
# It compiles its sources the same way, one at a time or in batches (TESSELAR_UNITY),
# with the same debugging information and the same generator.
unity=$(sed -n 's/^TESSELAR_UNITY:BOOL=//p' "$build/CMakeCache.txt")
lines=$(sed -n 's/^TESSELAR_LINE_TABLES:BOOL=//p' "$build/CMakeCache.txt")
generator=$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$build/CMakeCache.txt")
(cd "$repro/link/src" && cmake -S . -B build ${generator:+-G "$generator"} -DTESSELAR_TESTS=OFF -DTESSELAR_BENCH=OFF \
   -DTESSELAR_UNITY="${unity:-OFF}" -DTESSELAR_LINE_TABLES="${lines:-OFF}" \
   -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null)
# Only what ships is built (and cpack, told not to, builds nothing more): the comparison is
# of the archive and the package.
cmake --build "$b2" -j "$(nproc 2>/dev/null || echo 2)" --target tesselar_shipped >"$repro/build.log" 2>&1 ||
  { tail -n 40 "$repro/build.log"; exit 1; }
(cd "$b2" && cpack -G DEB >/dev/null)
cmp "$build/tesselarui.bin" "$b2/tesselarui.bin"
for n in 1 2; do
  d=$build; [ $n = 2 ] && d=$b2
  dpkg-deb -x "$d"/tesselar_*.deb "$work/deb$n"
  dpkg-deb -e "$d"/tesselar_*.deb "$work/deb$n/DEBIAN"
  dpkg-deb -c "$d"/tesselar_*.deb | awk '{print $1, $2, $3, $6}' >"$work/list$n"
done
diff "$work/list1" "$work/list2"
diff -r "$work/deb1" "$work/deb2"
[ -z "${REPRO_DIR:-}" ] || rm -rf "$repro"
echo "-- the archive and the package contents are byte-identical"
