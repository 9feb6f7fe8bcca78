# Shared by scripts/demo and scripts/test. Sourced, not run.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the Debian packages that are not installed yet; a no-op on a ready machine.
ensure_packages() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

BUILD_PACKAGES=(build-essential cmake ninja-build ccache pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-websockets-dev qt6-svg-dev qtkeychain-qt6-dev libsimdjson-dev zlib1g-dev libisal-dev
    libgl-dev fonts-noto-cjk fonts-material-design-icons-iconfont)
# dpkg-dev and file make the package (dpkg-shlibdeps); desktop-file-utils checks its menu entry.
PACKAGE_PACKAGES=(dpkg-dev file)
# postgresql: the backend's tests also run against a throwaway cluster of their own.
TEST_PACKAGES=(gnome-keyring dbus libsecret-1-0 libbenchmark-dev clang libclang-rt-14-dev
    "${PACKAGE_PACKAGES[@]}" desktop-file-utils postgresql)

ensure_node() {
    command -v node >/dev/null 2>&1 || ensure_packages nodejs npm
}

# Node packages of the bundled backend, exactly as locked.
ensure_server_modules() {
    [ -f "$ROOT/server/package-lock.json" ] || return 0
    ensure_node
    local stamp="$ROOT/server/node_modules/.orvane-lock"
    if [ ! -f "$stamp" ] || ! cmp -s "$ROOT/server/package-lock.json" "$stamp"; then
        # better-sqlite3 compiles its native module when no prebuilt one can be fetched.
        ensure_packages python3 build-essential
        (cd "$ROOT/server" && npm ci --no-audit --no-fund --loglevel=error)
        cp "$ROOT/server/package-lock.json" "$stamp"
    fi
}
