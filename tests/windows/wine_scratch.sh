# Sourced by the Wine tests that write files: a prefix inside the build folder must be given,
# Wine's own debug lines stay off, and $scratch is a new folder removed when the test ends.
: "${WINEPREFIX:?set WINEPREFIX to a prefix inside the build folder}"
export WINEDEBUG=${WINEDEBUG:--all}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
