#!/usr/bin/env bash
# Makes the pictures the benchmarks read, into FOLDER (default: $QUILL_PERFIMAGES, else
# /tmp/perfimages; about 450 MB, a minute or two):
#
#     bash bench/make_pictures.sh [FOLDER]
#
# Every picture comes from one photograph: "Elephants" (5640 x 3172, a painting on canvas with
# its fine texture and the camera's grain) from Debian's mate-backgrounds package, fetched with
# `apt-get download` and unpacked here, not installed. When the package cannot be had, a
# seeded plasma picture that ImageMagick draws stands in (the same on every run, but the
# figures measured on it differ from those on the photograph: say which in a note).
#
# From it, two sizes (p24mp: 6000 x 4000; p2mp: 1920 x 1080), each as
#   JPEG (cjpeg, quality 90):  _base (4:2:0), _prog (progressive), _grey, _444 (no subsampling)
#   PNG (ImageMagick):         _rgb, _rgb_interlaced (Adam7), _rgba (alpha fading out to the
#                              corners), _pal8 (256 colours)
#   GIF:                       .gif and _interlaced.gif, the same 256 colours
#   BMP:                       _24bit, _8bit (the same 256 colours) and _rle8 (those pixels in
#                              encoded and absolute runs, by bench/rle8_encode.cpp)
# Needs imagemagick, libjpeg-turbo-progs and a C++ compiler (tools/install-deps.sh installs
# them), and dpkg-deb for the photograph.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
out=${1:-${QUILL_PERFIMAGES:-/tmp/perfimages}}
if command -v magick >/dev/null; then im=(magick); else im=(convert); fi
for tool in "${im[0]}" cjpeg "${CXX:-c++}"; do
  command -v "$tool" >/dev/null || { echo "make_pictures.sh: $tool is missing (see tools/install-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

"${CXX:-c++}" -std=c++20 -O2 -o "$work/rle8_encode" "$here/rle8_encode.cpp"

# The photograph, or the stand-in.
photo=usr/share/backgrounds/mate/abstract/Elephants_5640x3172.jpg
source_picture=$work/source.ppm
if (cd "$work" && apt-get download mate-backgrounds >/dev/null 2>&1) &&
   dpkg-deb -x "$work"/mate-backgrounds_*.deb "$work/package" && [ -f "$work/package/$photo" ]; then
  echo "Source: $photo from Debian's mate-backgrounds"
  "${im[@]}" "$work/package/$photo" -depth 8 "$source_picture"
else
  echo "Source: mate-backgrounds could not be fetched; a seeded plasma picture stands in" >&2
  "${im[@]}" -size 5640x3172 -seed 42 plasma:fractal -blur 0x1 -attenuate 0.6 +noise Gaussian -depth 8 \
    "$source_picture"
fi

# 6000 x 4000 (3:2): the middle 4758 x 3172 of the source enlarged (Lanczos), with a light
# Gaussian grain as a sensor of that size adds. 1920 x 1080 (16:9): the whole source reduced.
"${im[@]}" "$source_picture" -gravity center -crop 4758x3172+0+0 +repage -filter Lanczos \
  -resize '6000x4000!' -depth 8 "$work/enlarged.ppm"
"${im[@]}" "$work/enlarged.ppm" -seed 42 -attenuate 0.4 +noise Gaussian -depth 8 "$work/p24mp.ppm"
"${im[@]}" "$source_picture" -filter Lanczos -resize '1920x1080!' -depth 8 "$work/p2mp.ppm"
rm -f "$work/enlarged.ppm" "$source_picture"

for size in p24mp p2mp; do
  picture=$work/$size.ppm
  base=$out/$size
  echo "Writing ${base}_*"

  cjpeg -quality 90 -outfile "${base}_base.jpg" "$picture"
  cjpeg -quality 90 -progressive -outfile "${base}_prog.jpg" "$picture"
  cjpeg -quality 90 -grayscale -outfile "${base}_grey.jpg" "$picture"
  cjpeg -quality 90 -sample 1x1 -outfile "${base}_444.jpg" "$picture"

  "${im[@]}" "$picture" "PNG24:${base}_rgb.png"
  "${im[@]}" "$picture" -interlace PNG "PNG24:${base}_rgb_interlaced.png"
  # Opaque in the middle, fading to fully transparent at the corners.
  geometry=$("${im[@]}" "$picture" -format '%wx%h' info:)
  "${im[@]}" "$picture" \( -size "$geometry" radial-gradient:white-black -level 0,50% \) \
    -alpha off -compose CopyOpacity -composite "PNG32:${base}_rgba.png"

  # One palette picture (256 colours, Floyd-Steinberg), stored without loss in every 8-bit form.
  "${im[@]}" "$picture" -dither FloydSteinberg -colors 256 "$work/$size.miff"
  "${im[@]}" "$work/$size.miff" "PNG8:${base}_pal8.png"
  "${im[@]}" "$work/$size.miff" "${base}.gif"
  "${im[@]}" "$work/$size.miff" -interlace GIF "${base}_interlaced.gif"
  "${im[@]}" "$work/$size.miff" -type Palette -compress None "BMP3:${base}_8bit.bmp"
  "$work/rle8_encode" "${base}_8bit.bmp" "${base}_rle8.bmp"
  "${im[@]}" "$picture" -type TrueColor "BMP3:${base}_24bit.bmp"
  rm -f "$work/$size.miff" "$picture"
done

ls -l "$out"
