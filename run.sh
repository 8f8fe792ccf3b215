#!/usr/bin/env bash
# Installs what is missing, builds the program (Release) and starts it on the desktop, as the user
# who called the script: run through sudo, it installs and builds as root, hands the build folder to
# that user (so that a later ./run.sh without sudo can rebuild) and then starts Lintrado as them. Run as root without sudo, or without a display, it builds and then says how to
# start Lintrado instead of starting it.
set -euo pipefail
LINTRADO_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

BUILD_DIR=${LINTRADO_RELEASE_DIR:-$LINTRADO_ROOT/build-release}
PROGRAM=$BUILD_DIR/bin/lintrado

source "$LINTRADO_ROOT/tools/deps.sh"
lintrado_install_deps

trap 'lintrado_give_back_to_caller "$BUILD_DIR"' EXIT
lintrado_configure "$BUILD_DIR" Release
cmake --build "$BUILD_DIR" -j "$(nproc)" --target lintrado copy_data
lintrado_give_back_to_caller "$BUILD_DIR"

# Without a display the program would wait invisibly: say so instead. Installing and building still
# happen, so that a machine without a desktop is ready once one is there.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: Lintrado is installed and built, but there is no display (DISPLAY is not set)." >&2
    echo "Lintrado is a desktop program: start it from a terminal of your desktop session with" >&2
    echo "    $PROGRAM" >&2
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    if [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != "root" ]; then
        # Settings, the log and new memories belong in the user's own home, not root's. Only the
        # display's settings go along (an empty XAUTHORITY would hide the user's own).
        DESKTOP_ENV=()
        for name in DISPLAY WAYLAND_DISPLAY XAUTHORITY; do
            if [ -n "${!name:-}" ]; then
                DESKTOP_ENV+=("$name=${!name}")
            fi
        done
        USER_RUNTIME_DIR=/run/user/$(id -u "$SUDO_USER")
        if [ -d "$USER_RUNTIME_DIR" ]; then
            DESKTOP_ENV+=("XDG_RUNTIME_DIR=$USER_RUNTIME_DIR")
        fi
        exec sudo -u "$SUDO_USER" -H env "${DESKTOP_ENV[@]}" "$PROGRAM" "$@"
    fi
    echo "run.sh: Lintrado is installed and built. Start it as yourself, not as root:" >&2
    echo "    $PROGRAM" >&2
    exit 0
fi
exec "$PROGRAM" "$@"
