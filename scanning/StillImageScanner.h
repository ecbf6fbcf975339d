#pragma once
// Codes from a picture instead of the camera (a desktop without one, or a code
// received as an image): a picture file or the clipboard's image is read off
// the UI thread and handed to the open scanner, so the same decoder, the same
// single delivery and the same dispatch follow.

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringView>

namespace korvel {

class FramePipeline;

inline constexpr QStringView kPictureUnreadable = u"No se pudo abrir la imagen";
inline constexpr QStringView kClipboardWithoutPicture = u"El portapapeles no contiene una imagen";
inline constexpr QStringView kPictureWithoutCode = u"No se encontró ningún código en la imagen";

// Picture files larger than this are not read.
inline constexpr qint64 kMaxPictureFileBytes = 64 * 1024 * 1024;

// The picture of a local file (a path or a file: URL) as grey, scaled down for
// decoding; a null image when it is missing, too large or not a picture.
// Blocking: call it off the UI thread.
QImage readPictureForDecoding(const QString& pathOrUrl);

class StillImageScanner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)

public:
    // `pipeline` must outlive this object.
    explicit StillImageScanner(FramePipeline& pipeline, QObject* parent = nullptr);

    // A picture is being read.
    bool isBusy() const { return m_pending > 0; }

    // Reads the picture file and hands it to the scanner; `failed` when it cannot
    // be read or holds no code. Nothing while the scanner is stopped.
    Q_INVOKABLE void decodeFile(const QString& pathOrUrl);
    // The same with the clipboard's image (or the picture file copied there).
    Q_INVOKABLE void decodeClipboard();

signals:
    void failed(const QString& message);
    void busyChanged();

private:
    void submit(const QImage& picture);

    FramePipeline& m_pipeline;
    quint64 m_request = 0; // the latest request; an older one finishing later is ignored
    int m_pending = 0;
    bool m_awaitingCode = false;
};

} // namespace korvel
