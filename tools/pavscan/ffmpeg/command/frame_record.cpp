/*
 * Turns one frame's reading into a CSV line or a JSON object. Both formats start from the same
 * groups of named JSON tokens built by FieldsOf: the CSV path strips them down to cells, and the
 * JSON path nests the geometry and adds the colour model, depth and measured rows. The CSV header
 * comes from the same groups, taken from an empty reading, so the column names stay in step with
 * the values.
 */
#include "frame_record.h"

#include <cstring>
#include <vector>

#include "band_detector.h"
#include "band_geometry_text.h"
#include "json_text.h"
#include "report_fields.h"

namespace {

std::string Quoted(const char *text)
{
    // A null pointer becomes the bare token null, which Cell tells apart from a quoted string.
    return text != nullptr ? JsonQuoted(text) : "null";
}

// The fields both formats have, in groups: the frame and what it showed; where the band was
// read, null where the frame spelled no code; how it was read.
struct FrameFields {
    std::vector<JsonField> frame, geometry, reading;
};

// Values are stored as finished JSON tokens. No field is left out here for a missing value, since
// a CSV line must have the columns its header has.
FrameFields FieldsOf(const FrameRecord &record)
{
    const band::BandReading &reading = record.reading;
    const band::FrameShown shown = band::ShownBy(reading);
    const bool code = reading.code != band::Code::None;
    FrameFields fields;
    fields.frame = {
        {"frame", std::to_string(record.frame)},
        {"time_s", Decimal(record.time, 4)},
        {"wall_clock", record.wallClock.empty() ? "null" : JsonQuoted(record.wallClock)},
        {"shows", Quoted(shown.kind ? KindKey(*shown.kind) : "none")},
        {"code", Quoted(code ? band::CodeName(reading.code) : nullptr)},
        {"weakest_margin", Decimal(shown.weakestMargin, 2)},
    };
    fields.geometry = GeometryFields(reading.geometry);
    // Only the values are replaced; the names stay, so the CSV keeps its geometry columns.
    if (!code)
        for (JsonField &field : fields.geometry)
            field.value = "null";
    // An RGB reading still names its matrix where chromaPerRowPair is set.
    const bool matrixUsed = reading.model == band::ColourModel::YCbCr || reading.chromaPerRowPair;
    fields.reading = {
        {"levels", Quoted(LevelsKey(band::LevelsOf(reading)))},
        {"matrix", Quoted(matrixUsed ? MatrixKey(reading.matrix) : nullptr)},
    };
    return fields;
}

// A JSON token as a CSV cell: strings unquoted (none holds a comma or a quote), null empty.
std::string Cell(const std::string &json)
{
    if (json == "null")
        return "";
    // Dropping the first and last character is all the unquoting there is; escapes inside would
    // stay as JSON wrote them. An empty token must not get here, as front() needs a character.
    return json.front() == '"' ? json.substr(1, json.size() - 2) : json;
}

// The groups' fields side by side: their names, or their values.
std::string CsvLine(const FrameFields &fields, bool names)
{
    std::string line;
    // The first field, the frame number, is never empty, so an empty line means that no comma is
    // due yet. Empty cells keep theirs: frame 12 without a code starts "12,0.2000,,none,,".
    for (const std::vector<JsonField> *group : {&fields.frame, &fields.geometry, &fields.reading})
        for (const JsonField &field : *group)
            line += (line.empty() ? "" : ",") + (names ? std::string(field.name) : Cell(field.value));
    return line + "\n";
}

// [{"measured":[76,99,204],"colour":"red","margin":1.00},...]
std::string JsonRows(const band::BandReading &reading)
{
    std::string rows;
    for (const band::RowReading &row : reading.rows) {
        const std::string measured = std::to_string(row.measured[0]) + "," + std::to_string(row.measured[1]) + "," +
            std::to_string(row.measured[2]);
        rows += (rows.empty() ? "" : ",") +
            JsonObject({{"measured", "[" + measured + "]"},
                        {"colour", JsonQuoted(row.colourName)},
                        {"margin", Decimal(row.margin, 2)}});
    }
    return "[" + rows + "]";
}

std::string JsonLine(const FrameRecord &record)
{
    const FrameFields shared = FieldsOf(record);
    std::vector<JsonField> fields = {{"kind", "\"frame\""}};
    for (const JsonField &field : shared.frame)
        if (field.value != "null" || std::strcmp(field.name, "wall_clock") != 0)  // a file's frames have none
            fields.push_back(field);
    // Without a code the whole object becomes one null, not an object of nulls.
    fields.push_back({"geometry", record.reading.code != band::Code::None ? JsonObject(shared.geometry) : "null"});
    fields.insert(fields.end(), shared.reading.begin(), shared.reading.end());
    fields.push_back({"model", record.reading.model == band::ColourModel::YCbCr ? "\"ycbcr\"" : "\"rgb\""});
    fields.push_back({"depth", std::to_string(record.reading.depth)});
    fields.push_back({"rows", JsonRows(record.reading)});
    return JsonObject(fields) + "\n";
}

}  // namespace

std::string FrameCsvHeader()
{
    // FrameRecord holds its reading by reference, so the empty one is an object that outlives the
    // record. The values made from it are thrown away.
    static const band::BandReading Nothing = {};
    return CsvLine(FieldsOf({0, 0, "", Nothing}), true);
}

std::string FrameLine(const FrameRecord &record, FrameFormat format)
{
    return format == FrameFormat::Csv ? CsvLine(FieldsOf(record), false) : JsonLine(record);
}
