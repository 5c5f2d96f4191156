// The millisecond clock of the framework and the effect. Only differences of two readings mean
// anything.
#pragma once

// Milliseconds from the performance counter, or from the tick count when the counter is missing.
double ClockMs();

// The clock's arithmetic, apart from the OS calls: count / frequency * 1000 when both counter
// queries succeeded, else the 32-bit tick count.
double ClockMsFrom(bool counterOk, long long count, long long frequency, unsigned tickCount);
