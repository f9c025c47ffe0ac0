# A recording's frame times in seconds, in order, one a line -> one line saying how many
# frames it holds and how many frame periods have none: a grabber that fell behind
# leaves gaps. dropped: the frames FFmpeg itself dropped (two grabs in one timestamp).
NR > 1 && $1 - last > 1.5 / rate {
    gaps++
    missing += int(($1 - last) * rate + 0.5) - 1
}
{ last = $1 }
END {
    printf "grabbed %d frames in %.2f s: %d frame periods missing in %d gaps, %d dropped by FFmpeg\n",
        NR, last, missing, gaps, dropped
}
