#include "personnel/employeephoto.h"

#include "base/imagetype.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace EmployeePhoto {

namespace {

QByteArray encode(const QImage &image, const char *format)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no transparency: lay the picture on white first.
    QImage flat = image;
    if (qstrcmp(format, "JPEG") == 0 && image.hasAlphaChannel()) {
        flat = QImage(image.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        QImage src = image.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < src.height(); ++y) {
            const QRgb *from = reinterpret_cast<const QRgb *>(src.constScanLine(y));
            QRgb *to = reinterpret_cast<QRgb *>(flat.scanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                const int a = qAlpha(from[x]);
                to[x] = qRgb((qRed(from[x]) * a + 255 * (255 - a)) / 255, (qGreen(from[x]) * a + 255 * (255 - a)) / 255,
                             (qBlue(from[x]) * a + 255 * (255 - a)) / 255);
            }
        }
    }
    flat.save(&buffer, format, qstrcmp(format, "JPEG") == 0 ? 90 : -1);
    return out;
}

} // namespace

Stored forStorage(const QImage &image, const QString &path, const QByteArray &original)
{
    if (image.isNull())
        return {};
    const int type = ImageTypeOfFile(path);
    const QFileInfo info(path);
    Stored out;
    out.fileName = info.fileName();
    if (type != 1 && type != 2)
        out.fileName = info.completeBaseName() + QStringLiteral(".jpg");
    const bool tooLarge = image.width() > MaxSide || image.height() > MaxSide;
    if (!tooLarge && (type == 1 || type == 2) && !original.isEmpty()) {
        QByteArray copy = original;
        QBuffer b(&copy);
        b.open(QIODevice::ReadOnly);
        const QByteArray actual = QImageReader(&b).format();
        if ((type == 1 && actual == "bmp") || (type == 2 && actual == "jpeg")) {
            out.bytes = original;
            return out;
        }
    }
    const QImage fitted = tooLarge ? image.scaled(MaxSide, MaxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation) : image;
    out.bytes = encode(fitted, type == 1 ? "BMP" : "JPEG");
    return out;
}

QImage fromStored(const QByteArray &bytes, const QString &fileName)
{
    switch (ImageTypeOfFile(fileName)) {
    case 1:
        return QImage::fromData(bytes, "BMP");
    case 2:
        return QImage::fromData(bytes, "JPEG");
    default:
        return {};
    }
}

QImage readFile(const QString &path, QByteArray *bytes, QString *error)
{
    QFile file(path);
    QImage image;
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        image = QImage::fromData(data);
        if (!image.isNull() && bytes)
            *bytes = data;
    }
    if (image.isNull() && error)
        *error = readErrorText(path);
    return image;
}

QString readErrorText(const QString &path)
{
    return QStringLiteral("读取文件：") + path + QStringLiteral("时发生错误！\n该文件不是标准格式的文件，或者该文件已经被损坏！");
}

} // namespace EmployeePhoto
