# Sourced by the scripts that paint the plug-in's band with FFmpeg.
# band_rows ENABLE CODE: one drawbox per band row of CODE (start, interlace or stop), shown
# while the expression ENABLE holds. FFmpeg's "green" is 0x008000, so the band's is spelt out.
band_rows() {
  local enable=$1 code=$2 row14
  case "$code" in
    start) row14=0x00FF00 ;;
    interlace) row14=red ;;
    stop) row14=black ;;
    *) echo "band_rows: no code \"$code\" (start, interlace or stop)" >&2; return 2 ;;
  esac
  local colours=(red black red black red black red black 0x00FF00 black yellow black yellow black "$row14" black)
  local row filters=""
  for row in "${!colours[@]}"; do
    filters+=",drawbox=x=0:y=$row:w=iw:h=1:t=fill:color=${colours[$row]}:enable='$enable'"
  done
  printf '%s' "$filters"
}

# band_fill ENABLE COLOUR: the whole band one colour (the plug-in's red closing fill, the
# overlay's white and black bands), shown while ENABLE holds.
band_fill() {
  printf ",drawbox=x=0:y=0:w=iw:h=16:t=fill:color=%s:enable='%s'" "$2" "$1"
}
