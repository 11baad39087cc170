# Shared by scripts/run and scripts/test: installs what the project needs on a
# Debian 12 machine and builds it into build/.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build"

PACKAGES=(
    cmake ninja-build g++ pkg-config ccache
    libpng-dev libdeflate-dev libimagequant-dev libmagick++-6.q16-dev libemf2svg-dev imagemagick
    libgtest-dev libbenchmark-dev icoutils ncompress
    gcc-mingw-w64-i686-win32 gcc-mingw-w64-x86-64-win32
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-webengine-dev libgl-dev libxcb1-dev qtkeychain-qt6-dev
    libcurl4-openssl-dev libzip-dev libsqlite3-dev microsocks xvfb xauth dbus-daemon
)

install_packages() {
    local missing=() package
    for package in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
    local launcher=()
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$ROOT" -B "$BUILD" -G Ninja "${launcher[@]}" >/dev/null
    cmake --build "$BUILD"
}
