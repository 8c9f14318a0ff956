/*
 * Storage for the callback, which is empty until something assigns it.
 */
#include "client/shell/OpenMatch.h"

std::function<void(const core::GameSmall&, bool)> OpenMatch::choose;
