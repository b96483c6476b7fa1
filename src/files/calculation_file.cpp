#include "files/calculation_file.h"

#include "files/bounded_read.h"
#include "files/safe_save.h"
#include "sheet/friction_laws.h"
#include "sheet/method_table.h"
#include "sheet/number_text.h"
#include "sheet/rows.h"
#include "text/csv_cell.h"
#include "text/encoding.h"

#include <cmath>
#include <vector>

namespace tubrix::files {

namespace {

constexpr const char* kLineEnd = "\r\n";
constexpr int kReservedNumbers = 20;
constexpr double kReservedValue = 9.81;
// Fields of lines 1 to 61: header 2, lists 3, reserved 1, texts 2,
// record 33, reserved 20, units 7.
constexpr size_t kFieldCount = 2 + 4 + 2 + 33 + 20 + 7;

std::string numberText(double value)
{
    const std::string digits = sheet::roundTripText(value);
    return value < 0 || std::signbit(value) ? digits + " " : " " + digits + " ";
}

bool needsQuotes(const std::string& text)
{
    if (text.empty())
        return false;
    return text.find_first_of(",\"\r\n") != std::string::npos || text.front() == ' ' || text.back() == ' ' ||
           text.front() == '\t' || text.back() == '\t';
}

std::string textField(const std::string& raw)
{
    const std::string line = text::singleLineText(raw);
    return needsQuotes(line) ? text::quotedCell(line) : line;
}

// Splits the text into fields at commas and line breaks (CR LF, LF or CR),
// skipping blanks around unquoted fields; a field that starts with a double
// quote runs to the matching quote, with doubled quotes standing for one.
class FieldReader {
  public:
    explicit FieldReader(std::string_view text) : m_text(text) {}

    std::optional<std::string> next()
    {
        if (m_pos > m_text.size())
            return std::nullopt;
        skipBlanks();
        std::optional<std::string> field;
        if (m_pos < m_text.size() && m_text[m_pos] == '"')
            field = quoted();
        if (!field)
            field = plain();
        consumeSeparator();
        return field;
    }

  private:
    static bool isSeparator(char c) { return c == ',' || c == '\r' || c == '\n'; }

    // A well-formed quoted field, or nothing with the position unmoved: a
    // text that merely starts with a quote ("Norte" tramo 2) is plain text.
    std::optional<std::string> quoted()
    {
        size_t pos = m_pos + 1;
        std::string field;
        for (;;) {
            if (pos >= m_text.size())
                return std::nullopt; // no closing quote
            const char c = m_text[pos++];
            if (c == '"') {
                if (pos < m_text.size() && m_text[pos] == '"') {
                    field += '"';
                    ++pos;
                    continue;
                }
                break;
            }
            field += c;
        }
        while (pos < m_text.size() && (m_text[pos] == ' ' || m_text[pos] == '\t'))
            ++pos;
        if (pos < m_text.size() && !isSeparator(m_text[pos]))
            return std::nullopt; // text after the closing quote
        m_pos = pos;
        return field;
    }

    std::string plain()
    {
        std::string field;
        while (m_pos < m_text.size() && !isSeparator(m_text[m_pos]))
            field += m_text[m_pos++];
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t'))
            field.pop_back();
        return field;
    }

    void skipBlanks()
    {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
    }

    void consumeSeparator()
    {
        if (m_pos >= m_text.size()) {
            m_pos = m_text.size() + 1; // no field follows the end
            return;
        }
        const char c = m_text[m_pos++];
        if (c == '\r' && m_pos < m_text.size() && m_text[m_pos] == '\n')
            ++m_pos;
    }

    std::string_view m_text;
    size_t m_pos = 0;
};

std::optional<double> number(const std::string& field)
{
    return sheet::parseNumber(field, sheet::NumberFormat::point());
}

// A whole number within [low, high]; -1 (no selection) reads as the first
// entry.
std::optional<int> listPosition(const std::string& field, int high)
{
    const std::optional<double> value = number(field);
    if (!value || *value != std::floor(*value) || *value < -1 || *value > high)
        return std::nullopt;
    return *value < 0 ? 0 : static_cast<int>(*value);
}

} // namespace

std::string writeCalculationFile(const CalculationFile& file)
{
    std::string out;
    auto line = [&out](const std::string& text) { out += text + kLineEnd; };
    line("Tubrix," + numberText(2));
    line(numberText(file.methodIndex));
    line(numberText(file.sizeIndex));
    line(numberText(file.languageIndex));
    line(numberText(0));
    line(textField(file.record.Titulo));
    line(textField(file.record.TipoFlujo));
    for (const sheet::NumericRow& row : sheet::numericRows())
        line(numberText(file.record.*row.member));
    // Under Prandtl–Colebrook the first reserved lines name the law and
    // hold kb (in the geometry unit) and nu (m2/s): a reader that knows
    // only Manning finds a text where it wants a number, and refuses the
    // file instead of reading it as Manning.
    int reserved = kReservedNumbers;
    if (file.record.friction != engine::FrictionLaw::Manning) {
        line(std::string(sheet::frictionLawEntry(file.record.friction).key));
        line(numberText(file.record.kb));
        line(numberText(file.record.nu));
        reserved -= 3;
    }
    for (int k = 0; k < reserved; ++k)
        line(numberText(kReservedValue));
    std::string unitLine;
    for (size_t m = 0; m < file.units.size(); ++m) {
        if (m > 0)
            unitLine += ',';
        unitLine += numberText(file.units[m]);
    }
    line(unitLine);
    line("EOF");
    return out;
}

std::optional<CalculationFile> readCalculationFile(std::string_view text, const units::TablasUnidades& tables)
{
    FieldReader reader(text);
    std::vector<std::string> fields;
    while (fields.size() < kFieldCount) {
        std::optional<std::string> field = reader.next();
        if (!field)
            return std::nullopt;
        fields.push_back(std::move(*field));
    }

    CalculationFile file;
    size_t k = 2; // the header is not checked
    const std::optional<int> method = listPosition(fields[k++], sheet::kMethodCount);
    const std::optional<int> size = listPosition(fields[k++], 7);
    const std::optional<int> language = listPosition(fields[k++], sheet::kEnglishEntry);
    if (!method || !size || !language || !number(fields[k++]))
        return std::nullopt;
    file.methodIndex = *method;
    file.sizeIndex = *size;
    file.languageIndex = *language;
    // Older tools on Windows wrote these texts in Windows-1252; a line
    // break inside a quoted text would add a line to the next save.
    file.record.Titulo = text::singleLineText(fields[k++]);
    file.record.TipoFlujo = text::singleLineText(fields[k++]);
    for (const sheet::NumericRow& row : sheet::numericRows()) {
        const std::optional<double> value = number(fields[k++]);
        if (!value)
            return std::nullopt;
        file.record.*row.member = *value;
    }
    int reserved = kReservedNumbers;
    if (!number(fields[k])) {
        const sheet::FrictionLawEntry* law = sheet::frictionLawNamed(fields[k]);
        if (!law || law->law == engine::FrictionLaw::Manning)
            return std::nullopt;
        const std::optional<double> kb = number(fields[k + 1]);
        const std::optional<double> nu = number(fields[k + 2]);
        if (!kb || !nu)
            return std::nullopt;
        file.record.friction = law->law;
        file.record.kb = *kb;
        file.record.nu = *nu;
        k += 3;
        reserved -= 3;
    }
    for (int r = 0; r < reserved; ++r)
        if (!number(fields[k++]))
            return std::nullopt;
    for (units::Magnitud m : units::kMagnitudes) {
        const std::optional<double> position = number(fields[k++]);
        if (!position || *position != std::floor(*position) || *position < 1 || *position > units::kMaxUnitsPerTable ||
            !tables.isValid(m, static_cast<int>(*position)))
            return std::nullopt;
        file.units[units::slot(m)] = static_cast<short>(*position);
    }
    return file;
}

bool saveCalculationFile(const std::string& path, const CalculationFile& file)
{
    return saveFileSafely(path, writeCalculationFile(file));
}

std::optional<CalculationFile> loadCalculationFile(const std::string& path, const units::TablasUnidades& tables)
{
    const std::optional<std::string> text = readBoundedFile(path);
    if (!text)
        return std::nullopt;
    return readCalculationFile(*text, tables);
}

} // namespace tubrix::files
