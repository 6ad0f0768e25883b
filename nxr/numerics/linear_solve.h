// Solving one dense system for several right-hand sides: the kriging
// interpolators that share their samples (a stage map's X and Y tables)
// factor their common matrix once.
#pragma once

namespace nxr::numerics {

// Solves a x = b[i] for each of the count right-hand sides (a unchanged,
// each b[i] becomes its x), with the operations the one-sided solve of
// NXR_LU_SolveSetOfLinearAlgebraicEquations does for it alone, so each
// solution has the same bits as that solve's. improve adds up to three
// passes of iterative improvement to each. A status of the library's table.
int SolveLinearSystems(float** a, int n, float* const* b, int count, bool improve);

}  // namespace nxr::numerics
