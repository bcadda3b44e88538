/*
 * Keeps the throw of the silent exception behind one plain call.
 */
#include "platform/runtime/Exceptions.h"

void Abort() { throw EAbort(); }
