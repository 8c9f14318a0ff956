#pragma once
// RequestError under the name the service's operations throw it by.
#include "server/service/RequestError.h"
