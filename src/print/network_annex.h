#pragma once
// A designed network's calculation annex as a PDF document, the one a
// reviewer signs, with the calculation sheet's type, header and foot
// (project line and date above, "Tubrix, versión X" and "Página n de m"
// below) and in one language all through:
//
// - a cover page (portrait): the network's name, the date, the contents,
//   a summary (reaches, manholes, outlets, total length, the reaches that
//   fail each check), every design criterion in force, the flows' formulas
//   and the design rule, and which long profiles follow;
// - the reach table (landscape pages, as many as it needs, the header on
//   each): the output columns that fit a page, in the chosen units, the
//   reaches that fail a check marked;
// - the manhole table (portrait), drop manholes and manholes deeper than
//   the limit marked;
// - the long profile of each chosen path (landscape), at round scales
//   stated under its title (horizontal 1:N, vertical 1:M, their ratio the
//   profile's exaggeration), a long path over several sheets at one scale;
// - the failed checks (portrait): each failing reach, what fails, its value
//   and its limit; or the sentence that every check holds.
//
// Numbers are written with the source's decimal mark, to the resolution
// their unit calls for (a millimetre of level, a tenth of a litre per
// second of flow).

#include "network/design.h"
#include "network/network_input.h"
#include "network/result_tables.h"
#include "print/calculation_sheet.h"
#include "reports/report.h"
#include "sheet/language.h"
#include "sheet/number_text.h"

#include <QByteArray>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::print {

// What the annex is made from: the network as read, its design and the
// options it was designed with, the units, language and decimal mark of
// its numbers, its name, the date, and the paths to draw.
struct AnnexSource {
    const network::NetworkInput& network;
    const network::DesignResult& design;
    const network::DesignOptions& options;
    network::OutputUnits units;
    sheet::Language language = sheet::Language::Spanish;
    sheet::NumberFormat format;
    std::string title;                 // the network's name; "(sin título)" where empty
    reports::CalendarDate date;        // of the cover and of every page's header
    std::vector<std::string> profiles; // start manholes of the paths drawn; none: annexDefaultPaths
    Paper paper = Paper::A4;
};

// The start manholes of the paths drawn by default: the longest path of
// each outlet (the greatest length along its reaches from a source), in
// the order of the outlets among the manholes.
std::vector<std::string> annexDefaultPaths(const network::NetworkInput& network, const network::DesignResult& design);

// Why the annex cannot be made, in its language: a chosen path's start is
// not a manhole of the network, or is an outlet. Nothing when it can.
// Checked before anything is written.
std::optional<std::string> annexRefusal(const AnnexSource& source);

// The PDF file's bytes, or the reason there are none.
std::variant<QByteArray, std::string> networkAnnexPdf(const AnnexSource& source);

// Writes the annex to `path` without ever leaving half a file there (an
// old file stays as it was on any failure); the reason, in the annex's
// language, when it could not.
std::optional<std::string> writeNetworkAnnex(const AnnexSource& source, const std::string& path);

} // namespace tubrix::print
