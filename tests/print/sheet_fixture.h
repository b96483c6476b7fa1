#pragma once
// A calculated sheet to print, and the text of a PDF as poppler reads it.

#include "print/calculation_sheet.h"
#include "reports/report.h"
#include "sheet/calculation.h"
#include "sheet/rows.h"
#include "units/unit_tables.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace tubrix::print {

// A calculation run as the window or the command line runs it, and the
// source of its sheet. Not copied: the source refers to its members.
class SheetFixture {
  public:
    struct Given {
        int method = 1;
        std::vector<std::pair<std::string, double>> values; // by field name, shown units
        std::array<short, units::kMagnitudeCount> units = units::UnidadesActuales::kInitial;
        sheet::Language language = sheet::Language::Spanish;
        std::string separator = ".";
        std::string title = "Colector Norte, tramo 3";
    };

    explicit SheetFixture(const Given& given)
    {
        current.setAll(tables, given.units);
        record.Titulo = given.title;
        for (const auto& [field, value] : given.values)
            record.*sheet::numericRowNamed(field)->member = value;
        result = sheet::runCalculation(record, given.method, units::refreshFactors(tables, current));
        setting.emplace(reports::ReportSetting{given.language, tables, current, "12/12/2026",
                                               "file:///home/user/tubrix/build-release/src/ui/qt/help/index.html",
                                               sheet::NumberFormat{given.separator},
                                               reports::CalendarDate{2026, 12, 12}});
    }
    SheetFixture(const SheetFixture&) = delete;
    SheetFixture& operator=(const SheetFixture&) = delete;

    reports::ReportSource source() const { return reports::reportSourceOf(record, result, *setting); }

    units::TablasUnidades tables = units::CrearTablasUnidades();
    units::UnidadesActuales current;
    engine::HojaCalculo record;
    sheet::CalculationResult result;
    std::optional<reports::ReportSetting> setting;
};

// The PDF in a file of its own, for poppler's tools.
class PdfFile {
  public:
    explicit PdfFile(const QByteArray& bytes)
    {
        static int count = 0;
        m_path = (std::filesystem::temp_directory_path() /
                  ("tubrix-sheet-" + std::to_string(::getpid()) + "-" + std::to_string(++count) + ".pdf"))
                     .string();
        std::ofstream(m_path, std::ios::binary).write(bytes.constData(), bytes.size());
    }
    ~PdfFile() { std::filesystem::remove(m_path); }
    PdfFile(const PdfFile&) = delete;
    PdfFile& operator=(const PdfFile&) = delete;

    // pdftotext's reading, with `options` ("-layout", "-bbox").
    std::string text(const std::string& options = "-layout") const
    {
        return output("pdftotext " + options + " '" + m_path + "' - 2>/dev/null");
    }

    // pdfinfo's report, with every page's size.
    std::string info() const { return output("pdfinfo -f 1 -l 100000 '" + m_path + "' 2>/dev/null"); }

    // Page `page` (from 1) as pdftoppm paints it at 72 dpi, a point to a
    // pixel: a binary PPM (P6 header, then RGB rows).
    std::string image(int page) const
    {
        const std::string number = std::to_string(page);
        return output("pdftoppm -r 72 -f " + number + " -l " + number + " -singlefile '" + m_path + "' 2>/dev/null");
    }

  private:
    static std::string output(const std::string& command)
    {
        FILE* pipe = ::popen(command.c_str(), "r");
        EXPECT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        for (size_t n; pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, n);
        if (pipe)
            ::pclose(pipe);
        return out;
    }

    std::string m_path;
};

inline QByteArray sheetPdf(const reports::ReportSource& source, Paper paper = Paper::A4)
{
    const std::optional<QByteArray> pdf = calculationSheetPdf(source, paper);
    EXPECT_TRUE(pdf.has_value());
    return pdf.value_or(QByteArray());
}

} // namespace tubrix::print
