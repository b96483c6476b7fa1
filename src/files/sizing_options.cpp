/*
 * Fills a sizing request from a front end's options: a criteria file's values come first,
 * multiplied by the shown units' factors, and each option that is set then replaces its value. The
 * merged result is checked. Sizes come from the options (sorted), else from the file, else from
 * the standard series.
 */
#include "files/sizing_options.h"

#include "engine/sizing.h"
#include "files/criteria_file.h"
#include "sheet/number_text.h"

#include <algorithm>
#include <cmath>

namespace tubrix::files {

void applySizingOptions(const SizingOptions& options, const units::FactoresUnidad& factors,
                        const units::UnidadesActuales& current, sheet::SizingRequest& request,
                        const std::function<std::string(std::string_view key)>& optionName)
{
    // A criteria file that cannot be read stops the run, and its error text follows the option's
    // name and path.
    if (!options.criteriaFile.empty()) {
        const CriteriaRead read = loadCriteria(options.criteriaFile);
        if (!read.criteria)
            throw SizingOptionError(optionName("criteria") + " " + options.criteriaFile + ": " + read.error);
        const DesignCriteria& c = *read.criteria;
        request.maxFilling = c.maxFilling;
        if (c.vmin)
            request.vmin = *c.vmin * factors[units::Magnitud::Velocidad];
        if (c.vmax)
            request.vmax = *c.vmax * factors[units::Magnitud::Velocidad];
        if (c.taumin)
            request.taumin = *c.taumin * units::stressUnit(current).factor;
        if (c.sizes)
            for (double WN : *c.sizes)
                request.sizes.push_back(WN * factors[units::Magnitud::Geometria]);
    }
    if (options.maxFilling)
        request.maxFilling = options.maxFilling;
    if (options.vmin)
        request.vmin = options.vmin;
    if (options.vmax)
        request.vmax = options.vmax;
    if (options.taumin)
        request.taumin = options.taumin;
    // Checked after both sources are merged, so a file's value is held to the same range. A NaN
    // fails both comparisons and is refused.
    if (request.maxFilling && !(*request.maxFilling > 0 && *request.maxFilling <= engine::LlenadoMaximo()))
        throw SizingOptionError(optionName("max-filling") + " takes a filling y/HN above 0 and at most " +
                                sheet::generalNumberText(engine::LlenadoMaximo(), sheet::NumberFormat::point()) +
                                " (the depth of maximum discharge)");
    if (options.sizes) {
        // A NaN fails !(WN > 0) and an infinity fails isfinite; the message names the first bad
        // width.
        for (double WN : *options.sizes)
            if (!(WN > 0) || !std::isfinite(WN))
                throw SizingOptionError(optionName("sizes") + " takes positive widths separated by commas, not '" +
                                        sheet::generalNumberText(WN, sheet::NumberFormat::point()) + "'");
        if (options.sizes->empty())
            throw SizingOptionError(optionName("sizes") + " takes positive widths separated by commas");
        request.sizes = *options.sizes;
        std::sort(request.sizes.begin(), request.sizes.end());
    }
    // Empty here only when neither source named sizes. The standard widths are then scaled to the
    // shown geometry unit like a file's, while the option's widths are taken as given.
    if (request.sizes.empty())
        for (double WN : sheet::standardSizes())
            request.sizes.push_back(WN * factors[units::Magnitud::Geometria]);
}

} // namespace tubrix::files
