#pragma once
// What the window needs from the desktop, behind an interface that tests
// replace: the user's number and date conventions, opening a document with
// its default handler, the help page's address.

#include "drawing/long_profile.h"
#include "reports/report.h"
#include "sheet/number_text.h"
#include "units/unit_tables.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::ui {

// A dialog that asks for one unit per magnitude of the sheet: a list per
// magnitude, its entries' texts, the entry shown first; a fixed list shows
// its entry and cannot be changed.
struct UnitsChoice {
    std::string title;
    std::string note; // a line above the lists
    std::string acceptCaption, cancelCaption;
    std::array<std::string, units::kSheetMagnitudeCount> headings;
    std::array<std::vector<std::string>, units::kSheetMagnitudeCount> entries;
    std::array<int, units::kSheetMagnitudeCount> shown{}; // 0-based
    std::array<bool, units::kSheetMagnitudeCount> fixed{};
};
using ChosenEntries = std::array<int, units::kSheetMagnitudeCount>;

class PlatformServices {
  public:
    virtual ~PlatformServices() = default;

    // The user's decimal separator.
    virtual sheet::NumberFormat numberFormat() const = 0;
    // Today's date in the user's short-date format.
    virtual std::string shortDate() const = 0;
    // Today's date, which the printed sheet writes in its own language.
    virtual reports::CalendarDate today() const = 0;
    // The address of the help page installed with the program, with an
    // optional section anchor ("" for the top of the page).
    virtual std::string helpPageAddress(const std::string& section) const = 0;
    // Hands an address to the system's default handler; the result is
    // ignored by the caller.
    virtual bool openAddress(const std::string& address) = 0;

    // The file dialogs: the chosen path, or an empty text when the user
    // cancelled. `filter` is one file type, e.g. "ARCHIVOS (*.Tubrix)";
    // `suggested` the folder to start in, or a path that also proposes a
    // file name. The save dialog asks before replacing the file chosen.
    virtual std::string saveFileName(const std::string& title, const std::string& filter,
                                     const std::string& suggested) = 0;
    virtual std::string openFileName(const std::string& title, const std::string& filter,
                                     const std::string& suggested) = 0;
    // A yes-or-no question in a dialog titled `title`; true for yes.
    virtual bool confirm(const std::string& title, const std::string& question) = 0;

    // The entries chosen in a units dialog, or nothing when the user
    // cancelled it.
    virtual std::optional<ChosenEntries> chooseUnits(const UnitsChoice& choice) = 0;

    // Replaces the clipboard's content with plain text; false when the
    // clipboard could not be written.
    virtual bool setClipboardText(const std::string& text) = 0;

    // Writes the calculation sheet of `source` as a PDF page (A4, or US
    // Letter in a US locale) at `path`; false when it could not be written,
    // an old file there being left as it was.
    virtual bool writeCalculationSheet(const reports::ReportSource& source, const std::string& path) = 0;

    // Writes a network's long profile at `path` by its extension (.pdf,
    // .svg, .png); the reason when it could not.
    virtual std::optional<std::string> writeLongProfile(const drawing::LongProfile& profile,
                                                        const std::string& path) = 0;

    // The user's settings that outlive the session (a network's column
    // mapping): the value stored under `key`, empty when none.
    virtual std::string setting(const std::string& key) const = 0;
    virtual void storeSetting(const std::string& key, const std::string& value) = 0;
};

} // namespace tubrix::ui
