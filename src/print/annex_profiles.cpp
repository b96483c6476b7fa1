// The annex's long profiles: each path on landscape pages, at most eight
// reaches to a sheet (as the profile's own PDF puts them on A4), every
// sheet of a path at the same round scales, stated under its title.

#include "print/annex_parts.h"
#include "print/profile_painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace tubrix::print {

namespace {

constexpr double kPointsPerMillimetre = 72 / 25.4;
constexpr size_t kReachesPerSheet = 8;
constexpr long kLargestScale = 100; // 1:100: a sheet of a few metres' path is no clearer larger
constexpr double kProfilePoints = 8;
// A round scale that draws a sheet less than 1/1.5 as large as it could
// be drawn leaves too much of the page empty.
constexpr double kLeastUse = 1.5;

ProfileScales scalesOf(long horizontal, int exaggeration)
{
    return {horizontal, horizontal / exaggeration, 1000.0 / static_cast<double>(horizontal) * kPointsPerMillimetre};
}

// The round scale after `horizontal` (1, 2, 5 times a power of ten).
long nextRound(long horizontal)
{
    long decade = 1;
    while (decade * 10 <= horizontal)
        decade *= 10;
    const long mantissa = horizontal / decade;
    return mantissa < 2 ? 2 * decade : mantissa < 5 ? 5 * decade : 10 * decade;
}

// The sheets of a path: as many reaches on each, the last manhole of one
// the first of the next.
std::vector<ProfilePart> sheetsOf(const drawing::LongProfile& profile, size_t sheets)
{
    const size_t count = profile.reaches.size();
    std::vector<ProfilePart> parts;
    size_t first = 0;
    for (size_t p = 0; p < sheets; ++p) {
        const size_t reaches = count / sheets + (p < count % sheets ? 1 : 0);
        ProfilePart part;
        part.first = first;
        part.count = reaches;
        part.page = static_cast<int>(p + 1);
        part.pages = static_cast<int>(sheets);
        parts.push_back(part);
        first += reaches;
    }
    return parts;
}

} // namespace

ProfileScales roundProfileScales(double pointsPerMetre, int exaggeration)
{
    const double least = std::max(1000 * kPointsPerMillimetre / pointsPerMetre, static_cast<double>(kLargestScale));
    long horizontal = kLargestScale;
    // Within a relative hair, a scale that fits exactly is taken.
    while (static_cast<double>(horizontal) < least * (1 - 1e-9) || horizontal % exaggeration != 0)
        horizontal = nextRound(horizontal);
    return scalesOf(horizontal, exaggeration);
}

ProfileScales finerProfileScales(const ProfileScales& scales, int exaggeration)
{
    long horizontal = scales.horizontal;
    do {
        long decade = 1;
        while (decade * 10 <= horizontal)
            decade *= 10;
        const long mantissa = horizontal / decade;
        horizontal = mantissa == 1 ? decade / 2 : mantissa == 2 ? decade : 2 * decade;
    } while (horizontal > kLargestScale && horizontal % exaggeration != 0);
    return scalesOf(std::max(horizontal, kLargestScale), exaggeration);
}

ProfileScales smallerProfileScales(const ProfileScales& scales, int exaggeration)
{
    long horizontal = nextRound(scales.horizontal);
    while (horizontal % exaggeration != 0)
        horizontal = nextRound(horizontal);
    return scalesOf(horizontal, exaggeration);
}

namespace {

// The sheets of `profile` in `area`, each with the scale it is drawn at and
// the subtitle stating it.
std::vector<ProfilePart> sheetsFor(const drawing::LongProfile& profile, const QRectF& area, const QFont& font,
                                   const QPaintDevice* device, const AnnexSource& source)
{
    const int exaggeration = std::max(1, profile.exaggeration);

    // The largest round scale at which every sheet fits. Where rounding
    // would leave a third of the sheets' width unused (1:5000 for a path
    // that fits 1:2300), the path takes more sheets, up to twice as many,
    // the fewest that reach the next finer scale (sought by halving: a
    // count costs a layout of every sheet, and more sheets fit no worse).
    const auto fitting = [&](size_t sheets, std::vector<ProfilePart>& parts) {
        parts = sheetsOf(profile, sheets);
        double fit = std::numeric_limits<double>::infinity();
        for (const ProfilePart& part : parts)
            fit = std::min(fit, longProfileScale(profile, area, font, device, part));
        return fit;
    };
    const size_t reaches = profile.reaches.size();
    const size_t least = std::max<size_t>(1, (reaches + kReachesPerSheet - 1) / kReachesPerSheet);
    std::vector<ProfilePart> parts;
    const double fit = fitting(least, parts);
    ProfileScales scales = roundProfileScales(fit, exaggeration);
    if (scales.pointsPerMetre < fit / kLeastUse && scales.horizontal > kLargestScale) {
        const ProfileScales finer = finerProfileScales(scales, exaggeration);
        const double wanted = finer.pointsPerMetre * (1 - 1e-9);
        std::vector<ProfilePart> more;
        size_t low = least, high = std::min(reaches, 2 * least); // low does not fit; high is tried
        if (high > low && fitting(high, more) >= wanted) {
            std::vector<ProfilePart> found = std::move(more);
            while (high - low > 1) {
                const size_t middle = low + (high - low) / 2;
                if (fitting(middle, more) >= wanted) {
                    high = middle;
                    found = std::move(more);
                } else {
                    low = middle;
                }
            }
            parts = std::move(found);
            scales = finer;
        }
    }
    const sheet::Language language = source.language;
    for (int attempt = 0; attempt < 8; ++attempt) {
        bool kept = true;
        for (ProfilePart& part : parts) {
            part.scale = scales.pointsPerMetre;
            part.subtitle = annexFilled(AnnexText::ProfileScales, language,
                                        {sheet::fixedNumberText(exaggeration, 0, source.format),
                                         std::to_string(scales.horizontal), std::to_string(scales.vertical)});
            if (parts.size() > 1)
                part.subtitle += annexFilled(AnnexText::ProfileSheet, language,
                                             {std::to_string(part.page), std::to_string(part.pages)});
            const double drawn = longProfileScale(profile, area, font, device, part);
            kept = kept && std::fabs(drawn - scales.pointsPerMetre) <= 1e-6 * scales.pointsPerMetre;
            if (!kept)
                break;
        }
        if (kept)
            break;
        // Chainages turned upright at the smaller scale took room: smaller still.
        scales = smallerProfileScales(scales, exaggeration);
    }
    return parts;
}

} // namespace

void paintProfiles(PageWriter& page, QPainter& painter, const AnnexDocument& document)
{
    const QFont font = sheetFont(kProfilePoints);
    const QPaintDevice* device = painter.device();
    document.profileSheets.resize(document.profiles.size());
    for (size_t k = 0; k < document.profiles.size(); ++k) {
        const drawing::LongProfile& profile = document.profiles[k];
        page.newPage(QPageLayout::Landscape);
        const QRectF& frame = page.area();
        const QRectF area(frame.left(), page.y(), frame.width(), frame.bottom() - page.y());
        // Found once for every layout of the annex.
        std::optional<ProfileSheets>& sheets = document.profileSheets[k];
        if (!sheets || sheets->area != area)
            sheets = ProfileSheets{area, sheetsFor(profile, area, font, device, document.source)};
        for (size_t p = 0; p < sheets->parts.size(); ++p) {
            if (p > 0)
                page.newPage(QPageLayout::Landscape);
            paintLongProfile(painter, layoutLongProfile(profile, area, font, device, sheets->parts[p]), profile);
        }
    }
}

} // namespace tubrix::print
