#!/usr/bin/env bash
# Installs what building, running and testing the program need on Debian 12.
set -euo pipefail

packages=(
    cmake g++ pkg-config ccache
    juce-modules-source
    libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
    libx11-dev libxcomposite-dev libxcursor-dev libxext-dev libxinerama-dev libxrandr-dev libxrender-dev libgl-dev
    libflac-dev libvorbis-dev libogg-dev
    libfftw3-dev  # JUCE opens FFTW by the name "libfftw3f.so", which only the -dev package installs
    libgtest-dev libbenchmark-dev
    jackd2 xvfb x11-apps x11-utils xdotool imagemagick sox
    sonic-pi-samples
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done

if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=""
    [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
    export DEBIAN_FRONTEND=noninteractive
    $sudo_cmd apt-get update -qq
    $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
