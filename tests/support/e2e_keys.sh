# Sourced by the whole-program tests: finds the console's keys in a screenshot by their face colour,
# so that a test presses them wherever the fonts of the machine put them.
#
# keys_along SHOT X Y LENGTH [down]: the centres of the key faces met along a line of LENGTH pixels
# from X,Y to the right (or down), one a line: runs of at least 18 pixels (more than a heading's
# letters) brighter than the panel and the sunken fields, a legend's few darker pixels inside a face
# not counting as its end.
keys_along() {
  local shot=$1 x=$2 y=$3 length=$4 direction=${5:-right} box origin=$2
  if [[ $direction == down ]]; then box="1x${length}+${x}+${y}" origin=$y; else box="${length}x1+${x}+${y}"; fi
  convert "$shot" -crop "$box" +repage -colorspace Gray -threshold 22% txt:- |
    awk -F'[,: ]+' -v down="$direction" -v origin="$origin" '
      BEGIN { start = -1; dark = 0 }
      NR > 1 {
        i = (down == "down") ? $2 : $1
        if ($0 ~ /#FFFFFF/) { if (start < 0) start = i; dark = 0; last = i; next }
        if (start >= 0 && ++dark > 3) { if (last - start >= 18) print origin + int((start + last) / 2); start = -1 }
      }
      END { if (start >= 0 && last - start >= 18) print origin + int((start + last) / 2) }'
}
# key_at N SHOT X Y LENGTH [down]: the Nth of those centres.
key_at() {
  local n=$1
  shift
  keys_along "$@" | sed -n "${n}p"
}
