#include "field_sequence.h"

#include <algorithm>
#include <utility>

#include "field_reading.h"
#include "palette.h"

namespace band {

namespace {

// How many rows from the top read black: the band's bottom field is black in every code.
int BlackRowsAtTop(const BandReading &reading)
{
    const auto notBlack = std::find_if(reading.rows.begin(), reading.rows.end(),
                                       [](const RowReading &row) { return !row.uniform || row.paletteIndex != 0; });
    return static_cast<int>(notBlack - reading.rows.begin());
}

}  // namespace

BandReading FieldPictureSequence::Read(const Picture &picture, BandReading frame)
{
    const std::optional<BandReading> topBefore = std::exchange(topBefore_, std::nullopt);
    // A frame that reads, or that the stream calls woven, is no field shown alone.
    if (frame.code != Code::None || picture.interlaced) {
        blackRowsBefore_ = 0;
        fieldBefore_ = false;
        return frame;
    }
    BandReading field = ReadFieldPicture(picture, frame);
    const bool read = field.code != Code::None;
    // The partner shows as many rows as this field's reading took (a doubled field's twice
    // as many), all black.
    const bool partnered = fieldBefore_ || blackRowsBefore_ >= static_cast<int>(field.rows.size());
    blackRowsBefore_ = BlackRowsAtTop(frame);
    fieldBefore_ = read;
    if (read && partnered) {
        topBefore_ = field;
        return field;
    }
    // Right after a top field that read, its own bottom field: the code's black rows.
    if (!read && topBefore && blackRowsBefore_ >= static_cast<int>(topBefore->rows.size())) {
        frame.rows.resize(topBefore->rows.size());
        frame.code = topBefore->code;
        frame.geometry = topBefore->geometry;
        frame.geometry.field = BandField::Bottom;
    }
    return frame;
}

}  // namespace band
