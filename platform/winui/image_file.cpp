// Picture files by content: PNG, JPEG, GIF, BMP and ICO through Qt's decoders.
#include "platform/winui/image_file.h"

#include <QFile>
#include <QString>

#include <cstring>

namespace qen::winui {
namespace {
// Reads a whole file into memory, recognises its format from the leading signature bytes and
// decodes it with the matching Qt decoder. The length is tested before each comparison, so a short
// or empty file simply falls through to Unknown. A file without a known signature is refused
// before any decoder runs.
ImageFileFormat detect_format(const QByteArray& head) {
    const auto* b = reinterpret_cast<const unsigned char*>(head.constData());
    const auto n = head.size();
    if (n >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0) return ImageFileFormat::Png;
    if (n >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return ImageFileFormat::Jpg;
    if (n >= 4 && std::memcmp(b, "GIF8", 4) == 0) return ImageFileFormat::Gif;
    if (n >= 2 && b[0] == 'B' && b[1] == 'M') return ImageFileFormat::Bmp;
    if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 1 && b[3] == 0) return ImageFileFormat::Ico;
    return ImageFileFormat::Unknown;
}

const char* qt_format(ImageFileFormat format) {
    switch (format) {
        case ImageFileFormat::Png: return "PNG";
        case ImageFileFormat::Jpg: return "JPG";
        case ImageFileFormat::Gif: return "GIF";
        case ImageFileFormat::Bmp: return "BMP";
        case ImageFileFormat::Ico: return "ICO";
        default: return nullptr;
    }
}
}  // namespace

QImage read_image_file(const wchar_t* path, ImageFileFormat wanted, ImageFileFormat* found) {
    if (found) *found = ImageFileFormat::Unknown;
    if (!path || !*path) return QImage();
    QFile file(QString::fromWCharArray(path));
    if (!file.open(QIODevice::ReadOnly)) return QImage();
    const QByteArray data = file.readAll();
    const ImageFileFormat format = detect_format(data.left(16));
    if (format == ImageFileFormat::Unknown || (wanted != ImageFileFormat::Unknown && wanted != format)) return QImage();
    // Set before decoding, so a damaged file still reports its format along with a null image.
    if (found) *found = format;
    // Naming the decoder keeps Qt to the format that the signature showed.
    return QImage::fromData(data, qt_format(format));
}

}  // namespace qen::winui
