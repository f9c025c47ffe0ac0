/*
 * Turns sighting enums and band geometry into JSON's words. The key functions return fixed
 * strings, while GeometryFields makes name and value pairs that JsonObject joins into one object.
 */
#include "report_fields.h"

#include "band_geometry_text.h"

const char *KindKey(band::SightingKind kind)
{
    switch (kind) {
    case band::SightingKind::Code:
        return "code";
    case band::SightingKind::ClosingFill:
        return "closing_fill";
    case band::SightingKind::WhiteBand:
        return "white_band";
    case band::SightingKind::BlackBand:
        return "black_band";
    }
    return "unknown";
}

const char *LevelsKey(band::SampleLevels levels)
{
    switch (levels) {
    case band::SampleLevels::Full:
        return "full";
    case band::SampleLevels::Limited:
        return "limited";
    case band::SampleLevels::StretchedTwice:
        return "stretched";
    }
    return "unknown";
}

const char *MatrixKey(band::Matrix matrix)
{
    switch (matrix) {
    case band::Matrix::Bt601:
        return "bt601";
    case band::Matrix::Bt709:
        return "bt709";
    // Unknown leaves the switch for the null return, so a caller must test the result before using
    // it as a string.
    case band::Matrix::Unknown:
        break;
    }
    return nullptr;
}

std::vector<JsonField> GeometryFields(const band::BandGeometry &shown)
{
    const band::BandGeometry at = Reported(shown);
    return {
        {"top", Decimal(at.top, 4)},
        {"pitch", Decimal(at.pitch, 4)},
        {"left", std::to_string(at.left)},
        {"right", at.right == 0 ? "null" : std::to_string(at.right)},
        {"field", std::string("\"") + band::FieldName(at.field) + "\""},
        {"uneven", at.UnevenPitch() ? "true" : "false"},
    };
}

std::string JsonGeometry(const band::BandGeometry &shown)
{
    return JsonObject(GeometryFields(shown));
}

std::string JsonObject(const std::vector<JsonField> &fields)
{
    std::string json = "{";
    // A size of 1 means only the brace is there, so the first field gets no comma. Names and
    // values go in unescaped: a string value must bring its own quotes, as "field" does above.
    for (const JsonField &field : fields)
        json += (json.size() > 1 ? ",\"" : "\"") + std::string(field.name) + "\":" + field.value;
    return json + "}";
}
