#!/bin/sh
# The Debian package of a Release build, made by cpack in a temporary folder: lintian finds
# nothing, down to its info and pedantic notes (so programs built without bind-now or the
# checked buffer functions, or left with a .comment section, fail), and it holds the
# programs, the manual pages and the desktop files. Then the menu entry, installed for one
# user and for the system, is the default application of no type in a clean HOME (a copy
# that names a type shows the check sees it). Exit 77 without cpack's and lintian's tools
# or gio, or for a build that is not Release. Usage: package_test.sh BUILD_DIR BUILD_TYPE
set -eu
build=$1 type=$2
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps file lintian gio update-desktop-database; do
    command -v $tool > /dev/null ||
        { echo "SKIPPED: needs $tool (scripts/deps.sh installs it)"; exit 77; }
done
[ "$type" = Release ] || { echo "SKIPPED: packages are made from a Release build"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$dir/out" > "$dir/cpack.log" 2>&1 ||
    fail "cpack: $(cat "$dir/cpack.log")"
deb=$(ls "$dir"/out/sorvel_*.deb)
# lintian refuses to run as root without --allow-root, and says so even with it.
lintian --display-info --pedantic --fail-on error,warning,info,pedantic --allow-root "$deb" \
    > "$dir/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$dir/lintian.log")"
grep -v 'running with root privileges' "$dir/lintian.log" && fail "lintian said the above"
dpkg-deb -c "$deb" > "$dir/contents"
for file in usr/bin/sorvel usr/bin/sorvel-dump usr/share/man/man1/sorvel.1.gz \
    usr/share/man/man1/sorvel-dump.1.gz usr/share/applications/sorvel.desktop \
    usr/share/metainfo/org.example.sorvel.metainfo.xml usr/share/doc/sorvel/copyright; do
    grep -q " \./$file\$" "$dir/contents" || fail "the package lacks $file"
done

# defaults HOME DATA_DIRS: the default application gio names for text and binary files.
defaults() {
    for mime in text/plain application/octet-stream inode/x-empty text/x-csrc; do
        env -i HOME="$1" PATH="$dir/bin:/usr/bin:/bin" XDG_DATA_DIRS="$2" gio mime "$mime"
    done | grep '^Default application' || true
}
mkdir -p "$dir/bin"
printf '#!/bin/sh\n' > "$dir/bin/sorvel" && chmod +x "$dir/bin/sorvel"  # for TryExec
# check NAME HOME DATA_DIRS APPLICATIONS: an install whose entry is in APPLICATIONS.
check() {
    [ -f "$4/sorvel.desktop" ] || fail "$1: no menu entry installed"
    update-desktop-database "$4"  # as dpkg's trigger does, and the README asks of a user
    defaults "$2" "$3" | grep sorvel && fail "$1 install: Sorvel became a default"
    # The control: the same entry naming text/plain is taken as its default at once.
    sed 's/^Categories=.*/&\nMimeType=text\/plain;/' "$4/sorvel.desktop" > "$4/control.desktop"
    update-desktop-database "$4"
    defaults "$2" "$3" | grep -q control.desktop ||
        fail "$1: the check does not see the installed entries"
    rm "$4/control.desktop"
}
mkdir -p "$dir/user" "$dir/nobody"
cmake --install "$build" --prefix "$dir/user/.local" > /dev/null
check per-user "$dir/user" /usr/share "$dir/user/.local/share/applications"
dpkg-deb -x "$deb" "$dir/root"
check system "$dir/nobody" "$dir/root/usr/share:/usr/share" "$dir/root/usr/share/applications"
echo "package $(basename "$deb") lintian clean; default of no type"
