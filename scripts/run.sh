#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it.
#   --nxr   run it over libNXR.so, the image library that binds the older
#           frame grabbers (FlashBus MV, MX, DX, Xpress), whose simulated
#           vendor libraries are in the program folder: a program folder of
#           its own is made beside the build's, in which libNXRx64.so is
#           libNXR.so.
set -euo pipefail
cd "$(dirname "$0")/.."
nxr=0
if [[ "${1:-}" == "--nxr" ]]; then
  nxr=1
  shift
fi
bash scripts/deps.sh
build=${QN_BUILD_DIR:-build/release}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQN_TESTS=OFF
cmake --build "$build" --target qnZozuzaProgramFolder
folder="$build/bin"
if [[ $nxr == 1 ]]; then
  folder="$build/nxr-program"
  rm -rf "$folder"
  mkdir -p "$folder"
  # The program finds its folder through its own path, so its files must be
  # in the folder, not point into another one: the program and libraries
  # as hard links, the data files (which the program may write) as copies.
  find "$build/bin" -mindepth 1 -maxdepth 1 ! -name 'test_*' ! -name 'fuzz_*' | while read -r file; do
    case "$(basename "$file")" in
      qnZozuza | lib*.so) cp -l "$file" "$folder/" ;;
      *) cp -a "$file" "$folder/" ;;
    esac
  done
  rm -f "$folder/libNXRx64.so"
  cp "$build/bin/libNXR.so" "$folder/libNXRx64.so"
fi
exec "$folder/qnZozuza" "$@"
