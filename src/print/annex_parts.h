#pragma once
// The parts of a network's annex (network_annex.h), each painted by a file
// of its own on the page writer the document passes along: the cover, the
// reach and manhole tables, the long profiles, the failed checks. Shared
// here: what every part reads, and how the annex writes a number.

#include "drawing/long_profile.h"
#include "network/columns.h"
#include "print/annex_texts.h"
#include "print/network_annex.h"
#include "print/page_writer.h"
#include "print/profile_painter.h"

#include <QPdfWriter>

#include <optional>
#include <string>
#include <vector>

namespace tubrix::print {

// Where each part begins, as the previous layout found it, for the cover's
// contents; and the document's page count, for the feet.
struct AnnexPlan {
    int pages = 1;
    int reaches = 0, manholes = 0, profiles = 0, failed = 0; // first pages; 0 not known yet
};

// A path's profile sheets in the area they were found for.
struct ProfileSheets {
    QRectF area;
    std::vector<ProfilePart> parts; // with their scales and subtitles
};

// What the parts read, made once for all the layouts.
struct AnnexDocument {
    const AnnexSource& source;
    network::OutputTable reaches, manholes; // the design's columns only, in the source's units
    std::vector<drawing::LongProfile> profiles;
    std::vector<std::string> starts; // the paths' start manholes
    bool defaultPaths = false;       // the starts are annexDefaultPaths'
    // The profiles' sheets as the first layout found them (the search for
    // their scale lays every sheet out many times), kept for the next.
    mutable std::vector<std::optional<ProfileSheets>> profileSheets;
};

// A number in a column's unit (value already in it) to the resolution the
// unit calls for: a millimetre of level or width, a tenth of a litre per
// second, a hundredth of a metre per second, ...; "—" where there is none.
int annexDecimals(network::Dimension dimension, const network::ColumnUnit& unit);
std::string annexNumber(double shown, int decimals, const sheet::NumberFormat& format);

// A unit symbol as a header shows it, "(m)"; empty for a pure number.
QString unitCaption(const network::ColumnUnit& unit);

QString annexQs(AnnexText which, sheet::Language language);

void paintCover(PageWriter& page, const AnnexDocument& document, const AnnexPlan& plan);
void paintReachTable(PageWriter& page, QPainter& painter, const AnnexDocument& document);
void paintManholeTable(PageWriter& page, QPainter& painter, const AnnexDocument& document);
void paintProfiles(PageWriter& page, QPainter& painter, const AnnexDocument& document);
void paintFailedChecks(PageWriter& page, QPainter& painter, const AnnexDocument& document);

// The round scales of a long profile's sheets: the horizontal 1:N the
// largest of 1, 2, 5 times a power of ten (1:100 at the most) that draws
// at most `pointsPerMetre` points for a metre of chainage; the vertical
// 1:N/exaggeration.
struct ProfileScales {
    long horizontal = 0, vertical = 0;
    double pointsPerMetre = 0; // of chainage, on the page
};
ProfileScales roundProfileScales(double pointsPerMetre, int exaggeration);
// The next smaller and the next finer (larger) round scale.
ProfileScales smallerProfileScales(const ProfileScales& scales, int exaggeration);
ProfileScales finerProfileScales(const ProfileScales& scales, int exaggeration);

} // namespace tubrix::print
