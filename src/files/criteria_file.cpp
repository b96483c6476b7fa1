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
    if (!value.is_number() || !std::isfinite(value.get<double>())) {
        error = "\"" + key + "\" must be a number";
        return std::nullopt;
    }
    return value.get<double>();
}

} // namespace

CriteriaRead readCriteria(const std::string& text)
{
    CriteriaRead read;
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
        } else if (key == "max_filling" || key == "vmin" || key == "vmax" || key == "taumin") {
            const std::optional<double> number = numberOf(value, key, error);
            if (!number)
                return read;
            (key == "max_filling" ? c.maxFilling : key == "vmin" ? c.vmin : key == "vmax" ? c.vmax : c.taumin) = number;
        } else if (key == "sizes") {
            if (!value.is_array() || value.empty()) {
                error = "\"sizes\" must be a list of widths in mm";
                return read;
            }
            std::vector<double> sizes;
            for (const Json& size : value) {
                const std::optional<double> mm = numberOf(size, "sizes", error);
                if (!mm)
                    return read;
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
    nlohmann::ordered_json json;
    json["name"] = c.name;
    if (!c.note.empty())
        json["note"] = c.note;
    if (c.maxFilling)
        json["max_filling"] = *c.maxFilling;
    if (c.vmin)
        json["vmin"] = *c.vmin;
    if (c.vmax)
        json["vmax"] = *c.vmax;
    if (c.taumin)
        json["taumin"] = *c.taumin;
    if (c.sizes) {
        nlohmann::ordered_json sizes = nlohmann::ordered_json::array();
        for (double WN : *c.sizes)
            sizes.push_back(WN * 1000.0);
        json["sizes"] = sizes;
    }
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
