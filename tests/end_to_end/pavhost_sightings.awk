# pavhost's JSON timeline -> one line per code its monitor saw: "code at-ms held-ms",
# at counted from the scenario's start (the call's start plus the sighting's offset).
/^\{"kind":"call",/ {
    match($0, /"at_ms":[-0-9.]+/)
    call_at = substr($0, RSTART + 8, RLENGTH - 8)
    rest = $0
    while (match(rest, /\{"code":"[a-z]+","at_ms":[-0-9.]+,"for_ms":[0-9.]+\}/)) {
        split(substr(rest, RSTART, RLENGTH), field, /[":,{}]+/)
        printf "%s %.1f %.1f\n", field[3], call_at + field[5], field[7]
        rest = substr(rest, RSTART + RLENGTH)
    }
}
