# The build's settings, read by build.sh, test.sh and run.sh (sourced, with $root set to the
# repository). ZBK_COMPILER unset (or gcc) builds with the system's C++ compiler, GCC on Debian,
# in CMake's RelWithDebInfo type into build/; ZBK_COMPILER=clang builds with clang in the Release
# type into build-clang/. ZBK_BUILD_DIR names another build directory.
case ${ZBK_COMPILER:-} in
  "" | gcc)
    build_type=RelWithDebInfo
    compilers=()
    build_dir=${ZBK_BUILD_DIR:-$root/build}
    ;;
  clang)
    build_type=Release
    compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    build_dir=${ZBK_BUILD_DIR:-$root/build-clang}
    ;;
  *)
    echo "ZBK_COMPILER is \"$ZBK_COMPILER\"; it may be gcc (the default) or clang" >&2
    exit 2
    ;;
esac
