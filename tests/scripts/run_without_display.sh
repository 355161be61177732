#!/usr/bin/env bash
# scripts/run on a machine without a display: it still installs the packages and builds the
# program, starts nothing, and says how to start the program under a virtual display with a
# command that the installed packages provide. Package installation, cmake and the udev tools are
# stand-ins here, so the test changes nothing on the machine and builds nothing.
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=$work/log
mkdir -p "$work/repo/scripts" "$work/bin"
cp "$source_dir/scripts/run" "$work/repo/scripts/run"
cp "$source_dir/scripts/packages.txt" "$work/repo/scripts/packages.txt"
cat >"$work/repo/scripts/install-packages" <<STUB
echo "packages installed" >>"$log"
STUB
cat >"$work/bin/cmake" <<STUB
#!/usr/bin/env bash
echo "cmake \$*" >>"$log"
if [ "\$1" = --build ]; then
  mkdir -p "\$2/app"
  printf '#!/bin/sh\necho "program started" >>"%s"\n' "$log" >"\$2/app/dspcfg"
  chmod +x "\$2/app/dspcfg"
fi
STUB
for tool in tee udevadm sudo; do
  printf '#!/bin/sh\ncat >/dev/null 2>&1 </dev/null\n' >"$work/bin/$tool"
done
chmod +x "$work/bin/"*

failures=0
expect() { # expect <description> <command...>
  local what=$1
  shift
  if ! "$@"; then
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

out=$(cd /tmp && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM PATH="$work/bin:$PATH" \
  bash "$work/repo/scripts/run" --emulator 2>&1)
rc=$?
echo "$out"
echo "--- log:"
cat "$log" 2>/dev/null

expect "ends with status 2 (nothing started)" test "$rc" -eq 2
expect "installs the packages" grep -q "packages installed" "$log"
expect "builds the program" grep -qE "^cmake --build .* dspcfg" "$log"
expect "starts nothing" bash -c "! grep -q 'program started' '$log'"
expect "names the virtual-display command with the arguments" \
  grep -qF "xvfb-run -a scripts/run --emulator" <<<"$out"
# xvfb-run comes with the xvfb package, which the installation brings.
expect "the packages bring xvfb-run" grep -qx "xvfb" "$source_dir/scripts/packages.txt"
exit $((failures > 0))
