#pragma once
// tubrix.design_network: a network designed as `tubrix-cli network`
// designs it, from tables of texts the package makes of its frames.

#include <pybind11/pybind11.h>

namespace tubrix::python {

void addNetworkDesign(pybind11::module_& module);

} // namespace tubrix::python
