# pavscan's JSON Lines -> one line per code it saw: "code at-ms held-ms", at counted
# from the recording's start. The plug-in's own transitions are left out.
/"kind":"code"/ {
    match($0, /"code":"[a-z]+"/);      code = substr($0, RSTART + 8, RLENGTH - 9)
    match($0, /"start_s":[-0-9.]+/);   start = substr($0, RSTART + 10, RLENGTH - 10)
    match($0, /"duration_s":[0-9.]+/); duration = substr($0, RSTART + 13, RLENGTH - 13)
    printf "%s %.1f %.1f\n", code, start * 1000, duration * 1000
}
