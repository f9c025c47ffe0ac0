# Sourced by the scripts that paint the plug-in's band with FFmpeg.
# band_rows ENABLE ROW14: one drawbox per band row, shown while the expression ENABLE
# holds; row 14 in ROW14 (0x00FF00 start, red interlace, black stop).
band_rows() {
  local enable=$1 row14=$2
  local colours=(red black red black red black red black 0x00FF00 black yellow black yellow black "$row14" black)
  local row filters=""
  for row in "${!colours[@]}"; do
    filters+=",drawbox=x=0:y=$row:w=iw:h=1:t=fill:color=${colours[$row]}:enable='$enable'"
  done
  printf '%s' "$filters"
}
