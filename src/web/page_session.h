#pragma once
// The browser page's sheet: the window's own model behind the page's
// controls. The page sends what the user does and draws the state this
// answers as JSON; files and the clipboard pass through as texts, since a
// page reaches them only through the browser.

#include "batch/batch_run.h"
#include "ui/main_window_model.h"
#include "ui/units_window_model.h"

#include <atomic>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace tubrix::web {

// What the page stands in for the desktop with: the browser's decimal mark
// and today's date, files in the module's memory, a clipboard the page
// copies from.
class PagePlatform : public ui::PlatformServices {
  public:
    PagePlatform(sheet::NumberFormat format, reports::CalendarDate today, std::string shortDate);

    sheet::NumberFormat numberFormat() const override { return m_format; }
    std::string shortDate() const override { return m_shortDate; }
    reports::CalendarDate today() const override { return m_today; }
    std::string helpPageAddress(const std::string&) const override { return {}; }
    bool openAddress(const std::string&) override { return false; }
    std::string saveFileName(const std::string&, const std::string&, const std::string&) override { return kSavePath; }
    std::string openFileName(const std::string&, const std::string&, const std::string&) override { return {}; }
    bool confirm(const std::string&, const std::string&) override { return true; }
    std::optional<ui::ChosenEntries> chooseUnits(const ui::UnitsChoice&) override { return std::nullopt; }
    bool setClipboardText(const std::string& text) override;
    bool writeCalculationSheet(const reports::ReportSource&, const std::string&) override { return false; }
    std::optional<std::string> writeLongProfile(const drawing::LongProfile&, const std::string&) override
    {
        return "not in the browser";
    }
    // Settings live as long as the page: a browser's storage is the page's
    // own business, not the model's.
    std::string setting(const std::string& key) const override
    {
        const auto found = m_settings.find(key);
        return found == m_settings.end() ? std::string() : found->second;
    }
    void storeSetting(const std::string& key, const std::string& value) override { m_settings[key] = value; }

    std::string takeClipboard();

    static constexpr const char* kSavePath = "/tmp/Tubrix-save.Tubrix";

  private:
    sheet::NumberFormat m_format;
    reports::CalendarDate m_today;
    std::string m_shortDate;
    std::string m_clipboard;
    std::map<std::string, std::string> m_settings;
};

class PageSession {
  public:
    // `decimal` is the browser language's decimal mark ("." or ",").
    PageSession(const std::string& decimal, int year, int month, int day, const std::string& shortDate);

    // The whole page's state as a JSON object (see state() in the .cpp).
    std::string state() const;

    void chooseMethod(int index) { m_model.chooseMethod(index); }
    void chooseSize(int index) { m_model.chooseSize(index); }
    void chooseLanguage(int index) { m_model.chooseLanguage(index); }
    void chooseFriction(int index) { m_model.chooseFriction(index); }
    void editBox(int row, const std::string& text) { m_model.editBox(row, text); }
    void editViscosity(const std::string& text) { m_model.editViscosity(text); }
    void editTemperature(const std::string& text) { m_model.editTemperature(text); }
    void calculate() { m_model.calculate(); }
    void enableTexts() { m_model.enableTexts(); }

    // Opens the calculation file the page has put at `path` in the
    // module's memory (its bytes as chosen), as the window opens one.
    void openFile(const std::string& path) { m_model.openFileAt(path); }
    // Writes the calculation file as the window writes one, at
    // PagePlatform::kSavePath in the module's memory, whence the page
    // downloads its bytes; false when nothing was written (the units panel
    // is open).
    bool saveFile();
    // The report or the summary as the window copies it; empty when it is
    // not at hand (no calculation since the last change).
    std::string copyReport();
    std::string copySummary();

    // The units panel: opened (the record turned into calculation units, as
    // the units button does), a list's entry or a preset chosen, closed
    // with "Aceptar" (accept) or "Salir".
    void openUnits();
    void chooseUnit(int magnitude, int entry);
    void applyPreset(int preset); // 0 Defecto, 1 S.I, 2 U.S
    void closeUnits(bool accept);

    std::string sectionSvg() const;
    std::string chartSvg() const;
    // The chart's readout at y/HN, one line each.
    std::string chartReadout(double yRatio) const;

    // The current units, "1,1,3,1,2,1", and the friction law's key, for a
    // batch run in the worker.
    std::string unitPositions() const;
    std::string frictionKey() const;

  private:
    ui::Session m_session;
    PagePlatform m_platform;
    ui::MainWindowModel m_model;
    std::unique_ptr<ui::UnitsWindowModel> m_units;
};

// A batch run in the page's worker: the input's text in, the output's text
// out, one chunk of rows per step so that a Cancel between steps is heard.
class PageBatch {
  public:
    // The input and output are files in the module's memory, so that their
    // bytes pass unchanged; `unitPositions` and `friction` as PageSession
    // gives them: those of the columns and rows the file says nothing of.
    // With `sizing`, each row's reach is sized (its Q, n or kb, i and the
    // criteria columns) as `tubrix-cli size IN.csv` sizes it.
    PageBatch(const std::string& inputPath, const std::string& outputPath, const std::string& unitPositions,
              const std::string& friction, bool sizing = false);

    bool step();
    void cancel() { m_stop.store(batch::StopRequest::Stop); }
    double rows() const { return static_cast<double>(m_rows); }
    double fraction() const;
    // After the last step: the counts, the refusals and the units, in
    // `language` (0 Spanish, 1 English).
    std::string summaryText(int language) const;

  private:
    units::TablasUnidades m_tables = units::CrearTablasUnidades();
    std::ifstream m_in;
    std::ofstream m_out;
    std::atomic<batch::StopRequest> m_stop{batch::StopRequest::None};
    long m_rows = 0;
    std::size_t m_bytes = 0, m_size = 0;
    std::unique_ptr<batch::SteppedBatch> m_run;
};

} // namespace tubrix::web
