#pragma once
// The long profile of a designed network as plain data: the path from a
// manhole down to its outlet (each manhole's leaving reach, one after the
// other), with everything a painter draws along it in metres: the distance
// of each manhole from the start (its chainage), the ground line through
// the manholes, every reach's invert and crown and its water surface at Q,
// the manholes with their levels and drops, the texts of the labels, and
// the vertical exaggeration the drawing is made with.
//
// Chainage runs from 0 at the start manhole along the reaches' lengths;
// levels are the design's (m). Uniform flow runs parallel to the invert,
// so the water at Q is the invert plus the normal depth y at both ends.
// Texts are in the chosen language and decimal mark.

#include "network/design.h"
#include "sheet/language.h"
#include "sheet/number_text.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::drawing {

struct ProfilePoint {
    double chainage; // m from the start of the path
    double level;    // m
};

struct ProfileReach {
    std::string id;
    double start = 0, end = 0;                // chainage of its upper and lower manhole (m)
    double invertUp = 0, invertDown = 0;      // m
    double crownUp = 0, crownDown = 0;        // m
    std::optional<double> waterUp, waterDown; // the water surface at Q (m); none where the size does not carry Q
    std::vector<std::string> label;           // its lines: id, width, slope, length (and failed checks)
    bool fails = false;                       // some check of the design fails (the label's last line)
};

struct ProfileManhole {
    std::string id;
    double chainage = 0; // m
    double ground = 0;   // m
    double invert = 0;   // the lowest invert at the manhole, of any reach there (m)
    // The fall from the invert of the water arriving along the path (at the
    // start, from the lowest reach arriving there) down to the leaving
    // reach's invert (m); 0 where there is none.
    double drop = 0;
    bool dropManhole = false;       // the design finds the drop into it too high: a drop manhole
    std::vector<std::string> label; // its lines: id, ground, invert (and drop)
};

struct LongProfile {
    sheet::Language language = sheet::Language::Spanish;
    sheet::NumberFormat format;
    std::string title;                         // "Perfil longitudinal de P1 a P9"
    std::string exaggerationText;              // "Exageración vertical ×20"
    int exaggeration = 1;                      // vertical scale over horizontal scale
    std::string chainageCaption, levelCaption; // the axes', with their unit
    std::string groundLegend, crownLegend, invertLegend, waterLegend;
    std::vector<ProfileManhole> manholes; // from the start down to the outlet
    std::vector<ProfileReach> reaches;    // reaches[k] runs from manholes[k] to manholes[k + 1]
    std::vector<ProfilePoint> ground;     // the ground line, through the manholes
    double length = 0;                    // chainage of the outlet (m)
    double lowest = 0, highest = 0;       // the lowest invert and the highest ground on the path (m)

    // `value` with `decimals` decimals in the profile's decimal mark, for
    // the axes' ticks.
    std::string number(double value, int decimals) const;
};

// The profile from the manhole `startNode` down to its outlet. Refused,
// with a text in `language` naming what is wrong: a network that is not a
// forest of trees, a design that is not of these reaches and manholes, an
// unknown manhole, a manhole with no reach leaving it (an outlet).
std::variant<LongProfile, std::string> longProfile(const std::vector<network::ReachInput>& reaches,
                                                   const std::vector<network::NodeInput>& nodes,
                                                   const network::DesignResult& design, const std::string& startNode,
                                                   sheet::Language language,
                                                   const sheet::NumberFormat& format = sheet::NumberFormat::point());

// The paths drawn by default: for every outlet, in the order of `nodes`,
// the start of its longest path, the source (a manhole no reach arrives
// at) from which the length along the reaches down to the outlet is the
// greatest; of sources equally far, the first in `nodes`. Outlets no reach
// arrives at have none. Empty where the network is not a forest or the
// design is not of it.
std::vector<std::string> longestPathStarts(const std::vector<network::ReachInput>& reaches,
                                           const std::vector<network::NodeInput>& nodes,
                                           const network::DesignResult& design);

// The vertical exaggeration for a path `length` metres long whose levels
// span `relief` metres: the largest of 1, 2, 5, 10, 20, 50, 100 that draws
// the relief no taller than 0.4 of the length, so that slopes read without
// being flattened into the axis; 1 where the relief is already that tall.
int chooseExaggeration(double length, double relief);

} // namespace tubrix::drawing
