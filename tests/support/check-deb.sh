#!/usr/bin/env bash
# Makes the Debian package from an already-built tree and checks what a player's machine gets:
# the program, a valid menu entry whose icon and command resolve inside the package,
# icons of the sizes their folders claim, and dependencies found from the linked libraries.
# Usage: check-deb.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2

if ! command -v dpkg-deb >/dev/null; then
    echo "SKIPPED: dpkg-deb not found, the Debian package cannot be made or inspected here"
    exit 77
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

(cd "$build" && cpack -G DEB -B "$tmp/out" >"$tmp/cpack.log" 2>&1) || { cat "$tmp/cpack.log"; fail "cpack"; }
deb=$(ls "$tmp"/out/orvane_*.deb 2>/dev/null | head -n1)
[ -n "$deb" ] || fail "no orvane_*.deb in $(ls "$tmp/out")"
case "$(basename "$deb")" in orvane_"$version"_*.deb) ;; *) fail "file name $(basename "$deb") lacks version $version";; esac

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = orvane ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), project $version"
depends=$(field Depends)
for lib in libqt6widgets6 libqt6network6 libqt6websockets6 libqt6svg6 libqt6keychain1 qt6-qpa-plugins fonts-noto-cjk; do
    grep -q "\b$lib\b" <<<"$depends" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$tmp/root"
r="$tmp/root"
[ -x "$r/usr/bin/orvane" ] || fail "usr/bin/orvane missing or not executable"
desktop="$r/usr/share/applications/orvane.desktop"
[ -f "$desktop" ] || fail "desktop entry missing"
key() { sed -n "s/^$1=//p" "$desktop" | head -n1; }
[ -x "$r/usr/bin/$(key Exec | cut -d' ' -f1)" ] || fail "Exec=$(key Exec) is not in usr/bin"
grep -q '^Name\[zh_CN\]=.*[^ -~]' "$desktop" || fail "no Chinese name"
[ -n "$(key StartupWMClass)" ] || fail "no StartupWMClass"

icon=$(key Icon)
hicolor="$r/usr/share/icons/hicolor"
[ -f "$hicolor/scalable/apps/$icon.svg" ] || fail "scalable icon $icon.svg missing"
for size in 16 24 32 48 64 128 256; do
    png="$hicolor/${size}x${size}/apps/$icon.png"
    [ -f "$png" ] || fail "icon ${size}x${size} missing"
    # PNG header: width and height are the big-endian words at bytes 16 and 20.
    read -r w h < <(od -An -tu1 -j16 -N8 "$png" | awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "icon in ${size}x${size} is ${w}x${h}"
done

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate rejected the entry"
else
    echo "desktop-file-validate not found: the entry's syntax is not checked"
fi
echo "OK: $(basename "$deb")"
