/*
 * Builds DesignOptions in three layers: the defaults of DesignOptions, then a criteria file's
 * values where it has them, then the values the user gave. Each given value is checked and then
 * turned from its shown unit into calculation units by dividing by its unit's factor. Every
 * refusal is thrown as a CriteriaError whose message names the option through optionName, so each
 * front end sees its own spelling. The checks of max-filling, the peak factor and the minimum
 * slope run on the final options, so they also cover values taken from the criteria file.
 */
#include "network/given_criteria.h"

#include "engine/sizing.h"
#include "files/criteria_file.h"
#include "network/columns.h"
#include "sheet/number_text.h"
#include "text/encoding.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace tubrix::network {

namespace {

// Numbers in messages are always written with a point decimal.
std::string numberText(double value)
{
    return sheet::generalNumberText(value, sheet::NumberFormat::point());
}

// Each byte goes to tolower as unsigned char, so bytes above 127 never reach it as negative
// values.
std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The criteria file's values (SI) over the defaults.
void applyCriteriaFile(const std::string& path, DesignOptions& o, const OptionName& optionName)
{
    // On failure read.criteria is empty and read.error holds the reason, which the message puts
    // after the option's name and the path.
    const files::CriteriaRead read = files::loadCriteria(path);
    if (!read.criteria)
        throw CriteriaError(optionName("criteria") + " " + path + ": " + read.error);
    const files::DesignCriteria& c = *read.criteria;
    // Where the file leaves one of these unset, value_or keeps the default; the fields from peak
    // to taumin below are copied as the file has them.
    o.perCapita = c.perCapita.value_or(o.perCapita);
    o.returnFactor = c.returnFactor.value_or(o.returnFactor);
    o.peak.constant = c.peak;
    o.qminFloor = c.qminFloor.value_or(o.qminFloor);
    o.cover = c.cover.value_or(o.cover);
    o.minDrop = c.minDrop.value_or(o.minDrop);
    o.minSlope = c.minSlope.value_or(o.minSlope);
    o.maxDrop = c.maxDrop.value_or(o.maxDrop);
    o.maxDepth = c.maxDepth.value_or(o.maxDepth);
    o.maxFilling = c.maxFilling;
    o.vmin = c.vmin;
    o.vmax = c.vmax;
    o.taumin = c.taumin;
    // The default sizes are replaced only when the file lists sizes.
    if (c.sizes)
        o.sizes = *c.sizes;
}

} // namespace

DesignOptions designOptionsFrom(const GivenCriteria& given, const units::TablasUnidades& tables,
                                const units::UnidadesActuales& current, const OptionName& optionName)
{
    // A shown value is the calculation value times this factor, so dividing by it gives
    // calculation units: a cover of 120 with a factor of 100 becomes 1.2.
    auto factor = [&](Dimension d) { return unitOf(d, tables, current).factor; };
    // Only given values are checked; `strictly` chooses above or at least. A NaN fails both
    // comparisons, so it is refused too.
    auto requireAtLeast = [&](std::string_view key, const std::optional<double>& value, double least, bool strictly) {
        if (value && !(strictly ? *value > least : *value >= least))
            throw CriteriaError(optionName(key) + " takes a number " + (strictly ? "above " : "of at least ") +
                                numberText(least));
    };

    DesignOptions o;
    o.friction = given.friction;
    if (!given.criteriaFile.empty())
        applyCriteriaFile(given.criteriaFile, o, optionName);

    // The bounds are checked on the values as given, before any conversion. Zero is allowed for
    // the first seven, while qmin-floor, max-depth, the velocities, the stress and both
    // roughnesses must be above zero.
    requireAtLeast("per-capita", given.perCapita, 0, false);
    requireAtLeast("return-factor", given.returnFactor, 0, false);
    requireAtLeast("qmin-floor", given.qminFloor, 0, true);
    requireAtLeast("cover", given.cover, 0, false);
    requireAtLeast("min-drop", given.minDrop, 0, false);
    requireAtLeast("min-slope", given.minSlope, 0, false);
    requireAtLeast("max-drop", given.maxDrop, 0, false);
    requireAtLeast("max-depth", given.maxDepth, 0, true);
    requireAtLeast("vmin", given.vmin, 0, true);
    requireAtLeast("vmax", given.vmax, 0, true);
    requireAtLeast("taumin", given.taumin, 0, true);
    requireAtLeast("n", given.n, 0, true);
    requireAtLeast("kb", given.kb, 0, true);
    // These two are taken without a unit factor.
    o.perCapita = given.perCapita.value_or(o.perCapita);
    o.returnFactor = given.returnFactor.value_or(o.returnFactor);
    if (given.peak) {
        // "harmon" in any case clears the constant, so Harmon's formula is used even where the
        // criteria file set a constant.
        if (lowered(*given.peak) == "harmon") {
            o.peak.constant.reset();
        } else {
            // Anything else must parse with a point decimal to a factor of at least 1; a NaN fails
            // the comparison.
            const std::optional<double> constant = sheet::parseNumber(*given.peak, sheet::NumberFormat::point());
            if (!constant || !(*constant >= 1))
                throw CriteriaError(optionName("peak") +
                                    " takes harmon or a constant peak factor of at least 1, not '" +
                                    text::escapedControls(*given.peak) + "'");
            o.peak.constant = constant;
        }
    }
    if (given.qminFloor)
        o.qminFloor = *given.qminFloor / factor(Dimension::Discharge);
    if (given.cover)
        o.cover = *given.cover / factor(Dimension::Level);
    if (given.minDrop)
        o.minDrop = *given.minDrop / factor(Dimension::Level);
    if (given.minSlope)
        o.minSlope = *given.minSlope / factor(Dimension::Slope);
    if (given.maxDrop)
        o.maxDrop = *given.maxDrop / factor(Dimension::Level);
    if (given.maxDepth)
        o.maxDepth = *given.maxDepth / factor(Dimension::Level);
    // The filling is a ratio y/HN, so it takes no unit factor.
    if (given.maxFilling)
        o.maxFilling = given.maxFilling;
    if (given.vmin)
        o.vmin = *given.vmin / factor(Dimension::Velocity);
    if (given.vmax)
        o.vmax = *given.vmax / factor(Dimension::Velocity);
    if (given.taumin)
        o.taumin = *given.taumin / factor(Dimension::Stress);
    // An empty list is refused rather than leaving the design no widths. Each width is checked and
    // converted, then the list is sorted ascending, so 0.8, 0.6 becomes {0.6, 0.8}; duplicates are
    // kept.
    if (given.sizes) {
        if (given.sizes->empty())
            throw CriteriaError(optionName("sizes") + " takes positive widths separated by commas");
        o.sizes.clear();
        for (double WN : *given.sizes) {
            if (!(WN > 0) || !std::isfinite(WN))
                throw CriteriaError(optionName("sizes") + " takes positive widths separated by commas, not '" +
                                    numberText(WN) + "'");
            o.sizes.push_back(WN / factor(Dimension::Width));
        }
        std::sort(o.sizes.begin(), o.sizes.end());
    }
    // Checked on the final value, whether it came from the file or was given.
    if (o.maxFilling && !(*o.maxFilling > 0 && *o.maxFilling <= engine::LlenadoMaximo()))
        throw CriteriaError(optionName("max-filling") + " takes a filling y/HN above 0 and at most " +
                            numberText(engine::LlenadoMaximo()) + " (the depth of maximum discharge)");
    if (o.peak.constant && !(*o.peak.constant >= 1))
        throw CriteriaError("the peak factor must be at least 1");
    // Refused once the minimum slope reaches the engine's kPendienteMaxima.
    if (o.minSlope >= engine::kPendienteMaxima)
        throw CriteriaError(optionName("min-slope") + " must be below 10 %");

    // Only the roughness of the chosen law may be given, and the other one is refused rather than
    // ignored. kb is a length, converted with the Width factor, while n takes no factor.
    if (o.friction == engine::FrictionLaw::Manning) {
        if (given.kb)
            throw CriteriaError(optionName("kb") + " is the roughness of the colebrook laws; Manning's is " +
                                optionName("n"));
        if (given.n)
            o.roughness = *given.n;
    } else {
        if (given.n)
            throw CriteriaError(optionName("n") + " is Manning's roughness; the colebrook laws take " +
                                optionName("kb"));
        if (given.kb)
            o.roughness = *given.kb / factor(Dimension::Width);
    }
    // A temperature in °C replaces the default viscosity with ViscosidadAgua's value for it; a NaN
    // fails the range check.
    if (given.temperature) {
        if (!(*given.temperature >= 0 && *given.temperature <= 100))
            throw CriteriaError(optionName("temperature") + " takes a water temperature from 0 to 100 °C");
        o.nu = engine::ViscosidadAgua(*given.temperature);
    }
    return o;
}

} // namespace tubrix::network
