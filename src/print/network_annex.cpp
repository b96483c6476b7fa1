#include "print/network_annex.h"

#include "files/safe_save.h"
#include "print/annex_parts.h"
#include "print/page_text.h"

#include <QBuffer>
#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <memory>

namespace tubrix::print {

namespace {

using network::Dimension;

// The resolution of each dimension in its calculation unit, as a number of
// decimals: a tenth of a litre per second, a millimetre, a hundredth of a
// metre per second or of a newton per square metre, a ten-thousandth of a
// percent of slope, a tenth of a percent of filling; a pure number (Q/Qll)
// to three decimals.
int baseDecimals(Dimension dimension)
{
    switch (dimension) {
    case Dimension::Discharge: return 4;
    case Dimension::Width:
    case Dimension::Level: return 3;
    case Dimension::Slope: return 6;
    case Dimension::Velocity:
    case Dimension::Stress: return 2;
    case Dimension::Percent: return 1;
    case Dimension::None: return 3;
    }
    return 3;
}

// The PDF once laid out with `plan` (the feet's total, the contents' pages);
// returns the plan it found.
AnnexPlan paint(QPdfWriter& writer, const AnnexDocument& document, const AnnexPlan& plan)
{
    const AnnexSource& source = document.source;
    const sheet::Language language = source.language;
    QPainter painter(&writer);
    // The heading names the network, cut short where it would run into the
    // date's side of the page.
    const QRectF area = textArea(writer);
    const QFontMetricsF metrics(layoutFont(sheetFont(9.5, true), &writer));
    const QString name = source.title.empty() ? text(SheetText::Untitled, language) : qs(source.title);
    const QString whole = qs(annexFilled(AnnexText::Heading, language, {name.toStdString()}));
    const std::string date = sheetDate(source.date, language);
    const PageFrame frame{language, date.empty() ? QString() : filled(SheetText::Date, language, {date}),
                          metrics.elidedText(whole, Qt::ElideRight, area.width())};
    PageWriter page(writer, painter, frame, plan.pages);

    AnnexPlan found;
    paintCover(page, document, plan);
    page.newPage(QPageLayout::Landscape);
    found.reaches = page.page();
    paintReachTable(page, painter, document);
    page.newPage(QPageLayout::Portrait);
    found.manholes = page.page();
    paintManholeTable(page, painter, document);
    if (!document.profiles.empty()) {
        found.profiles = page.page() + 1;
        paintProfiles(page, painter, document);
    }
    page.newPage(QPageLayout::Portrait);
    found.failed = page.page();
    paintFailedChecks(page, painter, document);
    page.finishPage();
    found.pages = page.page();
    return found;
}

bool samePlan(const AnnexPlan& a, const AnnexPlan& b)
{
    return a.pages == b.pages && a.reaches == b.reaches && a.manholes == b.manholes && a.profiles == b.profiles &&
           a.failed == b.failed;
}

} // namespace

int annexDecimals(Dimension dimension, const network::ColumnUnit& unit)
{
    const int shift = unit.factor > 0 ? static_cast<int>(std::lround(std::log10(unit.factor))) : 0;
    return std::clamp(baseDecimals(dimension) - shift, 0, 8);
}

std::string annexNumber(double shown, int decimals, const sheet::NumberFormat& format)
{
    if (!std::isfinite(shown))
        return "—";
    return sheet::fixedNumberText(shown, decimals, format);
}

QString unitCaption(const network::ColumnUnit& unit)
{
    const QString symbol = qs(unit.symbol).trimmed();
    return symbol.isEmpty() ? QString() : QLatin1Char('(') + symbol + QLatin1Char(')');
}

QString annexQs(AnnexText which, sheet::Language language)
{
    return qs(annexText(which, language));
}

std::vector<std::string> annexDefaultPaths(const network::NetworkInput& network, const network::DesignResult& design)
{
    return drawing::longestPathStarts(network.reaches, network.nodes, design);
}

namespace {

// The chosen paths' starts, each once in the order given; the default
// ones where none is chosen.
std::vector<std::string> startsOf(const AnnexSource& source)
{
    if (source.profiles.empty())
        return annexDefaultPaths(source.network, source.design);
    std::vector<std::string> starts;
    for (const std::string& start : source.profiles)
        if (std::find(starts.begin(), starts.end(), start) == starts.end())
            starts.push_back(start);
    return starts;
}

// The profiles of the paths, or the first reason one cannot be drawn.
std::variant<std::vector<drawing::LongProfile>, std::string> profilesOf(const AnnexSource& source,
                                                                        const std::vector<std::string>& starts)
{
    std::vector<drawing::LongProfile> profiles;
    for (const std::string& start : starts) {
        std::variant<drawing::LongProfile, std::string> drawn = drawing::longProfile(
            source.network.reaches, source.network.nodes, source.design, start, source.language, source.format);
        if (std::string* refusal = std::get_if<std::string>(&drawn))
            return std::move(*refusal);
        profiles.push_back(std::get<drawing::LongProfile>(std::move(drawn)));
    }
    return profiles;
}

} // namespace

std::optional<std::string> annexRefusal(const AnnexSource& source)
{
    if (source.profiles.empty())
        return std::nullopt;
    for (const std::string& start : startsOf(source)) {
        // The profile refuses what cannot be drawn, in the annex's language.
        const std::variant<drawing::LongProfile, std::string> drawn = drawing::longProfile(
            source.network.reaches, source.network.nodes, source.design, start, source.language, source.format);
        if (const std::string* refusal = std::get_if<std::string>(&drawn))
            return *refusal;
    }
    return std::nullopt;
}

std::variant<QByteArray, std::string> networkAnnexPdf(const AnnexSource& source)
{
    ensurePrintingApplication();
    const std::vector<std::string> starts = startsOf(source);
    std::variant<std::vector<drawing::LongProfile>, std::string> profiles = profilesOf(source, starts);
    if (std::string* refusal = std::get_if<std::string>(&profiles))
        return std::move(*refusal);
    const network::Table noColumns;
    AnnexDocument document{source,
                           network::reachTable(noColumns, source.network, source.design, source.units),
                           network::nodeTable(nullptr, source.network, source.design, source.units),
                           std::get<std::vector<drawing::LongProfile>>(std::move(profiles)),
                           starts,
                           source.profiles.empty(),
                           {}};

    // The feet give the page count and the cover the pages of the parts,
    // known once the annex is laid out: laid out again until they hold
    // (the second time, but for a cover whose contents move a page).
    AnnexPlan plan;
    QByteArray bytes;
    for (int pass = 0; pass < 4; ++pass) {
        bytes.clear();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        AnnexPlan found;
        {
            const std::unique_ptr<QPdfWriter> writer(newWriter(&buffer, source.paper, qs(source.title)));
            found = paint(*writer, document, plan);
        }
        if (samePlan(found, plan))
            break;
        plan = found;
    }
    return bytes;
}

std::optional<std::string> writeNetworkAnnex(const AnnexSource& source, const std::string& path)
{
    std::variant<QByteArray, std::string> pdf = networkAnnexPdf(source);
    if (std::string* refusal = std::get_if<std::string>(&pdf))
        return std::move(*refusal);
    const QByteArray& bytes = std::get<QByteArray>(pdf);
    if (!files::saveFileSafely(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))))
        return annexFilled(AnnexText::NotWritten, source.language, {path});
    return std::nullopt;
}

} // namespace tubrix::print
