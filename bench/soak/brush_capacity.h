// How many brushes this process can hold at once: a GDI leak lowers it.
#pragma once

#include <cstddef>

// Creates brushes until one is refused or `cap` are held, deletes them all and
// returns how many there were.
std::size_t CountCreatableBrushes(std::size_t cap);
