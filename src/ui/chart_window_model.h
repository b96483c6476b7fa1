#pragma once
// The chart window's behaviour, without a toolkit: the chart it shows, its
// buttons' captions in the chart's language, and what they do once the
// user has chosen a file (save the picture, save or copy the rating
// table), with the status line that says how it went. The picture itself
// is painted by the window, which hands the model a writer.

#include "drawing/elements_chart.h"
#include "ui/captions.h"
#include "ui/platform.h"

#include <functional>
#include <optional>
#include <string>

namespace tubrix::ui {

enum class ChartButton { SavePng, SaveSvg, CopyTable, SaveTable };
inline constexpr int kChartButtonCount = 4;

class ChartWindowModel {
  public:
    explicit ChartWindowModel(PlatformServices& platform) : m_platform(platform) {}

    // A new chart: after a calculation, a change of language or of units.
    // `sheetTitle` names the files the chart is saved to.
    void setChart(drawing::ElementsChart chart, std::string sheetTitle = {});
    const drawing::ElementsChart* chart() const { return m_chart ? &*m_chart : nullptr; }

    std::string title() const;
    std::string_view buttonName(ChartButton button) const; // "SavePng", ...
    std::string_view caption(ChartButton button) const;
    bool buttonsEnabled() const { return m_chart && m_chart->valid(); }
    const std::string& status() const { return m_status; }

    // The table as tab-separated text (for the clipboard) or as CSV.
    std::string tableText() const;
    bool saveTable(const std::string& path) const;
    // "Copiar tabla": false when the clipboard could not be written.
    bool copyTable();

    // A picture or table button: asks for a file, proposing one named after
    // the sheet's title with the button's extension (added to a name typed
    // without it), and writes it with `write`; the status line shows the
    // path, or that it failed.
    using Writer = std::function<bool(const std::string& path)>;
    void save(ChartButton button, const Writer& write);

  private:
    Language language() const { return m_chart ? m_chart->language() : Language::Spanish; }

    PlatformServices& m_platform;
    std::optional<drawing::ElementsChart> m_chart;
    std::string m_sheetTitle;
    std::string m_status;
    std::string m_lastFolder;
};

} // namespace tubrix::ui
