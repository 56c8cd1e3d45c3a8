#include "top/top.h"
#include "mid/mid.h"
#include "low/low.h"
#include "outside/thing.h"
#include <vector>
