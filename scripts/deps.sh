#!/usr/bin/env bash
# Installs the Debian packages the project builds and tests with; does nothing when all
# are present. Runs as root, or through sudo when it is available. With --fuzz it also installs
# clang, which only the fuzzing build (`make fuzz`) needs.
set -euo pipefail

PACKAGES=(
    g++ cmake ninja-build make pkg-config git python3
    nlohmann-json3-dev libboost-dev libssl-dev libsqlite3-dev libpqxx-dev libsodium-dev
    libicu-dev libcairo2-dev libpango1.0-dev fonts-dejavu-core libsdl2-dev libstb-dev
    libspdlog-dev libcli11-dev libtomlplusplus-dev libgtest-dev libgmock-dev libbenchmark-dev
    postgresql xvfb xauth xdotool iso-flags-png-320x240 libnotify-dev haproxy
    libsimdjson-dev rapidjson-dev nginx wrk xdg-utils
)
if [ "${1:-}" = "--fuzz" ]; then
    PACKAGES+=(clang)
fi

missing=()
for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
