#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// An employee's photo as stored: BMP or JPEG bytes in F_EmpImage, read by the
// type the file name in F_imagePath tells (ImageTypeOfFile).
namespace EmployeePhoto {

// A stored photo is never larger than this on a side: one camera picture
// would otherwise swell every backup and every report.
inline constexpr int MaxSide = 1600;

struct Stored {
    QByteArray bytes;    // empty: no photo
    QString fileName;    // name only, no folder
};

// What to store for a picture shown from `path`. A .bmp name keeps BMP and a
// .jpg/.jpeg name JPEG; any other picture (GIF, PNG ...) is stored as JPEG
// under the name with ".jpg", so that it reads back. `original` are the
// bytes the picture came from: kept as they are when they already fit, so an
// unchanged photo is not compressed again at every save.
Stored forStorage(const QImage &image, const QString &path, const QByteArray &original = {});

// The picture of stored bytes by the stored name's type; null for a name of
// another type or bytes that are no picture.
QImage fromStored(const QByteArray &bytes, const QString &fileName);

// Reads a picture file; a null image and *error set when it is none.
QImage readFile(const QString &path, QByteArray *bytes = nullptr, QString *error = nullptr);

// "读取文件：{path}时发生错误！" and the line that says why.
QString readErrorText(const QString &path);

} // namespace EmployeePhoto
