/*
 * Passes itself to SingleInstance; the colours come from the header's initialisers.
 */
#include "client/shell/StyleManager.h"

StyleManager::StyleManager() : SingleInstance(this) {}

StyleManager::~StyleManager() = default;
