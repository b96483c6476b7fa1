#pragma once
// A sewer network made up for measuring: one tree of `reaches` reaches of
// 50 m draining to manhole N0, each new reach joining one of the fifty
// made before it (long branches that meet now and then), on ground that
// mostly falls towards the outlet, with 60 people per reach. The same
// count always gives the same network.

#include "network/network.h"

#include <random>
#include <string>
#include <vector>

namespace tubrix::bench {

struct GeneratedNetwork {
    std::vector<network::ReachInput> reaches;
    std::vector<network::NodeInput> nodes;
};

inline GeneratedNetwork generatedTree(size_t count)
{
    GeneratedNetwork net;
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> fall(-0.1, 0.6); // m over a 50 m reach
    net.nodes.push_back({"N0", 100.0});
    std::vector<double> ground = {100.0};
    for (size_t k = 1; k <= count; ++k) {
        const size_t first = k > 50 ? k - 50 : 0;
        const size_t parent = std::uniform_int_distribution<size_t>(first, k - 1)(random);
        ground.push_back(ground[parent] + fall(random));
        net.nodes.push_back({"N" + std::to_string(k), ground.back()});
        network::ReachInput r;
        r.id = "R" + std::to_string(k);
        r.from = "N" + std::to_string(k);
        r.to = "N" + std::to_string(parent);
        r.length = 50;
        r.pop = 60;
        net.reaches.push_back(std::move(r));
    }
    return net;
}

} // namespace tubrix::bench
