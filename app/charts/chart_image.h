// The process-wide picture cache of the charts, panes and views: one image per file path, loaded
// the first time it is asked for and kept until exit (also when the file could not be read).
#pragma once

#include <string>

class CxImage;

// The cached image of the file (8-bit path, code page 936); null for an empty path or when no
// image object could be made. Callers check IsValid() before drawing and never delete it.
// Safe from any thread: lookup, load and insertion run under one lock.
CxImage* XGetImage(const std::string& path);
