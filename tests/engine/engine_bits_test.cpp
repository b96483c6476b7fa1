// The engine against its own results, recorded bit for bit (as hex floats)
// in tests/data/engine_bits.txt: the thirteen methods on widths from 0.05 m
// to 20 m and depths from the invert to the crown, the searches' stall
// cases, and each search alone with its trial counts. Any change to the
// engine's arithmetic that moves a single bit, a stop or a give-up shows
// here.

#include "engine_bits_record.h"

#include "engine/fault.h"
#include "engine/methods.h"
#include "engine/solvers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace tubrix::engine {
namespace {

double hex(std::istringstream& in)
{
    std::string word;
    in >> word;
    return std::strtod(word.c_str(), nullptr);
}

// Equal to the bit, so that -0 and 0 differ and so do NaNs' payloads.
void expectSameBits(double actual, double expected, const std::string& what)
{
    EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
        << what << ": " << actual << " instead of " << expected;
}

// A search's recorded trial counts and outcome, next on the line.
void expectCounts(std::istringstream& in, long iterations, long evaluations, bool ended)
{
    long recordedIterations = 0, recordedEvaluations = 0;
    int recordedEnd = 0;
    in >> recordedIterations >> recordedEvaluations >> recordedEnd;
    EXPECT_EQ(iterations, recordedIterations);
    EXPECT_EQ(evaluations, recordedEvaluations);
    EXPECT_EQ(ended, recordedEnd != 0);
}

TEST(EngineBits, EveryResultAsRecorded)
{
    std::ifstream file(std::filesystem::path(TUBRIX_TEST_DATA) / "engine_bits.txt");
    ASSERT_TRUE(file.is_open());
    int cases = 0, searches = 0;
    for (std::string line; std::getline(file, line);) {
        std::istringstream in(line);
        std::string kind;
        in >> kind;
        SCOPED_TRACE(line.substr(0, 120));
        if (kind == "case") {
            int method = 0;
            in >> method;
            HojaCalculo h;
            for (double HojaCalculo::*given : {&HojaCalculo::WN, &HojaCalculo::n, &HojaCalculo::i, &HojaCalculo::Q,
                                               &HojaCalculo::y, &HojaCalculo::v, &HojaCalculo::F, &HojaCalculo::PorcY})
                h.*given = hex(in);
            std::string outcome, flowType;
            in >> outcome >> flowType;
            std::string actual = "ok";
            try {
                RunMethod(method, h);
            } catch (const EngineFault& e) {
                actual = "fault" + std::to_string(static_cast<int>(e.kind()));
            }
            EXPECT_EQ(actual, outcome);
            EXPECT_EQ(h.TipoFlujo.empty() ? "-" : h.TipoFlujo, flowType);
            for (double HojaCalculo::*field : recordedFields())
                expectSameBits(h.*field, hex(in), "a field");
            ++cases;
        } else if (kind == "area") {
            const double WN = hex(in), target = hex(in);
            const SolverResult r = CaladoDesdeArea(target, WN);
            expectSameBits(r.y, hex(in), "y");
            expectCounts(in, r.iterations, r.evaluations, r.converged);
            ++searches;
        } else if (kind == "normal") {
            const double WN = hex(in), n = hex(in), i = hex(in), Q = hex(in);
            const NormalDepthResult r = CaladoNormal(WN, n, i, Q);
            expectSameBits(r.y, hex(in), "y");
            expectSameBits(r.Q, hex(in), "Q");
            expectCounts(in, r.iterations, r.evaluations, r.converged);
            ++searches;
        } else if (kind == "froude") {
            const double WN = hex(in), Q = hex(in), F = hex(in);
            const SolverResult r = CaladoDesdeFroude(WN, Q, F);
            expectSameBits(r.y, hex(in), "y");
            expectCounts(in, r.iterations, r.evaluations, r.converged);
            ++searches;
        } else if (kind == "conjugate") {
            const double y = hex(in), ycrit = hex(in), WN = hex(in), E = hex(in), Q = hex(in);
            const ConjugateResult r = CaladoConjugado(y, ycrit, WN, E, Q);
            expectSameBits(r.yConj, hex(in), "yConj");
            expectSameBits(r.vConj, hex(in), "vConj");
            expectCounts(in, r.iterations, r.evaluations, r.found);
            ++searches;
        }
        if (testing::Test::HasFailure())
            break; // one case is enough to see what moved
    }
    EXPECT_EQ(cases, 1443);
    EXPECT_EQ(searches, 438);
}

// The recorder writes back every recorded line as it stands: re-recording
// after a deliberate change moves only what the change moved.
TEST(EngineBits, RecorderWritesTheRecordedLines)
{
    std::ifstream file(std::filesystem::path(TUBRIX_TEST_DATA) / "engine_bits.txt");
    ASSERT_TRUE(file.is_open());
    int lines = 0;
    for (std::string line; std::getline(file, line); ++lines) {
        ASSERT_EQ(recordEngineBitsLine(line), line);
    }
    EXPECT_EQ(lines, 1443 + 438);
}

} // namespace
} // namespace tubrix::engine
