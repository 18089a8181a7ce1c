#!/usr/bin/env bash
# Installs the build into a fresh temporary prefix and checks what a desktop finds there; then
# once more staged (DESTDIR), as a package is built.
# Usage: check_install.sh BUILD_DIR DESKTOP_FILE_VALIDATE
set -uo pipefail
build=$1
validate=$2
prefix=$(mktemp -d)
staged=$(mktemp -d)
trap 'rm -rf "$prefix" "$staged"' EXIT

passed=0
failed=0
check() {  # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}

# Width and height from a PNG file's IHDR chunk (bytes 16 to 23, big-endian).
png_size() {
  od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", (($1*256+$2)*256+$3)*256+$4, (($5*256+$6)*256+$7)*256+$8 }'
}

if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"
  rm -f "$prefix.log"
  echo "0 passed, 1 failed"
  exit 1
fi
rm -f "$prefix.log"

entry="$prefix/share/applications/quillane32.desktop"
check "the browser is installed" test -x "$prefix/bin/quillane32"
check "the render tool is installed" test -x "$prefix/bin/quillane32-render"
check "the desktop entry is installed" test -f "$entry"
check "the desktop entry validates" "$validate" "$entry"
check "the entry's name" grep -qx 'Name=Quillane32' "$entry"
check "the entry's one-line comment" grep -qE '^Comment=.+' "$entry"
check "the entry's categories" grep -qx 'Categories=Graphics;Viewer;' "$entry"
# The picture types of every reader; started with the files or URLs a file manager opens.
mime_types=$(sed -n 's/^MimeType=//p' "$entry")
for type in image/bmp image/gif image/jpeg image/png image/webp image/tiff image/heic image/heif image/avif; do
  check "the entry offers $type" grep -q "\(^\|;\)$type;" <<<"$mime_types"
done
check "the entry takes the files opened" grep -qE '^Exec=[^ ]+ %[fFuU]$' "$entry"
# The desktop's cache learns of the entry; nothing makes it the default for any type.
if command -v update-desktop-database >/dev/null; then
  check "the types' cache names the entry" grep -qx 'image/png=.*quillane32\.desktop;.*' \
    "$prefix/share/applications/mimeinfo.cache"
fi
check "the browser is the default for nothing" test -z "$(find "$prefix" -name 'mimeapps.list' -o -name 'defaults.list')"
exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
check "the entry starts the installed browser" test -x "$prefix/bin/$exec_name"
icon_name=$(sed -n 's/^Icon=//p' "$entry")
for size in 16 32 48 128; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon_name.png"
  check "the ${size}-pixel icon is installed" test -f "$icon"
  check "the ${size}-pixel icon is ${size} by ${size}" test "$(png_size "$icon" 2>/dev/null)" = "${size}x${size}"
done

# A staged install puts the files in place and leaves the cache to the package's trigger.
if DESTDIR="$staged" cmake --install "$build" --prefix /usr >"$staged.log" 2>&1; then
  check "the staged install has the entry" test -f "$staged/usr/share/applications/quillane32.desktop"
  check "the staged install leaves the cache alone" test ! -e "$staged/usr/share/applications/mimeinfo.cache"
else
  cat "$staged.log"
  check "the staged install succeeds" false
fi
rm -f "$staged.log"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
