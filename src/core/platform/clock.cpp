/*
 * Reads the local wall-clock time afresh on every call.
 */
#include "platform/clock.h"

QDateTime SystemClock::now() const { return QDateTime::currentDateTime(); }
