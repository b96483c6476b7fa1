#pragma once
// The shape of a network: every reach between two known manholes, at most
// one reach leaving a manhole (no splits), no cycles: a forest of trees
// draining to outlets. A network that is not such a forest is refused,
// naming the ids at fault; nothing is designed.

#include "network/network.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tubrix::network {

struct Refusal {
    std::string message; // what is wrong, with the ids at fault
};

struct Topology {
    std::vector<size_t> order;                     // reaches, each after every reach upstream of it
    std::vector<std::vector<size_t>> upstream;     // per reach: the reaches ending where it starts
    std::vector<std::optional<size_t>> downstream; // per reach: the reach leaving where it ends
    std::vector<size_t> fromNode, toNode;          // per reach: its manholes (index into the nodes)
    std::vector<std::vector<size_t>> arriving;     // per node: the reaches ending there
    std::vector<std::optional<size_t>> leaving;    // per node: the reach leaving it
    std::vector<int> level;                        // per reach: reaches upstream on its longest path
};

std::variant<Topology, Refusal> buildTopology(const std::vector<ReachInput>& reaches,
                                              const std::vector<NodeInput>& nodes);

} // namespace tubrix::network
