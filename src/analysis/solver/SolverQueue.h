#pragma once
// A queue of solver jobs that takes turns at the program's pool of solvers
// (SolverPool): the pool hands out its processes through this alone, and so
// needs to know nothing of whoever queues the jobs (NecRunner).

namespace electrical {

class SolverQueue {
public:
    // Starts the next job waiting, if it may start now; whether one did.
    virtual bool startOne() = 0;

protected:
    virtual ~SolverQueue() = default;
};

} // namespace electrical
