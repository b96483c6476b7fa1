/*
 * Backs the browser page with the desktop window's models. PageSession holds a session, a
 * PagePlatform and a MainWindowModel built over both; it forwards each page action to the model
 * and answers state() with a JSON snapshot. Text the model copies lands in PagePlatform's string,
 * which copyReport and copySummary drain, and saves go to a fixed path in the module's memory. The
 * units panel exists in m_units between openUnits and closeUnits. PageBatch runs a batch over two
 * in-memory files step by step: its progress callback fills the counters that rows and fraction
 * read, and cancel sets the flag handed to the run.
 */
#include "web/page_session.h"

#include "files/calculation_file.h"
#include "sheet/captions.h"
#include "sheet/friction_laws.h"
#include "sheet/status_texts.h"
#include "text/encoding.h"
#include "ui/layout.h"
#include "web/svg_pictures.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iterator>

namespace tubrix::web {

namespace {

using nlohmann::ordered_json;

// Gives CSS colour text from the three channels; for example 255, 0, 0 gives "rgb(255,0,0)".
std::string css(const ui::Color& c)
{
    return "rgb(" + std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + ")";
}

ordered_json boxJson(const ui::BoxView& view)
{
    return {{"text", view.text},
            {"background", css(view.background)},
            {"foreground", css(view.foreground)},
            {"enabled", view.enabled},
            {"marked", view.marked},
            {"refusal", view.refusal}};
}

// The sheet's rows as the window lays them out: the left column, then the
// right column under its headings; each row with its symbol label.
struct SheetGroup {
    int heading = -1;                      // the heading's symbol element, -1 for none
    std::vector<std::pair<int, int>> rows; // row, symbol element
};

// A row belongs to the right column when its box starts at or right of the label of element 33,
// the first heading. Its symbol is the label among elements 0 to 38 whose top is 15 twips below
// the box's top, in the same column. When several match, the last one checked wins; when none
// does, -1 stays. Row 0 is left out.
std::vector<SheetGroup> sheetGroups()
{
    struct Placed {
        int top, row, element;
    };
    std::vector<Placed> left, right;
    std::vector<std::pair<int, int>> headings; // top, element
    const int rightColumn = ui::placeOf(ui::symbolLabelName(33))->left;
    for (int row = 1; row < sheet::kRowCount; ++row) {
        const ui::TwipRect* box = ui::placeOf(ui::boxName(row));
        const bool isLeft = box->left < rightColumn;
        // The symbol label on the box's line, in its column.
        int element = -1;
        for (int e = 0; e <= 38; ++e) {
            const ui::TwipRect* label = ui::placeOf(ui::symbolLabelName(e));
            if (label && label->top == box->top + 15 && (label->left < rightColumn) == isLeft)
                element = e;
        }
        (isLeft ? left : right).push_back({box->top, row, element});
    }
    // Group 0 is the left column, with no heading. Each heading from 33 to 37 then takes the right
    // rows strictly between its top and the next heading's top, and the last heading takes
    // everything below it. With headings at 1000 and 2000, a row at 1500 joins the first and one
    // at 2500 the second.
    for (int e = 33; e <= 37; ++e)
        headings.emplace_back(ui::placeOf(ui::symbolLabelName(e))->top, e);
    auto byTop = [](const Placed& a, const Placed& b) { return a.top < b.top; };
    std::sort(left.begin(), left.end(), byTop);
    std::sort(right.begin(), right.end(), byTop);
    std::vector<SheetGroup> groups(1);
    for (const Placed& p : left)
        groups[0].rows.emplace_back(p.row, p.element);
    for (size_t h = 0; h < headings.size(); ++h) {
        SheetGroup group;
        group.heading = headings[h].second;
        const int below = h + 1 < headings.size() ? headings[h + 1].first : 1 << 30;
        for (const Placed& p : right)
            if (p.top > headings[h].first && p.top < below)
                group.rows.emplace_back(p.row, p.element);
        groups.push_back(group);
    }
    return groups;
}

} // namespace

PagePlatform::PagePlatform(sheet::NumberFormat format, reports::CalendarDate today, std::string shortDate)
    : m_format(std::move(format)), m_today(today), m_shortDate(std::move(shortDate))
{
}

bool PagePlatform::setClipboardText(const std::string& text)
{
    m_clipboard = text;
    return true;
}

std::string PagePlatform::takeClipboard()
{
    return std::exchange(m_clipboard, {});
}

// m_model takes m_session and m_platform, which the header declares before it, so both already
// exist when it is built. Any decimal text other than "," gives the point.
PageSession::PageSession(const std::string& decimal, int year, int month, int day, const std::string& shortDate)
    : m_platform(decimal == "," ? sheet::NumberFormat::comma() : sheet::NumberFormat::point(), {year, month, day},
                 shortDate),
      m_model(m_session, m_platform)
{
    m_model.activate();
}

// calculated and modified only compare the status with the two status texts, so both are false for
// any other status.
std::string PageSession::state() const
{
    const ui::MainWindowModel& m = m_model;
    const sheet::Language language = m.language();
    ordered_json j;
    j["windowCaption"] = m.windowCaption();
    j["subtitle"] = m.subtitleText();
    j["version"] = m.versionLabel();
    j["status"] = m.status();
    j["calculated"] = m.status() == sheet::status::kCalculated;
    j["modified"] = m.status() == sheet::status::kModified;
    j["notice"] = m.datosEntrada();
    j["secondDepthNote"] = m.secondDepthNote();
    j["fileName"] = m.fileName();
    j["english"] = language == sheet::Language::English;
    j["decimal"] = m.numberFormat().decimalSeparator;
    j["methods"] = m.methodEntries();
    j["method"] = m.methodIndex();
    j["sizes"] = m.sizeEntries();
    j["size"] = m.sizeIndex();
    j["languages"] = m.languageEntries();
    j["language"] = m.languageIndex();
    j["frictions"] = m.frictionEntries();
    j["friction"] = m.frictionIndex();
    j["frictionCaption"] = ui::windowText(ui::WindowText::FrictionLaw, language);
    j["viscosityShown"] = m.viscosityShown();
    j["viscosityCaption"] = ui::windowText(ui::WindowText::Viscosity, language);
    j["viscosity"] = boxJson(m.viscosityBox());
    j["temperatureCaption"] = ui::windowText(ui::WindowText::Temperature, language);
    j["temperature"] = m.temperatureText();
    ordered_json boxes = ordered_json::array();
    for (int row = 0; row < sheet::kRowCount; ++row) {
        ordered_json box = boxJson(m.box(row));
        box["name"] = m.nameCaption(row);
        boxes.push_back(box);
    }
    j["boxes"] = boxes;
    ordered_json groups = ordered_json::array();
    for (const SheetGroup& g : sheetGroups()) {
        ordered_json rows = ordered_json::array();
        for (const auto& [row, element] : g.rows)
            rows.push_back({{"row", row}, {"symbol", element >= 0 ? m.symbolCaption(element) : std::string()}});
        groups.push_back({{"heading", g.heading >= 0 ? m.symbolCaption(g.heading) : std::string()}, {"rows", rows}});
    }
    j["groups"] = groups;
    j["tabOrder"] = m.tabOrder();
    ordered_json buttons;
    const std::pair<const char*, ui::Button> kButtons[] = {{"calculate", ui::Button::Calculate},
                                                           {"open", ui::Button::Open},
                                                           {"save", ui::Button::Save},
                                                           {"units", ui::Button::Units},
                                                           {"enableTexts", ui::Button::EnableTexts},
                                                           {"report", ui::Button::Report},
                                                           {"summary", ui::Button::Summary},
                                                           {"image", ui::Button::Image}};
    for (const auto& [key, button] : kButtons)
        buttons[key] = {{"caption", m.caption(button)}, {"enabled", m.isEnabled(button)}};
    buttons["chart"] = {{"caption", m.caption(ui::Action::Chart)}, {"enabled", m.isEnabled(ui::Action::Chart)}};
    buttons["batch"] = {{"caption", m.caption(ui::Action::Batch)}, {"enabled", m.isEnabled(ui::Action::Batch)}};
    j["buttons"] = buttons;
    const auto text = [language](ui::WindowText which) { return std::string(ui::windowText(which, language)); };
    j["texts"] = {{"cancel", text(ui::WindowText::Cancel)},
                  {"batchRunning", text(ui::WindowText::BatchRunning)},
                  {"batchRows", text(ui::WindowText::BatchRows)},
                  {"accept", text(ui::WindowText::Accept)}};
    j["unitsOpen"] = m.unitsWindowOpen();
    // unitLists and unitsCaption are present only while the panel object exists, that is, between
    // openUnits and closeUnits.
    if (m_units) {
        ordered_json lists = ordered_json::array();
        for (int k = 1; k <= ui::kUnitLists; ++k)
            lists.push_back({{"heading", m_units->heading(k)},
                             {"preview", m_units->preview(k)},
                             {"entries", m_units->entries(k)},
                             {"shown", m_units->shownEntry(k)},
                             {"selected", m_units->selectedEntry(k)}});
        j["unitLists"] = lists;
        j["unitsCaption"] = m_units->caption();
    }
    j["units"] = units::unitNames(m_session.tables, m_session.units);
    // The replace handler swaps invalid UTF-8 for U+FFFD instead of letting dump throw.
    return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

bool PageSession::saveFile()
{
    // The window's own writer; the bytes reach the page through the
    // module's memory, where the desktop's replace-safely dance has no
    // disk to protect.
    if (m_model.unitsWindowOpen())
        return false;
    // trunc means a shorter file keeps no bytes from an earlier save. The result is the stream's
    // state after close, which is false when the path could not be opened or a write failed.
    std::ofstream out(PagePlatform::kSavePath, std::ios::binary | std::ios::trunc);
    out << files::writeCalculationFile(m_model.calculationFile());
    out.close();
    return static_cast<bool>(out);
}

std::string PageSession::copyReport()
{
    // Emptied first so that an earlier copy is not handed back. With the button disabled nothing
    // is copied and the answer is the empty string.
    m_platform.takeClipboard();
    if (m_model.isEnabled(ui::Button::Report))
        m_model.copyReport();
    return m_platform.takeClipboard();
}

std::string PageSession::copySummary()
{
    m_platform.takeClipboard();
    if (m_model.isEnabled(ui::Button::Summary))
        m_model.copySummary();
    return m_platform.takeClipboard();
}

void PageSession::openUnits()
{
    if (m_units)
        return;
    // The model is told first. The panel is then built over the session's tables and units as they
    // stand at this point. A second call while the panel is open does nothing.
    m_model.beginUnitsChange();
    m_units = std::make_unique<ui::UnitsWindowModel>(m_session.tables, m_session.units, m_platform);
    m_units->activate();
}

void PageSession::chooseUnit(int magnitude, int entry)
{
    if (m_units)
        m_units->chooseEntry(magnitude, entry);
}

void PageSession::applyPreset(int preset)
{
    // Presets out of range, and calls made while the panel is closed, are ignored, as chooseUnit
    // ignores them.
    if (m_units && preset >= 0 && preset <= 2)
        m_units->applyPreset(static_cast<ui::Preset>(preset));
}

void PageSession::closeUnits(bool accept)
{
    if (!m_units)
        return;
    // The chosen units are read before the panel that holds them is destroyed. The reset comes
    // before the model is told, so any later state() has no unitLists.
    const units::UnidadesActuales chosen = m_units->resolvedUnits();
    m_units.reset();
    if (accept)
        m_model.acceptUnits(chosen);
    else
        m_model.leaveUnits();
}

std::string PageSession::sectionSvg() const
{
    return web::sectionSvg(m_model.sectionDrawing(), m_session.record.Titulo);
}

std::string PageSession::chartSvg() const
{
    return web::chartSvg(m_model.elementsChart());
}

std::string PageSession::chartReadout(double yRatio) const
{
    std::string out;
    // Every readout line ends with a newline, the last included; no lines gives an empty string.
    for (const std::string& line : m_model.elementsChart().readout(yRatio))
        out += line + "\n";
    return out;
}

std::string PageSession::unitPositions() const
{
    std::string out;
    // Joins the six sheet magnitudes' positions with commas in kSheetMagnitudes order, for example
    // "1,1,3,1,2,1". This is the form PageBatch's constructor splits.
    for (units::Magnitud m : units::kSheetMagnitudes)
        out += (out.empty() ? "" : ",") + std::to_string(m_session.units[m]);
    return out;
}

std::string PageSession::frictionKey() const
{
    return std::string(sheet::frictionLawEntry(m_session.record.friction).key);
}

PageBatch::PageBatch(const std::string& inputPath, const std::string& outputPath, const std::string& unitPositions,
                     const std::string& friction, bool sizing)
    : m_in(inputPath, std::ios::binary), m_out(outputPath, std::ios::binary | std::ios::trunc)
{
    // tellg gives -1 when the input could not be opened; max turns that into a size of 0.
    m_in.seekg(0, std::ios::end);
    m_size = static_cast<std::size_t>(std::max<std::streamoff>(0, m_in.tellg()));
    m_in.seekg(0);
    batch::BatchOptions options;
    size_t start = 0;
    // For "1,1,3,1,2,1", the first field is "1" and start moves to 2, and so on. The last field
    // has no comma after it, so substr takes the rest. A missing or non-numeric field reaches set
    // as 0, because atoi gives 0 for such text.
    for (units::Magnitud m : units::kSheetMagnitudes) {
        const size_t end = unitPositions.find(',', start);
        options.units.set(m_tables, m, std::atoi(unitPositions.substr(start, end - start).c_str()));
        start = end == std::string::npos ? unitPositions.size() : end + 1;
    }
    // An unknown friction key keeps BatchOptions' default law.
    if (const sheet::FrictionLawEntry* law = sheet::frictionLawNamed(friction))
        options.friction = law->law;
    if (sizing)
        options.sizing = batch::SizingDefaults{};
    // The run holds a pointer to m_stop and a callback capturing this, so the PageBatch must stay
    // in place while m_run lives. m_run is declared last and created last, after the tables and
    // both streams it uses.
    options.stop = &m_stop;
    options.progress = [this](const batch::BatchProgress& p) {
        m_rows = p.rows;
        m_bytes = p.bytes;
    };
    m_run = std::make_unique<batch::SteppedBatch>(m_in, m_out, m_tables, std::move(options));
}

bool PageBatch::step()
{
    // Closing the output once the run reports no more work flushes its buffered bytes to the file.
    if (m_run->step())
        return true;
    m_out.close();
    return false;
}

double PageBatch::fraction() const
{
    // Bytes consumed over the input's size; for example 5000 of 20000 gives 0.25. A size of 0
    // gives 0.
    return m_size ? static_cast<double>(m_bytes) / static_cast<double>(m_size) : 0;
}

std::string PageBatch::summaryText(int languageIndex) const
{
    // Index 1 gives English; every other index, not only 0, gives Spanish.
    const sheet::Language language = languageIndex == 1 ? sheet::Language::English : sheet::Language::Spanish;
    auto text = [language](ui::WindowText which) { return std::string(ui::windowText(which, language)); };
    const batch::BatchSummary& s = m_run->summary();
    if (!s.readable)
        return text(ui::WindowText::BatchFailed) + s.fileError;
    // The refused total sums the per-reason counts, so counts of 2 and 3 give 5. Each reason then
    // also gets a line of its own.
    long refused = 0;
    for (const auto& [reason, count] : s.refused)
        refused += count;
    std::string summary =
        sheet::filledIn(text(ui::WindowText::BatchCounts),
                        {std::to_string(s.rows), std::to_string(s.calculated), std::to_string(refused)});
    for (const auto& [reason, count] : s.refused)
        summary += "\n  " + std::to_string(count) + "  " + reason;
    if (!s.firstRefused.empty()) {
        summary += "\n" + text(ui::WindowText::BatchFirstRefused);
        for (const batch::RefusedRow& row : s.firstRefused)
            summary += "\n  " + sheet::filledIn(text(ui::WindowText::BatchRefusedRow),
                                                {std::to_string(row.line),
                                                 row.id.empty() ? "" : " (id " + text::escapedControls(row.id) + ")",
                                                 text::escapedControls(row.status)});
    }
    if (s.stopped)
        summary += "\n" + sheet::filledIn(text(ui::WindowText::BatchStopped), {std::to_string(s.linesRead)});
    std::string unitsText;
    for (units::Magnitud m : units::kSheetMagnitudes) {
        unitsText += (unitsText.empty() ? "" : ", ") + std::string(ui::magnitudeWord(m, language)) + " " +
                     units::unitName(m_tables, s.units, m);
        // A magnitude whose unit came from the file's header is marked. The mark is looked up by
        // slot, so Caudal is at 0.
        if (s.unitFromHeader[units::slot(m)])
            unitsText += " (" + text(ui::WindowText::BatchFromHeader) + ")";
    }
    return summary + "\n" + sheet::filledIn(text(ui::WindowText::BatchUnits), {unitsText});
}

} // namespace tubrix::web
