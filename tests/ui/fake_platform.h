#pragma once
// A desktop for the window's tests: a fixed decimal separator and date, and
// a record of the addresses the window asked to open.

#include "ui/platform.h"

#include <optional>
#include <string>
#include <vector>

namespace tubrix::ui {

class FakePlatform : public PlatformServices {
  public:
    explicit FakePlatform(std::string separator = ".") : m_separator(std::move(separator)) {}

    sheet::NumberFormat numberFormat() const override { return {m_separator}; }
    std::string shortDate() const override { return "12/12/2026"; }
    std::string helpPageAddress(const std::string& section) const override
    {
        return "file:///usr/share/tubrix/help/index.html" + (section.empty() ? "" : "#" + section);
    }
    bool openAddress(const std::string& address) override
    {
        opened.push_back(address);
        return true;
    }

    std::string saveFileName(const std::string& title, const std::string& filter, const std::string&) override
    {
        dialogs.push_back(title + " | " + filter);
        return fileAnswer();
    }
    std::string openFileName(const std::string& title, const std::string& filter, const std::string&) override
    {
        dialogs.push_back(title + " | " + filter);
        return fileAnswer();
    }
    std::string fileAnswer()
    {
        if (nextFiles.empty())
            return nextFile;
        const std::string answer = nextFiles.front();
        nextFiles.erase(nextFiles.begin());
        return answer;
    }
    std::optional<ChosenEntries> chooseUnits(const UnitsChoice& choice) override
    {
        unitChoices.push_back(choice);
        if (cancelUnits)
            return std::nullopt;
        return nextUnits ? *nextUnits : choice.shown;
    }
    bool setClipboardText(const std::string& text) override
    {
        if (!clipboardWorks)
            return false;
        clipboard = text;
        return true;
    }

    bool writeCalculationSheet(const reports::ReportSource& source, const std::string& path) override
    {
        sheets.push_back(source.record.Titulo + " -> " + path);
        return sheetWorks;
    }

    std::vector<std::string> opened;
    std::vector<std::string> sheets; // "title -> path" of each sheet written
    bool sheetWorks = true;
    std::vector<std::string> dialogs;
    std::string nextFile;                   // what the next file dialog returns; empty: cancelled
    std::vector<std::string> nextFiles;     // what the next file dialogs return, in turn, before nextFile
    std::vector<UnitsChoice> unitChoices;   // the units dialogs shown
    std::optional<ChosenEntries> nextUnits; // what the next units dialog returns; nothing: the entries shown
    bool cancelUnits = false;
    std::string clipboard;
    bool clipboardWorks = true;

  private:
    std::string m_separator;
};

} // namespace tubrix::ui
