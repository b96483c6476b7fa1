// The section worked out once per width against the arcs worked out from
// scratch at every depth (the reference): the same bits for every width and
// depth, the same faults, and whole method runs that agree to the bit.

#include "engine/fault.h"
#include "engine/geometry.h"
#include "engine/hydraulics.h"
#include "engine/methods.h"
#include "reference/reference_geometry.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace tubrix::engine {
namespace {

std::uint64_t bits(double x)
{
    return std::bit_cast<std::uint64_t>(x);
}

// A geometry, or the kind of fault it ended in.
struct Outcome {
    std::optional<SectionGeometry> g;
    int fault = -1;
};

template <typename F> Outcome outcomeOf(F f)
{
    Outcome o;
    try {
        o.g = f();
    } catch (const EngineFault& e) {
        o.fault = static_cast<int>(e.kind());
    }
    return o;
}

void expectSame(const Outcome& a, const Outcome& b, const std::string& what)
{
    ASSERT_EQ(a.fault, b.fault) << what;
    ASSERT_EQ(a.g.has_value(), b.g.has_value()) << what;
    if (!a.g)
        return;
    ASSERT_EQ(bits(a.g->A), bits(b.g->A)) << what << " A";
    ASSERT_EQ(bits(a.g->T), bits(b.g->T)) << what << " T";
    ASSERT_EQ(bits(a.g->Pm), bits(b.g->Pm)) << what << " Pm";
}

// Depths from below the invert to above the crown: a dense sweep, the arc
// junctions and their neighbouring doubles, and far outside.
std::vector<double> depthsFor(double WN)
{
    std::vector<double> depths;
    const double HN = 1.5 * WN;
    for (int k = -2; k <= 2002; ++k)
        depths.push_back(HN * k / 2000.0);
    for (double edge : {0.0, AlturaUnionSolera(WN), WN, HN, kMaxDischargeDepthFraction * WN}) {
        double below = edge, above = edge;
        for (int k = 0; k < 4; ++k) {
            below = std::nextafter(below, -1e308);
            above = std::nextafter(above, 1e308);
            depths.push_back(below);
            depths.push_back(above);
        }
        depths.push_back(edge);
    }
    for (double far : {-1e300, 1e300, 1e308, std::numeric_limits<double>::max(), -0.0, 5e-324})
        depths.push_back(far);
    return depths;
}

TEST(PerWidthGeometry, SameBitsAndFaultsAsFromScratch)
{
    const double widths[] = {0.05,  0.3,   0.6,   0.8,    1.0,  1.2,  1.4,   2.5,   3.2808399,
                             5.0,   12.0,  20.0,  1e-300, 1e-9, 1e3,  1e50,  1e100, 1.0000001e100,
                             1e154, 1e200, 1e308, 0.0,    -0.0, -1.0, 5e-324};
    long compared = 0;
    for (double WN : widths) {
        const Ovoide perWidth(WN);
        const Ovoide fromScratch(WN, Arcs::FromScratch);
        for (double y : depthsFor(WN)) {
            const std::string what = "WN " + std::to_string(WN) + " y " + std::to_string(y);
            const Outcome reference = outcomeOf([&] { return reference::GeometriaOvoide(WN, y); });
            expectSame(outcomeOf([&] { return perWidth.at(y); }), reference, what);
            expectSame(outcomeOf([&] { return fromScratch.at(y); }), reference, what);
            expectSame(outcomeOf([&] { return GeometriaOvoide(WN, y); }), reference, what);
            ++compared;
        }
    }
    EXPECT_GT(compared, 50000);
}

TEST(PerWidthGeometry, ArcPiecesAsFromScratch)
{
    for (double B : {0.3, 1.0, 20.0})
        for (double rho : {0.25 * B, 1.5 * B, 0.5 * B})
            for (double d1 : {0.0, 0.1 * rho, 0.9 * rho, rho, 1.1 * rho})
                for (double d2 : {0.0, 0.05 * rho, d1}) {
                    const ArcPieces a = GeometriaArco(B, rho, d1, d2);
                    const ArcPieces b = reference::GeometriaArco(B, rho, d1, d2);
                    for (auto field : {&ArcPieces::S1, &ArcPieces::Franja, &ArcPieces::Media1, &ArcPieces::Cuerda1,
                                       &ArcPieces::AnchoParedes, &ArcPieces::Arco1, &ArcPieces::ArcoEntre})
                        EXPECT_EQ(bits(a.*field), bits(b.*field));
                }
}

// Whole runs of the thirteen methods, each given values from a state of the
// section at a filling from the invert to the crown, on widths from 0.05 m
// to 20 m, and the searches' stall cases: every field and fault the same
// with the section per width as from scratch.
TEST(PerWidthGeometry, WholeMethodRunsAgreeToTheBit)
{
    std::vector<HojaCalculo> states;
    for (double W : {0.05, 0.45, 1.0, 1.7, 6.0, 20.0})
        for (double f : {0.0005, 0.03, 0.066, 0.4, 0.6666, 0.9, 0.953, 0.999, 1.0}) {
            HojaCalculo h;
            h.WN = W;
            h.n = 0.014;
            h.i = 0.004;
            h.y = f * 1.5 * W;
            h.PorcY = 100 * f;
            const SectionGeometry g = reference::GeometriaOvoide(W, h.y);
            h.v = VelocidadManning(h.i, h.n, g.A / g.Pm);
            h.Q = h.v * g.A;
            h.F = g.T > 0 ? h.v / std::sqrt(9.81 * g.A / g.T) : 0.7;
            states.push_back(h);
        }
    states.push_back(HojaCalculo{.WN = 1.4, .n = 0.013, .i = 0.03, .y = 1, .Q = 5, .v = 3, .PorcY = 50, .F = 2});
    states.push_back(HojaCalculo{.WN = 1, .n = 0.013, .i = 0.001, .y = 1, .Q = 100, .v = 2, .PorcY = 70, .F = 0.5});
    for (const HojaCalculo& state : states)
        for (int method = 1; method <= kMethodCount; ++method) {
            SCOPED_TRACE("method " + std::to_string(method) + " WN " + std::to_string(state.WN) + " y " +
                         std::to_string(state.y));
            HojaCalculo fast = state, slow = state;
            int fastFault = -1, slowFault = -1;
            try {
                RunMethod(method, fast);
            } catch (const EngineFault& e) {
                fastFault = static_cast<int>(e.kind());
            }
            try {
                RunMethod(method, slow, reference::referenceSolvers());
            } catch (const EngineFault& e) {
                slowFault = static_cast<int>(e.kind());
            }
            ASSERT_EQ(fastFault, slowFault);
            ASSERT_EQ(fast.TipoFlujo, slow.TipoFlujo);
            for (auto field : {&HojaCalculo::y,     &HojaCalculo::A,          &HojaCalculo::T,
                               &HojaCalculo::Pm,    &HojaCalculo::Q,          &HojaCalculo::v,
                               &HojaCalculo::i,     &HojaCalculo::n,          &HojaCalculo::F,
                               &HojaCalculo::E,     &HojaCalculo::ycrit,      &HojaCalculo::vcrit,
                               &HojaCalculo::icrit, &HojaCalculo::Emin,       &HojaCalculo::yConj,
                               &HojaCalculo::vConj, &HojaCalculo::Qmax,       &HojaCalculo::Qll,
                               &HojaCalculo::Amax,  &HojaCalculo::ResManning, &HojaCalculo::ResContinuidad})
                ASSERT_EQ(bits(fast.*field), bits(slow.*field));
        }
}

} // namespace
} // namespace tubrix::engine
