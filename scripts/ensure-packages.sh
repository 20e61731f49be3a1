# Sourced by run.sh and test.sh: installs the Debian packages named, where any is missing.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The fonts the program shows and prints with: Liberation Sans is the face of every window;
# Noto Sans CJK covers Chinese, Japanese and Korean; Noto Color Emoji draws emoji on screen;
# Symbola gives emoji the outlines a printout needs (a colour emoji prints as nothing).
FONT_PACKAGES=(fonts-liberation2 fonts-noto-cjk fonts-noto-color-emoji fonts-symbola)

# What building and running the program needs.
BUILD_PACKAGES=(g++ make cmake qt6-base-dev libqt6sql6-sqlite libsqlite3-dev libcups2-dev qtkeychain-qt6-dev "${FONT_PACKAGES[@]}")
