// Internal to the GUI layer and the image kit: reading a picture file whose format is found
// from its first bytes, whatever the file is called.
#pragma once

#include <QImage>

namespace qen::winui {

enum class ImageFileFormat : unsigned { Unknown = 0, Bmp = 1, Gif = 2, Jpg = 3, Png = 4, Ico = 5 };

// The decoded picture, or a null image when the file cannot be read, does not decode, or is not
// of the format `wanted` (Unknown: any). `found` receives the file's format when it is known.
QImage read_image_file(const wchar_t* path, ImageFileFormat wanted, ImageFileFormat* found = nullptr);

}  // namespace qen::winui
