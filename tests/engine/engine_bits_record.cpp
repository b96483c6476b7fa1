/*
 * Rebuilds one line of the engine's bit record from its given part. The first word picks the kind:
 * a "case" line loads eight given values into a fresh HojaCalculo and runs the numbered method,
 * while "area", "normal", "froude" and "conjugate" lines call one search with their inputs. Each
 * rebuilt line repeats the inputs and adds every result as a hex float through Line. A search line
 * then ends with its trial counts. kGiven and kFields fix the word order, and recordedFields hands
 * kFields to the test so that it reads the results in the same order.
 */
#include "engine_bits_record.h"

#include "engine/fault.h"
#include "engine/methods.h"
#include "engine/solvers.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

namespace tubrix::engine {

namespace {

// The given fields of a case line, in the order they are read and written back; numbers(in, 8)
// yields one value per entry.
constexpr double HojaCalculo::*kGiven[] = {&HojaCalculo::WN, &HojaCalculo::n, &HojaCalculo::i, &HojaCalculo::Q,
                                           &HojaCalculo::y,  &HojaCalculo::v, &HojaCalculo::F, &HojaCalculo::PorcY};

// The order of results on a case line; the test reads them through recordedFields, so both sides
// move together.
constexpr double HojaCalculo::*kFields[] = {
    &HojaCalculo::WN,    &HojaCalculo::n,          &HojaCalculo::i,
    &HojaCalculo::y,     &HojaCalculo::A,          &HojaCalculo::T,
    &HojaCalculo::Pm,    &HojaCalculo::Q,          &HojaCalculo::v,
    &HojaCalculo::Rh,    &HojaCalculo::HN,         &HojaCalculo::PorcY,
    &HojaCalculo::Amax,  &HojaCalculo::PorcA,      &HojaCalculo::K,
    &HojaCalculo::L,     &HojaCalculo::F,          &HojaCalculo::hv,
    &HojaCalculo::E,     &HojaCalculo::ResManning, &HojaCalculo::ResContinuidad,
    &HojaCalculo::yQll,  &HojaCalculo::Qll,        &HojaCalculo::vQll,
    &HojaCalculo::yQmax, &HojaCalculo::Qmax,       &HojaCalculo::vQmax,
    &HojaCalculo::icrit, &HojaCalculo::ycrit,      &HojaCalculo::vcrit,
    &HojaCalculo::Emin,  &HojaCalculo::yConj,      &HojaCalculo::vConj,
};

std::string hex(double value)
{
    char buffer[40];
    // %a writes the exact binary value, so strtod reads the same bits back.
    std::snprintf(buffer, sizeof buffer, "%a", value);
    return buffer;
}

// The next `count` words of the line as numbers.
std::vector<double> numbers(std::istringstream& in, int count)
{
    std::vector<double> values;
    for (int k = 0; k < count; ++k) {
        std::string word;
        in >> word;
        // A missing word is empty, and strtod turns it into 0, so the vector always holds `count`
        // values.
        values.push_back(std::strtod(word.c_str(), nullptr));
    }
    return values;
}

// Builds a line as its kind followed by space-separated words; doubles go in as hex, text goes in
// verbatim.
class Line {
  public:
    explicit Line(std::string kind) : m_text(std::move(kind)) {}
    Line& operator<<(double value) { return word(hex(value)); }
    Line& word(const std::string& text)
    {
        m_text += ' ' + text;
        return *this;
    }
    Line& counts(long iterations, long evaluations, bool ended)
    {
        // Written as decimal integers and a 1 or 0 flag, the form expectCounts reads.
        return word(std::to_string(iterations)).word(std::to_string(evaluations)).word(ended ? "1" : "0");
    }
    const std::string& text() const { return m_text; }

  private:
    std::string m_text;
};

} // namespace

std::span<double HojaCalculo::*const> recordedFields()
{
    return kFields;
}

std::string recordEngineBitsLine(const std::string& text)
{
    std::istringstream in(text);
    std::string kind;
    in >> kind;
    if (kind == "case") {
        int method = 0;
        in >> method;
        const std::vector<double> given = numbers(in, 8);
        HojaCalculo h;
        for (size_t k = 0; k < given.size(); ++k)
            h.*kGiven[k] = given[k];
        std::string outcome = "ok";
        try {
            RunMethod(method, h);
        } catch (const EngineFault& e) {
            // A fault is recorded by its numeric kind, and the fields still show what h held when
            // it was thrown.
            outcome = "fault" + std::to_string(static_cast<int>(e.kind()));
        }
        Line line("case");
        line.word(std::to_string(method));
        for (double value : given)
            line << value;
        // An empty flow type is written as "-" so that word positions stay fixed.
        line.word(outcome).word(h.TipoFlujo.empty() ? "-" : h.TipoFlujo);
        for (double HojaCalculo::*field : kFields)
            line << h.*field;
        return line.text();
    }
    if (kind == "area") {
        const std::vector<double> v = numbers(in, 2);
        // The line stores WN before the target area, while CaladoDesdeArea takes the target first.
        const SolverResult r = CaladoDesdeArea(v[1], v[0]);
        Line line("area");
        line << v[0] << v[1] << r.y;
        return line.counts(r.iterations, r.evaluations, r.converged).text();
    }
    if (kind == "normal") {
        const std::vector<double> v = numbers(in, 4);
        const NormalDepthResult r = CaladoNormal(v[0], v[1], v[2], v[3]);
        Line line("normal");
        line << v[0] << v[1] << v[2] << v[3] << r.y << r.Q;
        return line.counts(r.iterations, r.evaluations, r.converged).text();
    }
    if (kind == "froude") {
        const std::vector<double> v = numbers(in, 3);
        const SolverResult r = CaladoDesdeFroude(v[0], v[1], v[2]);
        Line line("froude");
        line << v[0] << v[1] << v[2] << r.y;
        return line.counts(r.iterations, r.evaluations, r.converged).text();
    }
    if (kind == "conjugate") {
        const std::vector<double> v = numbers(in, 5);
        const ConjugateResult r = CaladoConjugado(v[0], v[1], v[2], v[3], v[4]);
        Line line("conjugate");
        line << v[0] << v[1] << v[2] << v[3] << v[4] << r.yConj << r.vConj;
        return line.counts(r.iterations, r.evaluations, r.found).text();
    }
    // Text of any other kind, blank lines included, is returned unchanged.
    return text;
}

} // namespace tubrix::engine
