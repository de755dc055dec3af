#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the simulated instrument need.
# Idempotent: when everything is present it only checks and returns. With --bench it also
# installs what bench/ needs, with --view what watches the simulated screens live (README).
set -euo pipefail
. "$(dirname "$0")/usage.sh" "--bench --view" "$@"

PACKAGES=(
  # toolchain
  build-essential g++ cmake ninja-build ccache git pkg-config
  # the linker of the build (CMakeLists.txt: INSTR_LINKER)
  lld
  # Qt 5.15 and KDE Frameworks
  qtbase5-dev qtbase5-dev-tools qtdeclarative5-dev libqt5svg5-dev
  libqt5xmlpatterns5-dev qtscript5-dev libqt5x11extras5-dev qttools5-dev qttools5-dev-tools
  libqt5sql5-sqlite libkf5networkmanagerqt-dev
  qml-module-qtquick2 qml-module-qtquick-window2 qml-module-qtquick-controls2
  qml-module-qtquick-layouts qml-module-qttest qml-module-qtqml-models2
  # other libraries
  zlib1g-dev libexpat1-dev libpng-dev libjpeg-dev libx11-dev libxi-dev libxml2-dev libcpp-httplib-dev
  # run and test time
  dbus dbus-x11 xvfb x11-utils python3 python3-dbusmock python3-dbus python3-gi
  python3-scipy python3-numpy python3-pil imagemagick pngcheck libxml2-utils curl procps psmisc
  iproute2 p7zip-full wget
  # helgrind: the bus connections' race test (tst_ownnames)
  valgrind
  # gdbus: builds the mock objects of the PON meter GUI's fault test
  libglib2.0-bin
  # busctl: the run command's snippets and the README's examples call the bus with it
  systemd
  # sends keys to the simulated instrument's windows on Xvfb (README: seeing the screens)
  xdotool
  # renders the HTML reports to pictures in the report tests
  chromium
  clang libclang-rt-14-dev
)
# Only for the benchmarks (bash scripts/setup.sh --bench): the load generator and the reference
# web server of bench/bench_devinfod.sh; Google Benchmark and OpenCV for bench/bench_filters.cpp
# (OpenCV is never linked into the project's own libraries); strace and perf to see where the idle
# instrument of bench/bench_idle.sh spends its time.
# Only for watching the screens live (bash scripts/setup.sh --view): a VNC server for an Xvfb
# display and a nested X server for a desktop.
for option in "$@"; do
  case "$option" in
    --bench) PACKAGES+=(wrk nginx libbenchmark-dev libopencv-dev strace linux-perf) ;;
    --view) PACKAGES+=(x11vnc xserver-xephyr) ;;
    *) echo "setup: unknown option $option (--bench, --view)" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
      # Neither root nor sudo: say what to run as root, then stop.
      echo "setup: packages are missing, and this user is neither root nor has sudo; as root run" >&2
      echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
      echo "setup: (for example through su -c '...'), then this command again" >&2
      exit 1
    fi
    SUDO="sudo"
  fi
  echo "setup: installing ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
