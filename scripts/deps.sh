# SPDX-FileCopyrightText: The Kavrelo developers
# SPDX-License-Identifier: MIT

# Sourced by run.sh and test.sh. kavrelo_install PACKAGE...: installs with
# apt-get whatever of the Debian packages is missing; does nothing when all are there.
kavrelo_install() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# kavrelo_download PACKAGE...: downloads into apt's cache what installing the
# packages would need, and installs nothing. As root.
kavrelo_download() {
    apt-get update -q >/dev/null
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q --download-only --no-install-recommends "$@" >/dev/null
}

# The first Debian archive named in the host's apt sources, one-line or deb822.
host_mirror() {
    local codename
    codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    {
        cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null |
            awk -v c="$codename" '$1 == "deb" { for (i = 2; i < NF; i++) if ($i !~ /^\[/ && $(i+1) == c) { print $i; exit } }'
        cat /etc/apt/sources.list.d/*.sources 2>/dev/null |
            awk -v c="$codename" '
                /^[ \t]*$/ { if (uri != "" && suites ~ ("(^| )" c "( |$)")) { print uri; exit } uri = ""; suites = "" }
                tolower($1) == "uris:" { uri = $2 }
                tolower($1) == "suites:" { $1 = ""; suites = $0 " " }
                END { if (uri != "" && suites ~ ("(^| )" c "( |$)")) print uri }'
    } | head -n 1
}

# What building the program needs, and running it in any session: its face,
# and Qt's Wayland plugin for sessions without X11.
KAVRELO_BUILD_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-ipafont-gothic qt6-wayland
)

# What the end-to-end tests (in X11, Weston, mutter and KWin sessions), the
# installation and hardening tests, the window tests with other Japanese faces,
# and the screenshot need besides.
KAVRELO_TEST_PACKAGES=(
    xvfb openbox i3-wm xdotool wmctrl x11-utils x11-apps x11-xserver-utils imagemagick python3-xlib python3-pil
    weston mutter xwayland kwin-wayland kwin-style-breeze sway cage
    desktop-file-utils appstream dpkg-dev file binutils
    dbus dbus-daemon dbus-bin at-spi2-core python3 python3-pyatspi python3-dbus orca speech-dispatcher espeak-ng locales
    fonts-dejavu-core fonts-takao-gothic fonts-vlgothic fonts-noto-cjk fonts-ipaexfont-gothic
    lintian reuse man-db git
)

# What building the page and testing it in real browsers needs: Debian's
# emscripten, Chromium with its driver, Selenium, Firefox ESR, WebKitGTK's
# driver (with its MiniBrowser), and the certificates npm checks its registry
# with.
# WebKitGTK's driver took another name after Debian 13.
case "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" in
bookworm | trixie) kavrelo_webkit_driver=webkit2gtk-driver ;;
*) kavrelo_webkit_driver=webkitgtk-webdriver ;;
esac
KAVRELO_WEB_PACKAGES=(
    emscripten chromium chromium-driver python3-selenium firefox-esr "$kavrelo_webkit_driver" ca-certificates
)

# Installs the npm packages the page's tests take into build/npm, at the
# versions pinned in tests/web/package-lock.json (npm from Debian where there
# is none).
kavrelo_install_npm_tools() {
    local repo dir
    repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    dir=$repo/build/npm
    command -v npm >/dev/null || kavrelo_install npm
    mkdir -p "$dir"
    cp "$repo/tests/web/package.json" "$repo/tests/web/package-lock.json" "$dir/"
    # npm ls fails where a package is missing or at another version.
    if ! (cd "$dir" && npm ls --depth=0 >/dev/null 2>&1); then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
}
