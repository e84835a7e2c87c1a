# Sourced by the build scripts. Compiles through ccache when it is installed; paths under the
# checkout are hashed relative to it and the build folder is left out of the hash, so a clone
# in another folder (a fresh CI checkout) finds what an earlier build compiled.
cache_launcher=()
if command -v ccache > /dev/null; then
  export CCACHE_BASEDIR=$PWD CCACHE_NOHASHDIR=1
  cache_launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
