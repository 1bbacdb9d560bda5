#!/usr/bin/env bash
# Installs the Debian packages named as arguments when they are missing. Without apt-get or
# without the right to use it, prints the one command that would install them and fails.
set -euo pipefail

missing=()
if command -v dpkg-query >/dev/null 2>&1; then
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$package")
        fi
    done
else
    # Not a Debian system: check only for the tools we call directly.
    for tool in cmake make c++; do
        command -v "$tool" >/dev/null 2>&1 || missing+=("$tool")
    done
fi
[ ${#missing[@]} -eq 0 ] && exit 0

if command -v apt-get >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
        exit 0
    fi
    if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
        sudo apt-get update -qq
        sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
        exit 0
    fi
fi
echo "Missing packages. Install them with:" >&2
echo "  sudo apt-get install -y ${missing[*]}" >&2
exit 1
