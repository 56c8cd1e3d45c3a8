// The pictures of the chart objects and shapes, in the "study" folder of the resources
// (drawicon_<n>.png, the dot marks), through the process's picture cache.
#pragma once

#include "platform/win/geometry.h"

#include <string>

class CDC;
class CxImage;

// The cached picture "<resources>/study/<name>"; check IsValid before drawing.
CxImage* XStudyPicture(const std::string& name);
// Draws a valid picture at its own size centred on `centre` and answers its box; false (box
// untouched) when the picture is missing or could not be loaded.
bool XDrawPictureCentred(CDC* dc, CxImage* picture, POINT centre, RECT* box);
