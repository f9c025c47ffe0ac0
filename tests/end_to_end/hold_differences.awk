# Lines "code at held" of pavhost's sightings beside pavscan's (six fields) -> the largest
# difference between two holds of one sighting, in ms; exits 1 where the codes differ,
# one side has a sighting the other lacks, or a hold differs by more than limit ms.
{
    difference = $3 > $6 ? $3 - $6 : $6 - $3
    if (NF != 6 || $1 != $4 || difference > limit)
        bad = 1
    if (difference > worst)
        worst = difference
}
END {
    printf "%.0f\n", worst
    exit bad
}
