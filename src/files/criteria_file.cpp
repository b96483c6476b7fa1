/*
 * Parses and writes design-criteria JSON with nlohmann::json. readCriteria walks the object's keys
 * in turn, filling a DesignCriteria. It stops at the first bad key or value and leaves a message
 * in the result's error. Single-number keys go through the kNumberKeys table of member pointers,
 * which writeCriteria walks too, so both directions share one key list. Sizes are millimetres in
 * the file and metres in memory. loadCriteria and saveCriteria wrap these with the bounded read
 * and the safe save.
 */
#include "files/criteria_file.h"

#include "files/bounded_read.h"
#include "files/safe_save.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace tubrix::files {

namespace {

using Json = nlohmann::json;

// A finite number, or the error naming the key.
std::optional<double> numberOf(const Json& value, const std::string& key, std::string& error)
{
    // Integers pass is_number too; every number is taken as a double.
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        error = "\"" + key + "\" must be a number";
        return std::nullopt;
    }
    return value.get<double>();
}

// The keys whose value is one number, and where it goes.
struct NumberKey {
    const char* key;
    std::optional<double> DesignCriteria::*member;
};
constexpr NumberKey kNumberKeys[] = {
    {"max_filling", &DesignCriteria::maxFilling},
    {"vmin", &DesignCriteria::vmin},
    {"vmax", &DesignCriteria::vmax},
    {"taumin", &DesignCriteria::taumin},
    {"per_capita", &DesignCriteria::perCapita},
    {"return_factor", &DesignCriteria::returnFactor},
    {"qmin_floor", &DesignCriteria::qminFloor},
    {"cover", &DesignCriteria::cover},
    {"min_drop", &DesignCriteria::minDrop},
    {"min_slope", &DesignCriteria::minSlope},
    {"max_drop", &DesignCriteria::maxDrop},
    {"max_depth", &DesignCriteria::maxDepth},
};

const NumberKey* numberKey(const std::string& key)
{
    for (const NumberKey& k : kNumberKeys)
        if (key == k.key)
            return &k;
    return nullptr;
}

} // namespace

CriteriaRead readCriteria(const std::string& text)
{
    CriteriaRead read;
    // With exceptions off, text that does not parse yields a discarded value instead of throwing.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        read.error = "not a JSON object";
        return read;
    }
    DesignCriteria c;
    for (const auto& [key, value] : json.items()) {
        std::string& error = read.error;
        if (key == "name" || key == "note") {
            if (!value.is_string()) {
                error = "\"" + key + "\" must be a text";
                return read;
            }
            (key == "name" ? c.name : c.note) = value.get<std::string>();
        } else if (const NumberKey* number = numberKey(key)) {
            // The member gets either the number or nothing; nothing means numberOf has already set
            // the error.
            c.*(number->member) = numberOf(value, key, error);
            if (!(c.*(number->member)))
                return read;
        } else if (key == "peak") {
            // "harmon" leaves peak unset, which stands for Harmon's factor. Any other text falls
            // to numberOf, which fails, and its message is replaced by this key's own.
            if (value.is_string() && value.get<std::string>() == "harmon") {
                c.peak.reset();
            } else {
                c.peak = numberOf(value, key, error);
                if (!c.peak) {
                    error = "\"peak\" must be \"harmon\" or a number";
                    return read;
                }
            }
        } else if (key == "sizes") {
            // An empty list is refused as well as a value that is not a list.
            if (!value.is_array() || value.empty()) {
                error = "\"sizes\" must be a list of widths in mm";
                return read;
            }
            std::vector<double> sizes;
            for (const Json& size : value) {
                const std::optional<double> mm = numberOf(size, "sizes", error);
                if (!mm)
                    return read;
                // Millimetres to metres: 600 becomes 0.6.
                sizes.push_back(*mm / 1000.0);
            }
            c.sizes = std::move(sizes);
        } else {
            error = "unknown key \"" + key + "\"";
            return read;
        }
    }
    read.criteria = std::move(c);
    return read;
}

std::string writeCriteria(const DesignCriteria& c)
{
    // The ordered form keeps insertion order, so name comes first, then note, then the table's
    // order.
    nlohmann::ordered_json json;
    json["name"] = c.name;
    // Name is always written, even when empty; note only when it holds text.
    if (!c.note.empty())
        json["note"] = c.note;
    for (const NumberKey& number : kNumberKeys)
        if (const std::optional<double>& value = c.*(number.member))
            json[number.key] = *value;
    // An unset peak is left out rather than written as "harmon"; reading a file without the key
    // leaves peak unset, with the same meaning.
    if (c.peak)
        json["peak"] = *c.peak;
    if (c.sizes) {
        nlohmann::ordered_json sizes = nlohmann::ordered_json::array();
        for (double WN : *c.sizes)
            sizes.push_back(WN * 1000.0);
        json["sizes"] = sizes;
    }
    // Two-space indentation and a final newline.
    return json.dump(2) + "\n";
}

CriteriaRead loadCriteria(const std::string& path)
{
    const std::optional<std::string> text = readBoundedFile(path);
    if (!text) {
        CriteriaRead read;
        read.error = "cannot be read";
        return read;
    }
    return readCriteria(*text);
}

bool saveCriteria(const std::string& path, const DesignCriteria& criteria)
{
    return saveFileSafely(path, writeCriteria(criteria));
}

} // namespace tubrix::files
