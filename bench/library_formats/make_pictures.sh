#!/usr/bin/env bash
# Makes the 24-megapixel WebP, TIFF, HEIC and AVIF pictures of the whole-process benchmark from
# the benchmark script's PNGs (p24mp_rgb.png, p24mp_rgba.png), with the libraries' encoders.
#   bench/library_formats/make_pictures.sh [FOLDER]    (default $QUILL_PERFIMAGES or /tmp/perfimages)
set -euo pipefail
folder=${1:-${QUILL_PERFIMAGES:-/tmp/perfimages}}
rgb=$folder/p24mp_rgb.png
rgba=$folder/p24mp_rgba.png
for source in "$rgb" "$rgba"; do
  [ -f "$source" ] || { echo "missing $source: make the benchmark pictures first" >&2; exit 1; }
done
make() { [ -f "$1" ] || { echo "making $1"; shift; "$@"; }; }
make "$folder/p24mp.webp" cwebp -quiet -q 80 "$rgb" -o "$folder/p24mp.webp"
make "$folder/p24mp_lossless.webp" cwebp -quiet -lossless -z 1 "$rgb" -o "$folder/p24mp_lossless.webp"
make "$folder/p24mp_alpha.webp" cwebp -quiet -q 80 "$rgba" -o "$folder/p24mp_alpha.webp"
make "$folder/p24mp_lzw.tiff" convert "$rgb" -compress lzw "$folder/p24mp_lzw.tiff"
make "$folder/p24mp_tiles.tiff" convert "$rgb" -compress zip -define tiff:tile-geometry=256x256 "$folder/p24mp_tiles.tiff"
make "$folder/p24mp.heic" heif-enc -q 60 "$rgb" -o "$folder/p24mp.heic"
make "$folder/p24mp.avif" heif-enc -A -q 60 "$rgb" -o "$folder/p24mp.avif"
