#pragma once
// What the window says about a fault that ended a handler, and the way it
// still says it when memory has run out.

#include <QString>

#include <exception>

class MemoryReserve;

// The fault's own text: "Out of memory" for a failed allocation, the
// exception's message, or "Unknown error". May itself throw std::bad_alloc.
QString faultText(std::exception_ptr fault);

// The last way out when not even the error box can be built: the box's text
// on standard error, written without allocating.
void writeFaultToStandardError(std::exception_ptr fault) noexcept;

// The program's one reserve for showing a fault, taken at first use.
MemoryReserve &faultReserve();

// Before a command that fills memory: the reserve taken back, so that the
// command leaves room for its own error box. Nothing is kept free beside
// it: whatever is, the command's list takes for good, and a 16 MB spare
// left the eighth refusal in a row no room for its box.
void reclaimFaultReserve() noexcept;

// Whether the error box can be built now: what a box was seen to take, and
// some, is free. A box that runs out of memory half-built is left behind in
// the toolkit's lists, and the events already posted to it end the program
// later.
bool errorBoxFits() noexcept;
