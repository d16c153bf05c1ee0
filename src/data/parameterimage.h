#pragma once

// The parameter image: one fixed byte layout of almost every parameter in the store.
// The saved parameter file is its 253-byte file form; the whole-image download sends
// its 254-byte download form (band gains offset by 120, band frequencies as scale
// indices, musicInput before the last byte).

#include <QByteArray>
#include <QString>

// Size of a saved parameter file.
constexpr int ParameterFileSize = 253;
// Size of the download image carried by the whole-image download frame.
constexpr int DownloadImageSize = 254;
// File extension filter of the file dialogs.
inline const QString parameterFileFilter = QStringLiteral("Olvex Files(*.ov)");

// The 253-byte file image of the current store.
QByteArray allDataToBytes();
// Takes a file image from the front of buffer into the store and removes it from the
// buffer; refuses (false, store and buffer untouched) a buffer shorter than 253 bytes.
bool bytesToAllData(QByteArray &buffer);
// The whole-image download frame: header, FE, 13 and the 254-byte download image.
QByteArray buildFullDownload();
// The whole content of the file at name, opened read-only; empty when it cannot be read.
QByteArray readDataFile(const QString &name);

// How writing a parameter file ended.
enum class DataFileWrite {
    Written,    // the whole image is on disk under the name
    NotCreated, // nothing could be created there (missing folder, no permission)
    NotWritten, // the data did not all reach the disk (disk full, size limit)
};
// Writes image to name whole or not at all: a file already there is replaced only once
// the new one is complete, and on any failure it is left exactly as it was.
DataFileWrite writeDataFile(const QString &name, const QByteArray &image);
