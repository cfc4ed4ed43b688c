#!/bin/sh
# Installs what building and testing Sorvel needs on Debian 12, if anything is missing.
# As root it runs apt-get; otherwise it prints the apt-get line to run.
set -eu
PACKAGES="g++ cmake ninja-build qt6-base-dev libxcb1-dev libfontconfig-dev libgl-dev libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core fonts-dejavu-extra python3 bsdutils strace xvfb xauth xdotool qt6-translations-l10n locales libc-l10n libuchardet-dev lintian appstream desktop-file-utils man-db dpkg-dev file libglib2.0-bin libicu-dev fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji pkg-config libvectorscan-dev libpcre2-dev dbus python3-pyatspi at-spi2-core"
[ $# -gt 0 ] && PACKAGES="$PACKAGES $*"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
# The window's Russian messages are also checked under a Russian locale, made here as root.
russian_locale() {
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' || [ "$(id -u)" != 0 ] ||
    localedef -i ru_RU -c -f UTF-8 ru_RU.UTF-8 || true
}
[ -z "$missing" ] && { russian_locale; exit 0; }
if [ "$(id -u)" = 0 ]; then
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
  russian_locale
else
  echo "Missing packages:$missing" >&2
  echo "Run: sudo apt-get update && sudo apt-get install -y$missing" >&2
  exit 1
fi
