#pragma once
// tubrix.size: a reach sized as `tubrix-cli size --json` sizes it.

#include <pybind11/pybind11.h>

namespace tubrix::python {

void addSizing(pybind11::module_& module);

} // namespace tubrix::python
