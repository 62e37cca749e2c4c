# Debian packages the project needs, and the one function that installs the missing ones; the number
# of parallel jobs. Sourced by the other scripts: kobanto_install_deps [build|package|run|ime|fuzz|format|windows ...]

# Why each package is needed is listed in README.md.
KOBANTO_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  libcurl4-openssl-dev libasound2-dev libcpp-httplib-dev libssl-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipafont-gothic
  help2man
)
# The Debian package and its test: its dependencies, Debian's and the software centres' checkers.
KOBANTO_PACKAGE_PACKAGES=(dpkg-dev lintian appstream desktop-file-utils)
KOBANTO_RUN_PACKAGES=(xvfb xauth xdg-utils)
KOBANTO_IME_PACKAGES=(xvfb dbus-daemon ibus ibus-mozc xdotool)
KOBANTO_FUZZ_PACKAGES=(clang libclang-rt-14-dev)
KOBANTO_FORMAT_PACKAGES=(clang-format)
KOBANTO_WINDOWS_PACKAGES=(
  cmake ninja-build
  g++-mingw-w64-x86-64-posix mingw-w64-tools googletest
  wine wine64 libgnutls30 xvfb xauth locales
  nsis xdotool libxml2-utils
)

kobanto_install_deps() {
  local wanted=() group missing=() pkg
  for group in "$@"; do
    case "$group" in
      build) wanted+=("${KOBANTO_BUILD_PACKAGES[@]}") ;;
      package) wanted+=("${KOBANTO_PACKAGE_PACKAGES[@]}") ;;
      run) wanted+=("${KOBANTO_RUN_PACKAGES[@]}") ;;
      ime) wanted+=("${KOBANTO_IME_PACKAGES[@]}") ;;
      fuzz) wanted+=("${KOBANTO_FUZZ_PACKAGES[@]}") ;;
      format) wanted+=("${KOBANTO_FORMAT_PACKAGES[@]}") ;;
      windows) wanted+=("${KOBANTO_WINDOWS_PACKAGES[@]}") ;;
      *) echo "kobanto_install_deps: unknown group $group" >&2; return 2 ;;
    esac
  done
  for pkg in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# The number of parallel build and test jobs: KOBANTO_JOBS, or every core.
kobanto_jobs() {
  echo "${KOBANTO_JOBS:-$(nproc)}"
}
