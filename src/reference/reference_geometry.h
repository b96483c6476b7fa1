#pragma once
// The section geometry as it was before it was worked out once per width:
// every arc from scratch at every depth. The program never calls it: the
// tests compare today's geometry with it bit for bit, and the benchmark
// times the methods against it.

#include "engine/geometry.h"
#include "engine/solvers.h"

namespace tubrix::engine::reference {

ArcPieces GeometriaArco(double B, double rho, double d1, double d2);
SectionGeometry GeometriaOvoide(double WN, double y);

// The program's searches with every arc worked out from scratch at every
// trial: a whole method run as the program ran it before.
const SolverSet& referenceSolvers();

} // namespace tubrix::engine::reference
