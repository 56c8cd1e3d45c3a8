// The alert engine, as far as the frame and its bars use it.
#pragma once

#include "app/alerts/tas_alerter.h"
