/*
 * Keeps the chart shown in the chart window and carries out its four buttons. kButtons gives each
 * button its control name, caption and save-dialog details, indexed by the ChartButton value.
 * setChart replaces the chart and clears the status. Every table action first checks
 * buttonsEnabled, which also guards the use of the held chart. save asks for a path through
 * chooseSavePath, leaves the writing to the caller's writer and puts the outcome in the status
 * line.
 */
#include "ui/chart_window_model.h"

#include "files/safe_save.h"
#include "reports/rating_table.h"
#include "ui/file_names.h"
#include "ui/main_window_model.h"

#include <filesystem>

namespace tubrix::ui {

namespace {

struct ButtonEntry {
    std::string_view name;
    WindowText caption;
    std::string_view what;      // the file's kind, in the save dialog's title
    std::string_view filter;    // the save dialog's file type
    std::string_view extension; // of the file proposed
};

// In the order of ChartButton.
constexpr ButtonEntry kButtons[kChartButtonCount] = {
    {"SavePng", WindowText::ChartSavePng, "PNG", "PNG (*.png)", ".png"},
    {"SaveSvg", WindowText::ChartSaveSvg, "SVG", "SVG (*.svg)", ".svg"},
    {"CopyTable", WindowText::ChartCopyTable, "", "", ""},
    {"SaveTable", WindowText::ChartSaveTable, "CSV", "CSV (*.csv)", ".csv"},
};

} // namespace

void ChartWindowModel::setChart(drawing::ElementsChart chart, std::string sheetTitle)
{
    // A new chart wipes the status line, so a message from saving an earlier chart is not shown
    // beside this one.
    m_chart.emplace(std::move(chart));
    m_sheetTitle = std::move(sheetTitle);
    m_status.clear();
}

std::string ChartWindowModel::title() const
{
    return m_chart ? m_chart->title() : std::string();
}

std::string_view ChartWindowModel::buttonName(ChartButton button) const
{
    return kButtons[static_cast<int>(button)].name;
}

std::string_view ChartWindowModel::caption(ChartButton button) const
{
    return windowText(kButtons[static_cast<int>(button)].caption, language());
}

std::string ChartWindowModel::tableText() const
{
    return buttonsEnabled() ? m_chart->tableCsv('\t') : std::string();
}

// Writes the default CSV form of the table; the clipboard gets the tab-separated form from
// tableText instead.
bool ChartWindowModel::saveTable(const std::string& path) const
{
    return buttonsEnabled() && files::saveFileSafely(path, m_chart->tableCsv());
}

bool ChartWindowModel::copyTable()
{
    if (!buttonsEnabled())
        return false;
    // Tab-separated, as the report: it pastes into a spreadsheet's cells.
    const bool copied = m_platform.setClipboardText(tableText());
    m_status = copied ? std::string() : std::string(status::kClipboardFailed);
    return copied;
}

void ChartWindowModel::save(ChartButton button, const Writer& write)
{
    // kButtons is indexed by the enum's value, so its rows must stay in ChartButton's order; the
    // CopyTable row has empty dialog fields.
    const ButtonEntry& entry = kButtons[static_cast<int>(button)];
    const std::string title =
        sheet::filledIn(windowText(WindowText::ChartSaveTitle, language()), {std::string(entry.what)});
    const std::string suggested =
        pathIn(m_lastFolder, fileNameFromTitle(m_sheetTitle) +
                                 std::string(windowText(WindowText::ChartFileEnding, language())) +
                                 std::string(entry.extension));
    // A cancelled dialog or a refused replacement gives an empty path: nothing is written and the
    // status stays as it was.
    const std::string path = chooseSavePath(m_platform, language(), title, std::string(entry.filter), suggested);
    if (path.empty())
        return;
    // The folder is remembered before writing, so the next dialog opens there even if this write
    // fails; a path such as "out/sheet.png" becomes the status on success.
    m_lastFolder = std::filesystem::path(path).parent_path().string();
    m_status = write(path) ? path : std::string(status::kSaveFailed);
}

} // namespace tubrix::ui
